/*
 * The tests feed short RTF bodies through rtf::Read and CompileTopics and check the resulting
 * topics: their property footnotes, regions, hotspots, embedded windows and the notes raised for
 * bad input. Most go through one helper that wraps the body in a minimal document and shares a
 * style table between calls. Tests that look at style numbers or contents build their own table,
 * because numbers depend on what was interned before.
 */
#include "topic_source.h"

#include <gtest/gtest.h>

#include "platform/rtf/rtf.h"
#include "problem_numbers.h"

namespace compiler {
namespace {

using titlefile::HotspotKind;

// The table is static, so styles pile up over all calls and a caller must not expect particular
// style numbers. When the RTF does not parse, the empty result makes the caller's check on the
// topic count fail before it touches a topic.
std::vector<SourceTopic> Compile(const std::string& body, std::vector<std::string> tags = {"K"}) {
  static StyleTable styles;
  const rtf::ReadResult read =
      rtf::Read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + body + "}");
  EXPECT_TRUE(read.ok());
  if (!read.ok()) return {};
  return CompileTopics(*read.document, tags, styles);
}

// Lists split at semicolons with the blanks around each part trimmed, and the empty part after the
// last semicolon is dropped: "red; blue ;" gives "red" and "blue". The entry footnote holds
// semicolons too but must stay whole.
TEST(CompileTopics, ReadsEveryPropertyFootnote) {
  const auto topics = Compile(
      "\\pard #{\\footnote # intro}#{\\footnote # alias}${\\footnote $ The Title}"
      "!{\\footnote ! 1;intro,&HC0FFFF;X}+{\\footnote + _4:00010}^{\\footnote ^ 2; 5;}"
      "K{\\footnote K red; blue ;}Text\\par");
  ASSERT_EQ(topics.size(), 1u);
  const SourceTopic& topic = topics[0];
  EXPECT_EQ(topic.contexts, (std::vector<std::string>{"intro", "alias"}));
  EXPECT_EQ(topic.title, "The Title");
  EXPECT_EQ(topic.entry, "1;intro,&HC0FFFF;X");
  EXPECT_EQ(topic.browse, "_4:00010");
  EXPECT_EQ(topic.searchGroups, (std::vector<std::string>{"2", "5"}));
  const std::vector<std::pair<std::uint32_t, std::string>> keywords = {{0, "red"}, {0, "blue"}};
  EXPECT_EQ(topic.keywords, keywords);
  EXPECT_TRUE(topic.notes.empty());
  EXPECT_EQ(titlefile::PlainText(topic.scrolling), "Text\n");
}

// Both keyword footnotes carry the mark K, so the footnote's text decides the index. "KW wide"
// must match the longer tag and give {1, "wide"}, not index 0 with a keyword starting with W. The
// undeclared Z adds a note and no keyword.
TEST(CompileTopics, ResolvesKeywordTagsAndReportsUndeclaredOnes) {
  const auto topics = Compile(
      "\\pard #{\\footnote # t}K{\\footnote KW wide}K{\\footnote K narrow}Z{\\footnote Z "
      "zebra}x\\par",
      {"K", "KW"});
  ASSERT_EQ(topics.size(), 1u);
  const std::vector<std::pair<std::uint32_t, std::string>> keywords = {{1, "wide"}, {0, "narrow"}};
  EXPECT_EQ(topics[0].keywords, keywords);
  ASSERT_EQ(topics[0].notes.size(), 1u);
  EXPECT_EQ(topics[0].notes[0].number, problem::kUndeclaredKeywordIndex);
}

// Only the unbroken \keepn paragraphs at the start of a topic form the non-scrolling region. In
// topic one "Body" ends it, so the later \keepn paragraph stays in the scrolling text.
TEST(CompileTopics, SplitsTopicsAtPageBreaksAndRegionsAtKeepn) {
  const auto topics = Compile(
      "\\pard\\keepn #{\\footnote # one}Head\\par\\pard\\keepn Second head\\par\\pard Body\\par"
      "\\pard\\keepn Not a heading here\\par\\page"
      "\\pard #{\\footnote # two}\\par\\pard Only scrolling\\par\\page"
      "\\pard\\keepn #{\\footnote # three}Only heading\\par\\page\\pard\\par");
  ASSERT_EQ(topics.size(), 3u) << "the empty tail after the last \\page is no topic";
  EXPECT_EQ(titlefile::PlainText(topics[0].nonScrolling), "Head\nSecond head\n");
  EXPECT_EQ(titlefile::PlainText(topics[0].scrolling), "Body\nNot a heading here\n");
  EXPECT_TRUE(topics[1].nonScrolling.empty());
  EXPECT_EQ(titlefile::PlainText(topics[1].scrolling), "Only scrolling\n")
      << "a footnote-only paragraph is dropped";
  EXPECT_EQ(titlefile::PlainText(topics[2].nonScrolling), "Only heading\n");
  EXPECT_TRUE(topics[2].scrolling.empty());
}

// The third piece has no footnotes at all but has text, which is enough to make it a topic; each
// cut also ends the paragraph, so "First" reads back as "First\n".
TEST(CompileTopics, APageBreakInsideAParagraphCutsItsTextBetweenTopics) {
  const auto topics =
      Compile("\\pard #{\\footnote # one}First\\page #{\\footnote # two}Second\\page Third\\par");
  ASSERT_EQ(topics.size(), 3u);
  EXPECT_EQ(topics[0].contexts, std::vector<std::string>{"one"});
  EXPECT_EQ(topics[1].contexts, std::vector<std::string>{"two"});
  EXPECT_TRUE(topics[2].contexts.empty());
  EXPECT_EQ(titlefile::PlainText(topics[0].scrolling), "First\n");
  EXPECT_EQ(titlefile::PlainText(topics[1].scrolling), "Second\n");
  EXPECT_EQ(titlefile::PlainText(topics[2].scrolling), "Third\n");
}

// Each run's format is resolved once per document and remembered; many formats, and formats
// that resolve to one style, must still give every run the style of its own format.
TEST(CompileTopics, EveryRunGetsTheStyleOfItsFormat) {
  constexpr int kSizes = 40;  // formats enough to make the remembered ones outgrow their room
  std::string body = "\\pard #{\\footnote # t}";
  for (int i = 0; i < kSizes; ++i) {
    const std::string size = "\\fs" + std::to_string(2 + 2 * i);
    // Three runs per size, in the order character style, bold, plain. The checks below rely on
    // this order: i / 3 gives the size step and i % 3 the kind of run.
    body += "{\\cs1" + size + " c}{\\b" + size + " b}{" + size + " s}";
  }
  // A table of its own, since the run's style number is looked up in it below.
  StyleTable styles;
  const rtf::ReadResult read =
      rtf::Read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\*\\cs1 Char;}}" +
                body + "\\par}");
  ASSERT_TRUE(read.ok());
  const auto topics = CompileTopics(*read.document, {"K"}, styles);
  ASSERT_EQ(topics.size(), 1u);
  const auto& pieces = std::get<titlefile::TopicParagraph>(topics[0].scrolling.blocks[0]).pieces;
  ASSERT_EQ(pieces.size(), 3u * kSizes);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto& run = std::get<titlefile::StyledText>(pieces[i]);
    const titlefile::CharStyle& style = styles.styles().at(run.style);
    // For i = 7 the step is 7 / 3 = 2, so the size is 2 + 2 * 2 = 6, and 7 % 3 = 1 makes it the
    // bold run.
    EXPECT_EQ(style.size, 2 + 2 * static_cast<int>(i / 3)) << run.text << " " << i;
    EXPECT_EQ(style.bold, i % 3 == 1) << run.text << " " << i;
    EXPECT_EQ(style.fontName, "Arial") << run.text << " " << i;
    // A character style changes nothing the title shows: "c" and "s" share one style.
    if (i % 3 == 2) {
      EXPECT_EQ(run.style, std::get<titlefile::StyledText>(pieces[i - 2]).style) << i;
    }
  }
}

