// Title source RTF as the emit routines write it, checked two ways: byte for byte against
// reviewed files in tests/data/golden, and by reading each file back for the footnotes and the
// non-scrolling region the title compiler will see.
//
// After an intended change of the output, refresh the golden files with
// bash scripts/update-golden.sh (or TITLESUITE_UPDATE_GOLDEN=1 and this test program) and review the difference (git diff platform/bramblet/routines/tests/data/golden) before
// committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/bramblet/bramblet.h"
#include "platform/rtf/rtf.h"
#include "test_files.h"
#include "tests/support/golden_files.h"

namespace {

using bramblet_test::DataPath;
using bramblet_test::ReadBytes;
using Footnotes = std::vector<std::pair<std::string, std::string>>;  // mark, whole text

// Holds the emitted RTF to two standards at once: the exact bytes of a golden file, and what a
// reader finds in those bytes. Each case calls the exported routine, reads the file from disk,
// compares it here, then parses it and reduces it to a CompiledView whose parts are checked
// against the case. When golden files are being updated, this function writes instead of
// comparing, but the parsed checks still run on the new bytes. The dummy topics share one file and
// one handle, so they are compared once and then viewed block by block.
void ExpectGolden(const std::string& actual, const std::string& goldenName) {
  const std::filesystem::path golden = DataPath("golden/" + goldenName);
  if (test_support::UpdatingGoldenFiles()) {
    std::filesystem::create_directories(golden.parent_path());
    bramblet_test::WriteBytes(golden, actual);
    return;
  }
  // Leaves only this function; the caller goes on to its parsed checks.
  ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing";
  EXPECT_EQ(actual, ReadBytes(golden)) << "differs from " << golden;
}

// What the compiler reads from one topic: its footnotes in order, the number of leading \keepn
// paragraphs (footnote-only paragraphs skipped), and the visible text.
struct CompiledView {
  Footnotes footnotes;
  int nonScrolling = 0;
  std::string text;
};

// Also true for a paragraph with no pieces or with spaces only, so ViewOf passes over empty
// paragraphs too. A page break does not count as content, which lets a dummy topic without a
// window command come out with empty text.
bool OnlyFootnotes(const rtf::Paragraph& paragraph) {
  for (const rtf::Inline& piece : paragraph.inlines) {
    if (std::holds_alternative<rtf::FootnoteRef>(piece)) continue;
    if (std::holds_alternative<rtf::PageBreak>(piece)) continue;
    const auto* run = std::get_if<rtf::TextRun>(&piece);
    // Pieces other than text, such as a picture, count as content.
    if (run == nullptr || run->text.find_first_not_of(' ') != std::string::npos) return false;
  }
  return true;
}

// Views the blocks from first up to, but not including, end, so one topic can be picked out of a
// file of several. Only top-level paragraphs give text and footnotes; a table gives neither and
// just closes the region.
CompiledView ViewOf(const rtf::Document& document, std::size_t first, std::size_t end) {
  CompiledView view;
  bool inRegion = true;
  for (std::size_t i = first; i < end; ++i) {
    const auto* paragraph = std::get_if<rtf::Paragraph>(&document.blocks[i]);
    if (paragraph == nullptr) {
      // A table ends the region for good: table_first.rtf asks for 2 paragraphs, begins with a
      // table and so expects 0.
      inRegion = false;
      continue;
    }
    for (const rtf::Inline& piece : paragraph->inlines) {
      if (const auto* ref = std::get_if<rtf::FootnoteRef>(&piece)) {
        const rtf::Footnote& footnote = document.footnotes[static_cast<std::size_t>(ref->footnote)];
        std::string text;
        for (const rtf::Paragraph& line : footnote.paragraphs) text += rtf::PlainText(line);
        view.footnotes.emplace_back(footnote.mark, text);
      }
    }
    // Comes after the footnotes are collected and before the region is touched, so a paragraph of
    // properties without \keepn does not end the region ahead of the heading.
    if (OnlyFootnotes(*paragraph)) continue;
    // Once false it stays false, so a \keepn paragraph after an ordinary one is not counted.
    inRegion = inRegion && paragraph->format.keepWithNext;
    if (inRegion) ++view.nonScrolling;
    if (!view.text.empty()) view.text += '\n';
    view.text += rtf::PlainText(*paragraph);
  }
  return view;
}

// Uses EXPECT because a function that returns a value cannot use ASSERT. After a failed read it
// returns an empty document, so the callers' checks fail without touching a missing one.
rtf::Document ReadBack(const std::string& bytes) {
  rtf::ReadResult read = rtf::Read(bytes);
  EXPECT_TRUE(read.ok());
  // The message is evaluated only when the check fails, and then there is a first warning to show.
  EXPECT_TRUE(read.warnings.empty()) << read.warnings.front().message;
  return read.ok() ? *read.document : rtf::Document{};
}

// Only the heading has \keepn, yet the region follows the nsr argument: with nsr 1 one paragraph
// counts, and with nsr 0 the same body in topic_in_ordinary_pane.rtf gives none. The hidden \v
// targets after the hotspots do not appear in the expected text.
constexpr const char* kBody =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
    "{\\colortbl;\\red0\\green0\\blue128;}"
    "\\pard\\keepn\\f0\\fs28\\b\\cf1 Introduction\\par"
    "\\pard\\plain\\f1\\fs20 Read {\\uldb the details}{\\v details}, or {\\ul a definition}"
    "{\\v term}.\\par"
    "\\pard\\plain\\f1\\fs20 \\{ewc MVMCI, MCIWnd, clip.avi\\}\\par}";

// Starts with a table row, so no paragraph can lead the topic.
constexpr const char* kTableFirst =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
    "\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\f0 Name\\cell\\pard\\intbl Value\\cell\\row"
    "\\pard\\f0 After the table\\par}";

// A 1x1 PNG, small enough to read in the golden file.
constexpr const char* kPictureAndUnicode =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
    "\\pard\\f0 Price: 5 \\u8364?, caf\\'e9 {\\pict\\pngblip\\picw1\\pich1\\picwgoal300"
    "\\pichgoal300 89504e470d0a1a0a0000000d4948445200000001000000010806000000"
    "1f15c4890000000d4944415478da63f8cfc0f01f0005000201f5a5d5e10000000049454e44ae426082}"
    " {\\strike\\cf0 Next}{\\v !Next}\\par}";

// The strings are passed to TopicEmitRtfFile as they stand; the expected footnotes are listed in
// file order, each text beginning with its tag.
struct EmitCase {
  const char* golden;
  const char* topicText;
  const char* context;
  const char* title;
  const char* entry;
  // Pieces are divided by | and each is a tag, a colon and its text: "K:red;blue;|A:cars;" gives
  // the footnotes "K red;blue;" and "A cars;".
  const char* keywords;
  // The part before the first semicolon becomes the + footnote and the rest the ^ footnote:
  // "_3:00035;2;5;" gives "_3:00035" and "2;5;". With ";2;5;" the first part is empty and there is
  // no + footnote.
  const char* browse;
  int32_t nsr;
  // 0, or 1 where keyword pieces had to be dropped; the file is still written with the usable
  // pieces.
  int32_t result;
  Footnotes footnotes;
  int nonScrolling;
  // Null skips the text check, for cases whose body is already covered by another.
  const char* text;
};

class TopicEmitGolden : public bramblet_test::TempDirTest {};

TEST_F(TopicEmitGolden, TopicFiles) {
  const EmitCase cases[] = {
      {"unplaced_topic.rtf",
       kBody,
       "intro_topic",
       "",
       "",
       "",
       "",
       1,
       0,
       {{"#", "# intro_topic"}},
       1,
       "Introduction\nRead the details, or a definition.\n"
       "{ewc MVMCI, MCIWnd, clip.avi}"},
      {"page_topic_all_strings.rtf",
       kBody,
       "intro",
       "Introduction",
       "1;intro,&HC0FFFF;X;Y",
       "K:red;blue;|A:cars;",
       "_3:00035;2;5;",
       1,
       0,
       {{"#", "# intro"},
        {"$", "$ Introduction"},
        {"!", "! 1;intro,&HC0FFFF;X;Y"},
        {"K", "K red;blue;"},
        {"A", "A cars;"},
        {"+", "+ _3:00035"},
        {"^", "^ 2;5;"}},
       1,
       nullptr},
      {"topic_in_ordinary_pane.rtf",
       kBody,
       "sidebar",
       "Home",
       "@homepage",
       "",
       ";2;5;",
       0,
       0,
       {{"#", "# sidebar"}, {"$", "$ Home"}, {"!", "! @homepage"}, {"^", "^ 2;5;"}},
       0,
       nullptr},
      {"table_first.rtf",
       kTableFirst,
       "table",
       "",
       "",
       "",
       "_4:00010",
       2,
       0,
       {{"#", "# table"}, {"+", "+ _4:00010"}},
       0,
       "After the table"},
      {"plain_text_topic.rtf",
       "First line\r\nSecond\tline",
       "plain",
       "",
       "",
       "",
       "",
       1,
       0,
       {{"#", "# plain"}},
       1,
       "First line\nSecond\tline"},
      {"empty_text.rtf",
       "",
       "empty",
       "Empty",
       "",
       "",
       "",
       0,
       0,
       {{"#", "# empty"}, {"$", "$ Empty"}},
       0,
       ""},
      {"picture_unicode_command.rtf",
       kPictureAndUnicode,
       "pictures",
       "",
       "",
       "",
       "",
       0,
       0,
       {{"#", "# pictures"}},
       0,
       "Price: 5 \xE2\x82\xAC, caf\xC3\xA9  Next"},
      {"unusable_keyword_pieces.rtf",
       "Body",
       "kw",
       "",
       "",
       "K:a;|:b;|#:c;|#x:e;|K W:f;|nocolon|A:d;",
       "",
       0,
       1,
       {{"#", "# kw"}, {"K", "K a;"}, {"A", "A d;"}},
       0,
       "Body"},
      // The reader marks a footnote by one character; a longer tag is named in the text.
      {"multi_character_keyword_tag.rtf",
       "Body",
       "tags",
       "",
       "",
       "KW:x;|K:y;",
       "",
       0,
       0,
       {{"#", "# tags"}, {"K", "KW x;"}, {"K", "K y;"}},
       0,
       "Body"},
      // Strings are texts of one line: control characters and broken UTF-8 cannot reach the file.
      {"control_characters_in_strings.rtf",
       "Body",
       "bad\x01name\xff",
       "Two\r\nlines",
       "",
       "",
       "",
       0,
       0,
       {{"#", "# bad name\xEF\xBF\xBD"}, {"$", "$ Two  lines"}},
       0,
       "Body"},
  };
  for (const EmitCase& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::string path = PathText(c.golden);
    EXPECT_EQ(TopicEmitRtfFile(c.topicText, c.context, c.title, c.entry, c.keywords, c.browse,
                               path.c_str(), c.nsr),
              c.result);
    // Read once, so the golden comparison and the parser see the same bytes.
    const std::string written = ReadBytes(path);
    ExpectGolden(written, c.golden);
    const rtf::Document document = ReadBack(written);
    const CompiledView view = ViewOf(document, 0, document.blocks.size());
    EXPECT_EQ(view.footnotes, c.footnotes);
    EXPECT_EQ(view.nonScrolling, c.nonScrolling);
    if (c.text != nullptr) {
      EXPECT_EQ(view.text, c.text);
    }
  }
}

// The expected values describe one topic of the shared file, not a file of its own.
struct DummyCase {
  const char* context;
  const char* title;
  const char* entry;
  const char* keywords;
  const char* browse;
  const char* embeddedWindow;
  // -1 makes the pane text a non-scrolling paragraph and 0 leaves it ordinary. This is a flag,
  // unlike the paragraph count that TopicEmitRtfFile takes.
  int32_t nonScrolling;
  Footnotes footnotes;
  int expectedNonScrolling;
  const char* text;
};

// Opens the file once, adds the cases in order, and closes it before reading. The order of the
// cases therefore fixes both the golden bytes and the block indexes used below.
TEST_F(TopicEmitGolden, DummyTopicsFile) {
  const DummyCase cases[] = {
      {"contents",
       "Contents",
       "2;__7_1,&HC0FFFF",
       "K:index;",
       "_1:00005;3;",
       "{ewc MVIMG, ImageWnd, logo.bmp}",
       -1,
       {{"#", "# contents"},
        {"$", "$ Contents"},
        {"!", "! 2;__7_1,&HC0FFFF"},
        {"K", "K index;"},
        {"+", "+ _1:00005"},
        {"^", "^ 3;"}},
       1,
       "{ewc MVIMG, ImageWnd, logo.bmp}"},
      {"__12_3",
       "",
       "",
       "",
       "",
       "{ewl MVMCI, MCIWnd, intro.avi}",
       0,
       {{"#", "# __12_3"}},
       0,
       "{ewl MVMCI, MCIWnd, intro.avi}"},
      {"nomaster",
       "No Master",
       "1;",
       "",
       "_2",
       "",
       0,
       {{"#", "# nomaster"}, {"$", "$ No Master"}, {"!", "! 1;"}, {"+", "+ _2"}},
       0,
       ""},
      {"__13_4", "", "", "", "", "Plain pane text", -1, {{"#", "# __13_4"}}, 1, "Plain pane text"},
  };
  const std::string path = PathText("__Pages.RTF");
  const int32_t file = TopicOpenDummyFile(path.c_str());
  ASSERT_GT(file, 0);
  for (const DummyCase& c : cases) {
    EXPECT_EQ(TopicDummy(file, c.context, c.title, c.entry, c.keywords, c.browse, c.embeddedWindow,
                         c.nonScrolling),
              0);
  }
  // An ASSERT, since the checks below need the finished file.
  ASSERT_EQ(TopicCloseDummyFile(file), 0);
  const std::string written = ReadBytes(path);
  ExpectGolden(written, "dummy_topics.rtf");

  // One topic per call, each ended by \page.
  const rtf::Document document = ReadBack(written);
  // Must stop the test on a mismatch, because the loop below uses the case index as the block
  // index.
  ASSERT_EQ(document.blocks.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].context);
    const auto& paragraph = std::get<rtf::Paragraph>(document.blocks[i]);
    ASSERT_FALSE(paragraph.inlines.empty());
    // The break has to be the last piece of its own paragraph; as a separate block it would upset
    // the one block per topic.
    EXPECT_TRUE(std::holds_alternative<rtf::PageBreak>(paragraph.inlines.back()));
    // A range of one block keeps the neighbouring topics' footnotes and text out of this view.
    const CompiledView view = ViewOf(document, i, i + 1);
    EXPECT_EQ(view.footnotes, cases[i].footnotes);
    EXPECT_EQ(view.nonScrolling, cases[i].expectedNonScrolling);
    EXPECT_EQ(view.text, cases[i].text);
  }
}

}  // namespace
