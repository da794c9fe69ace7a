// Seed RTF into topic text: what the stored body keeps, what it leaves to the build, and where
// the non-scrolling region ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform/rtf/rtf.h"
#include "routines.h"
#include "test_files.h"

namespace {

using bramblet_library::Code;
using bramblet_library::ImportTopic;
using bramblet_library::ReadTopicText;
using ::testing::HasSubstr;

// Everything the reader finds in stored topic text that a topic body must not hold.
struct BodyShape {
  int footnoteRefs = 0;
  int pageBreaks = 0;
  int sectionBreaks = 0;
  int keepWithNext = 0;
  int blocks = 0;
};

BodyShape ShapeOf(const rtf::Document& document) {
  BodyShape shape;
  for (const rtf::Block& block : document.blocks) {
    ++shape.blocks;
    if (std::holds_alternative<rtf::SectionBreak>(block)) ++shape.sectionBreaks;
    const auto* paragraph = std::get_if<rtf::Paragraph>(&block);
    if (paragraph == nullptr) continue;
    if (paragraph->format.keepWithNext) ++shape.keepWithNext;
    for (const rtf::Inline& piece : paragraph->inlines) {
      if (std::holds_alternative<rtf::FootnoteRef>(piece)) ++shape.footnoteRefs;
      if (std::holds_alternative<rtf::PageBreak>(piece)) ++shape.pageBreaks;
    }
  }
  return shape;
}

rtf::Document ReadStored(const std::string& text) {
  rtf::ReadResult read = rtf::Read(text);
  EXPECT_TRUE(read.ok()) << text;
  return read.ok() ? *read.document : rtf::Document{};
}

constexpr const char* kHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}";
constexpr const char* kTable =
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl\\keepn A\\cell\\pard\\intbl B\\cell\\row";

struct ImportCase {
  const char* name;
  std::string body;  // between kHead and the closing brace
  const char* plainText;
  int32_t nsr;
  int blocks;
};

TEST(TopicImport, KeepsTheBodyAndCountsTheNonScrollingRegion) {
  const ImportCase cases[] = {
      {"keepn heading", "\\pard\\keepn Head\\par\\pard Body\\par", "Head\nBody\n", 1, 2},
      {"two keepn then a table", std::string("\\pard\\keepn A\\par\\pard\\keepn B\\par") + kTable,
       "A\nB\nA\tB\n", 2, 3},
      {"every paragraph keepn", "\\pard\\keepn A\\par\\pard\\keepn B\\par", "A\nB\n", 2, 2},
      {"no keepn", "\\pard A\\par\\pard B\\par", "A\nB\n", 0, 2},
      {"keepn later is ordinary formatting", "\\pard A\\par\\pard\\keepn B\\par", "A\nB\n", 0, 2},
      {"a table first ends the region at once", std::string(kTable) + "\\pard\\keepn C\\par",
       "A\tB\nC\n", 0, 2},
      {"footnote-only paragraph is left out and does not count",
       "\\pard\\keepn #{\\footnote # seed} ${\\footnote $ Seed}\\par"
       "\\pard\\keepn Head\\par\\pard Body\\par",
       "Head\nBody\n", 1, 2},
      {"a paragraph the title does not show is not counted",
       "\\pard\\keepn {\\v hidden}\\par\\pard\\keepn Head\\par\\pard Body\\par", "\nHead\nBody\n",
       1, 3},
      {"footnotes before text go, the text stays",
       "\\pard\\keepn #{\\footnote # seed}K{\\footnote K a;b;}Head\\par\\pard Body\\par",
       "Head\nBody\n", 1, 2},
      {"page and section breaks would split the topic",
       "\\pard One\\par\\page\\pard #{\\footnote # two}Two\\par\\sect\\pard Three\\page\\par",
       "One\nTwo\nThree\n", 0, 3},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto imported = ImportTopic(std::string(kHead) + c.body + "}");
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    EXPECT_EQ(imported.value().nsrPosition, c.nsr);
    const rtf::Document stored = ReadStored(imported.value().text);
    EXPECT_EQ(rtf::PlainText(stored), c.plainText);
    const BodyShape shape = ShapeOf(stored);
    EXPECT_EQ(shape.blocks, c.blocks);
    EXPECT_EQ(shape.footnoteRefs, 0);
    EXPECT_EQ(shape.pageBreaks, 0);
    EXPECT_EQ(shape.sectionBreaks, 0);
    EXPECT_EQ(shape.keepWithNext, 0);
    EXPECT_TRUE(stored.footnotes.empty());
  }
}

TEST(TopicImport, JoinsTheTextAroundARemovedFootnote) {
  // "Hel" + footnote + "lo" in one format reads back as one run "Hello", not as two.
  auto imported = ImportTopic(std::string(kHead) +
                              "\\pard Hel{\\super\\chftn{\\footnote{\\super\\chftn} x}}lo\\par}");
  ASSERT_TRUE(imported.ok());
  const rtf::Document stored = ReadStored(imported.value().text);
  ASSERT_EQ(stored.blocks.size(), 1u);
  const auto& inlines = std::get<rtf::Paragraph>(stored.blocks[0]).inlines;
  ASSERT_EQ(inlines.size(), 1u);
  EXPECT_EQ(std::get<rtf::TextRun>(inlines[0]).text, "Hello");
}