// Each variant changes one field of the base style, so a field left out of the comparison would
// make that variant come back with number 0 or an earlier one.
TEST(StyleTable, EqualStylesShareANumberAndEveryFieldTellsStylesApart) {
  const titlefile::CharStyle base;
  std::vector<titlefile::CharStyle> variants(13, base);
  variants[0].fontName = "Arial";
  variants[1].family = rtf::FontFamily::Swiss;
  variants[2].charset = 204;
  variants[3].size = 20;
  variants[4].color = 0xFF;
  variants[5].background = 0xFF00;
  variants[6].raise = 6;
  variants[7].underline = rtf::Underline::Double;
  variants[8].strike = rtf::Strike::Single;
  variants[9].vertical = rtf::VerticalPosition::Superscript;
  variants[10].bold = true;
  variants[11].italic = true;
  variants[12].allCaps = true;
  // Small caps gets its own variant beside all caps; with the 13 above that makes 14 variants,
  // numbered 1 to 14 after the base's 0.
  titlefile::CharStyle smallCaps = base;
  smallCaps.smallCaps = true;
  variants.push_back(smallCaps);

  StyleTable table;
  EXPECT_EQ(table.Intern(base), 0u);
  for (std::size_t i = 0; i < variants.size(); ++i) {
    EXPECT_EQ(table.Intern(variants[i]), i + 1) << "variant " << i;
  }
  // Interning the same styles again must find the old numbers; the size check below then proves
  // that nothing was added twice.
  for (std::size_t i = 0; i < variants.size(); ++i) {
    EXPECT_EQ(table.Intern(variants[i]), i + 1) << "variant " << i << " again";
  }
  EXPECT_EQ(table.Intern(base), 0u);
  ASSERT_EQ(table.styles().size(), variants.size() + 1);
  EXPECT_EQ(table.styles().back(), smallCaps);
}

TEST(CompileTopics, TurnsHiddenTargetsIntoHotspots) {
  struct Case {
    const char* rtf;
    HotspotKind kind;
    const char* target;
    bool checked;  // the target must name a topic
  };
  // Double underline or strike makes a jump, single underline a popup. A leading "!" makes a
  // command and is cut from the target. A target with ">" also becomes a command, yet its topic
  // must still be checked, while one naming another file after "@" is not.
  const Case cases[] = {
      {"{\\uldb label}{\\v details}", HotspotKind::Jump, "details", true},
      {"{\\strike label}{\\v details}", HotspotKind::Jump, "details", true},
      {"{\\ul label}{\\v term}", HotspotKind::Popup, "term", true},
      {"{\\uldb label}{\\v !Next}", HotspotKind::Command, "Next", false},
      {"{\\uldb label}{\\v details>second}", HotspotKind::Command, "details>second", true},
      {"{\\uldb label}{\\v HOME@OTHER.EXE|OTHER.M14}", HotspotKind::Command,
       "HOME@OTHER.EXE|OTHER.M14", false},
  };
  for (const Case& c : cases) {
    const auto topics = Compile(std::string("\\pard #{\\footnote # t}See ") + c.rtf + " now.\\par");
    ASSERT_EQ(topics.size(), 1u) << c.rtf;
    const titlefile::Region& region = topics[0].scrolling;
    ASSERT_EQ(region.hotspots.size(), 1u) << c.rtf;
    EXPECT_EQ(region.hotspots[0].kind, c.kind) << c.rtf;
    EXPECT_EQ(region.hotspots[0].target, c.target) << c.rtf;
    EXPECT_EQ(topics[0].targets.size(), c.checked ? 1u : 0u) << c.rtf;
    EXPECT_EQ(titlefile::PlainText(region), "See label now.\n") << "hidden targets are not text";
    const auto& paragraph = std::get<titlefile::TopicParagraph>(region.blocks[0]);
    // Piece 0 is "See " and piece 1 the label, whose hotspot number is an index into
    // region.hotspots.
    const auto& label = std::get<titlefile::StyledText>(paragraph.pieces[1]);
    EXPECT_EQ(label.text, "label") << c.rtf;
    EXPECT_EQ(label.hotspot, 0) << c.rtf;
  }
}

// A well-formed window becomes a piece of its own, placed by the last letter of its keyword (here
// "r" for right). The malformed one stays in the text with its braces and raises a note.
TEST(CompileTopics, CutsEmbeddedWindowsOutOfTheText) {
  const auto topics = Compile(
      "\\pard #{\\footnote # t}Before \\{ewr MVMCI, MCIWnd, clip.avi, loop\\} after "
      "\\{ewc broken\\}\\par");
  ASSERT_EQ(topics.size(), 1u);
  const auto& paragraph = std::get<titlefile::TopicParagraph>(topics[0].scrolling.blocks[0]);
  ASSERT_GE(paragraph.pieces.size(), 3u);
  const auto* window = std::get_if<titlefile::EmbeddedWindow>(&paragraph.pieces[1]);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->placement, titlefile::WindowPlacement::Right);
  EXPECT_EQ(window->module, "MVMCI");
  EXPECT_EQ(window->className, "MCIWnd");
  // Only the first two commas separate fields; the rest, later commas included, is data.
  EXPECT_EQ(window->data, "clip.avi, loop");
  // Both blanks around the removed window survive, hence the double space.
  EXPECT_EQ(titlefile::PlainText(topics[0].scrolling), "Before  after {ewc broken}\n");
  ASSERT_EQ(topics[0].notes.size(), 1u);
  EXPECT_EQ(topics[0].notes[0].number, problem::kBadEmbeddedWindow);
}

}  // namespace
}  // namespace compiler