TEST(TopicImport, PlainTextBecomesOneParagraphPerLine) {
  auto imported = ImportTopic("First line\r\nSecond\tline\nThird\n");
  ASSERT_TRUE(imported.ok());
  EXPECT_EQ(imported.value().nsrPosition, 0);
  const rtf::Document stored = ReadStored(imported.value().text);
  EXPECT_EQ(rtf::PlainText(stored), "First line\nSecond\tline\nThird\n");

  auto empty = ImportTopic("");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(ReadStored(empty.value().text).blocks.empty());
}

// The same seed with a byte-order mark or blanks before its header is the same RTF.
TEST(TopicImport, AByteOrderMarkOrBlanksBeforeTheHeaderAreStillRtf) {
  const std::string seed = std::string(kHead) + "\\pard\\keepn Head\\par\\pard Body\\par}";
  auto plain = ImportTopic(seed);
  ASSERT_TRUE(plain.ok());
  for (const std::string& prefix : {std::string("\xEF\xBB\xBF"), std::string("\xEF\xBB\xBF\r\n"),
                                    std::string(" \t\r\n")}) {
    auto imported = ImportTopic(prefix + seed);
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    EXPECT_EQ(imported.value().text, plain.value().text);
    EXPECT_EQ(imported.value().nsrPosition, 1);
  }
}

// What is neither RTF nor text is refused, not stored as a topic of garbage; text stays text.
TEST(TopicImport, BinaryInputAndACutHeaderAreRefused) {
  struct Case {
    std::string seed;
    const char* why;  // empty: imported
  };
  const Case cases[] = {
      {"\x89PNG\r\n\x1A\n", "neither RTF nor text"},  // a PNG as far as its first NUL
      {"\xFF\xD8\xFF\xE0", "neither RTF nor text"},    // a JPEG's
      {"PK\x03\x04\x14", "neither RTF nor text"},       // a zip archive's
      {"{\\rt", "cut short inside its RTF header"},
      {"\xEF\xBB\xBF  {\\", "cut short inside its RTF header"},
      {"Caf\xE9 au lait\r\n", ""},  // text in a single-byte code page is still text
      {"Line\fNext page\x1A", ""},  // a form feed and an old editor's end-of-file mark
      {"{braces} are text", ""},
  };
  for (const Case& c : cases) {
    auto imported = ImportTopic(c.seed);
    if (*c.why == '\0') {
      EXPECT_TRUE(imported.ok()) << c.seed << ": " << imported.error().message;
      continue;
    }
    ASSERT_FALSE(imported.ok()) << c.seed;
    EXPECT_EQ(imported.error().code, Code::Unreadable) << c.seed;
    EXPECT_THAT(imported.error().message, HasSubstr(c.why)) << c.seed;
  }
}

// A seed cut inside its body, or damaged past what can be read, keeps the text before.
TEST(TopicImport, ASeedCutInsideItsBodyKeepsWhatWasRead) {
  for (const std::string& tail :
       {std::string("\\pard Body\\par\\pard Cut he"),
        std::string("\\pard Body\\par\\pard Cut he{\\pict\\bin99999 ab"),
        std::string("\\pard Body\\par\\pard Cut he") + std::string(600, '{')}) {
    auto imported = ImportTopic(std::string(kHead) + tail);
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    EXPECT_EQ(rtf::PlainText(ReadStored(imported.value().text)), "Body\nCut he\n");
  }
}

TEST(TopicImport, DamagedRtfIsAnError) {
  std::string tooDeep = "{\\rtf1\\ansi ";
  tooDeep.append(5000, '{');
  auto imported = ImportTopic(tooDeep);
  ASSERT_FALSE(imported.ok());
  EXPECT_EQ(imported.error().code, Code::Unreadable);
  EXPECT_THAT(imported.error().message, HasSubstr("not readable RTF"));
}

TEST(TopicImport, StoredTextReadsBackAsTheSameBody) {
  auto imported = ImportTopic(std::string(kHead) + "\\pard\\keepn\\b Head\\par\\pard Body\\par}");
  ASSERT_TRUE(imported.ok());
  auto again = ImportTopic(imported.value().text);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().text, imported.value().text);  // the stored form is a fixed point
  EXPECT_EQ(again.value().nsrPosition, 0);  // the region lives in NSR Position, not the text
}

// The seed of every new title's home topic: a non-scrolling heading and the instructions.
TEST(TopicImport, TheSeedHomePageTellsHowToReplaceIt) {
  auto imported = ImportTopic(bramblet_test::ReadBytes(SUITE_SOURCE_ROOT "/resources/HOME.RTF"));
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  EXPECT_EQ(imported.value().nsrPosition, 1);
  const std::string text = rtf::PlainText(ReadStored(imported.value().text));
  EXPECT_TRUE(text.starts_with("Dummy Home Page\n")) << text;
  EXPECT_THAT(text, HasSubstr("title manager"));
  EXPECT_THAT(text, HasSubstr("home page"));
  EXPECT_THAT(text, HasSubstr("Delete this page"));
  rtf::ReadResult seed =
      rtf::Read(bramblet_test::ReadBytes(SUITE_SOURCE_ROOT "/resources/HOME.RTF"));
  ASSERT_TRUE(seed.ok());
  EXPECT_TRUE(seed.warnings.empty()) << seed.warnings.front().message;
}

}  // namespace
