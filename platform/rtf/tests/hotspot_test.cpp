// Hotspots, hyperlink instructions and text references of help-style topics.
#include <gtest/gtest.h>

#include "read_helpers.h"

namespace rtf::testing {
namespace {

// One paragraph body and the single hotspot expected in it. The cases fill the members by
// position, so their order here must match the lists below.
struct HotspotCase {
  const char* body;
  HotspotKind kind;
  // Indexes of inlines, not of characters: the label is [labelBegin, labelEnd) and what follows it
  // up to `end` is the target or field marker.
  std::size_t labelBegin, labelEnd, end;
  const char* target;
  const char* file;
  const char* window;
};

class HelpHotspots : public ::testing::TestWithParam<HotspotCase> {};

TEST_P(HelpHotspots, AreRecognised) {
  const HotspotCase& c = GetParam();
  const Document document = ReadOk(InDocument(c.body));
  const std::vector<Hotspot> hotspots = FindHotspots(ParagraphAt(document, 0), document);
  // Exactly one hotspot is required, so a label or target split over several runs must not be
  // reported twice. On failure the description shows how the body was divided into inlines.
  ASSERT_EQ(hotspots.size(), 1u) << c.body << "\n" << Describe(document);
  const Hotspot& hotspot = hotspots[0];
  EXPECT_EQ(hotspot.kind, c.kind);
  EXPECT_EQ(hotspot.labelBegin, c.labelBegin);
  EXPECT_EQ(hotspot.labelEnd, c.labelEnd);
  EXPECT_EQ(hotspot.end, c.end);
  EXPECT_EQ(hotspot.target, c.target);
  EXPECT_EQ(hotspot.file, c.file);
  EXPECT_EQ(hotspot.window, c.window);
}

// In the first case "see " is inline 0, the label 1, the hidden target 2 and " now" 3, hence 1, 2,
// 3. In the spanning case the label takes inlines 1 and 2, and the hidden runs 3 and 4 join to
// "target", hence 1, 3, 5. A field has a marker on each side, so its label starts at 1 even with
// nothing before it. The parts after '@' and '>' may come in either order, while the text of a '!'
// command is kept whole. Four backslashes before l are an escaped backslash in the RTF, which
// leaves \l in the instruction.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HelpHotspots,
    ::testing::Values(
        HotspotCase{"see {\\uldb Overview}{\\v overview} now", HotspotKind::Jump, 1, 2, 3,
                    "overview", "", ""},
        HotspotCase{"{\\strike Struck}{\\v target}", HotspotKind::Jump, 0, 1, 2, "target", "", ""},
        HotspotCase{"{\\ul Term}{\\v glossary}", HotspotKind::Popup, 0, 1, 2, "glossary", "", ""},
        // A label may span runs of different formatting, a target several hidden runs.
        HotspotCase{"x {\\uldb two }{\\uldb\\b parts}{\\v ta}{\\v\\i rget} y", HotspotKind::Jump, 1,
                    3, 5, "target", "", ""},
        HotspotCase{"{\\uldb Index}{\\v index_topic>second}", HotspotKind::Jump, 0, 1, 2,
                    "index_topic", "", "second"},
        HotspotCase{"{\\uldb Other}{\\v start@other.m14>main}", HotspotKind::Jump, 0, 1, 2, "start",
                    "other.m14", "main"},
        HotspotCase{"{\\uldb Other}{\\v start>main@other.m14}", HotspotKind::Jump, 0, 1, 2, "start",
                    "other.m14", "main"},
        HotspotCase{"{\\uldb Run}{\\v !ExecProgram(\"a b\", 0)}", HotspotKind::Command, 0, 1, 2,
                    "ExecProgram(\"a b\", 0)", "", ""},
        HotspotCase{"{\\uldb{\\pict\\pngblip 00}}{\\v picture_topic}", HotspotKind::Jump, 0, 1, 2,
                    "picture_topic", "", ""},
        HotspotCase{"{\\field{\\*\\fldinst HYPERLINK \"http://example.org/a\"}{\\fldrslt site}}",
                    HotspotKind::Link, 1, 2, 3, "http://example.org/a", "", ""},
        HotspotCase{"{\\field{\\*\\fldinst HYPERLINK \\\\l \"part2\"}{\\fldrslt Part 2}}",
                    HotspotKind::Jump, 1, 2, 3, "part2", "", ""},
        HotspotCase{"{\\field{\\*\\fldinst HYPERLINK \"#part3\"}{\\fldrslt Part 3}}",
                    HotspotKind::Jump, 1, 2, 3, "part3", "", ""}));

// Both pairs stand in one paragraph, parted by a plain space that ends the first target. The
// prefix is stripped from the target, and '%' sets its own flag without touching the colour flag.
TEST(HelpHotspotFlags, PercentAndStarPrefixesAreFlagsNotPartOfTheTarget) {
  const Document document = ReadOk(InDocument("{\\uldb a}{\\v %plain} {\\ul b}{\\v *uncoloured}"));
  const std::vector<Hotspot> hotspots = FindHotspots(ParagraphAt(document, 0), document);
  ASSERT_EQ(hotspots.size(), 2u);
  EXPECT_EQ(hotspots[0].target, "plain");
  EXPECT_TRUE(hotspots[0].noUnderline);
  EXPECT_FALSE(hotspots[0].noColor);
  EXPECT_EQ(hotspots[1].target, "uncoloured");
  EXPECT_EQ(hotspots[1].kind, HotspotKind::Popup);
  EXPECT_TRUE(hotspots[1].noColor);
}

// Four near misses: hidden text after a plain label, a double-underlined label followed by a plain
// space, a dotted underline, which is not among the label styles, and a field whose instruction is
// not a HYPERLINK.
TEST(HelpHotspotFlags, HiddenTextWithoutALabelAndLabelsWithoutTargetsAreNoHotspots) {
  const Document document = ReadOk(
      InDocument("plain{\\v hidden} {\\uldb alone} {\\uld dotted}{\\v t} {\\field{\\*\\fldinst "
                 "PAGE}{\\fldrslt 3}}"));
  EXPECT_TRUE(FindHotspots(ParagraphAt(document, 0), document).empty());
}

TEST(Hyperlinks, InstructionsDecompose) {
  // The raw string has single backslashes, as an instruction has once the reader has resolved its
  // escapes. The \o switch and its argument must end up in neither the address nor the location.
  const auto link = ParseHyperlink(R"(HYPERLINK "file.rtf" \l "anchor" \o "tip")");
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->address, "file.rtf");
  EXPECT_EQ(link->location, "anchor");
  // The keyword is matched without regard to case, and an argument without quotes is accepted. It
  // must also end as a word: "HYPERLINKS" below is refused.
  EXPECT_EQ(ParseHyperlink("hyperlink bare")->address, "bare");
  EXPECT_FALSE(ParseHyperlink("HYPERLINKS x").has_value());
  EXPECT_FALSE(ParseHyperlink("PAGE").has_value());
  // Without a closing quote the argument runs to the end of the instruction.
  EXPECT_EQ(ParseHyperlink("HYPERLINK \"unterminated")->address, "unterminated");
}

TEST(InlineReferences, BitmapAndWindowReferencesAreFoundInRuns) {
  // The braces are escaped, so they reach the document as text instead of opening groups. The
  // visible text before the hidden run is inline 0, the hidden run 1, and the text after it 2.
  const Document document = ReadOk(InDocument(
      "A \\{bmc logo.bmp\\} and \\{ewl window.dll, chart, map.bmp\\} {\\v \\{bmr hidden\\}}"
      "\\{bmx no\\} \\{bmr  right.bmp \\}"));
  const std::vector<InlineReference> references = FindInlineReferences(ParagraphAt(document, 0));
  // The hidden {bmr} is passed over, and {bmx} is no reference because x is not one of the
  // placements c, l and r.
  ASSERT_EQ(references.size(), 3u);
  EXPECT_EQ(references[0].kind, ReferenceKind::Bitmap);
  EXPECT_EQ(references[0].placement, ReferencePlacement::Character);
  EXPECT_EQ(references[0].argument, "logo.bmp");
  // Offsets count bytes of the decoded run, not of the RTF: "A " takes two, and "{bmc logo.bmp}"
  // is 14 long with both braces.
  EXPECT_EQ(references[0].offset, 2u);
  EXPECT_EQ(references[0].length, 14u);
  EXPECT_EQ(references[1].kind, ReferenceKind::EmbeddedWindow);
  EXPECT_EQ(references[1].placement, ReferencePlacement::Left);
  EXPECT_EQ(references[1].argument, "window.dll, chart, map.bmp");
  EXPECT_EQ(references[2].placement, ReferencePlacement::Right);
  EXPECT_EQ(references[2].argument, "right.bmp");
  // Index 2, not 1, as the hidden run still counts as an inline although nothing in it is
  // reported.
  EXPECT_EQ(references[2].inlineIndex, 2u);
}

// The hand-written topic and the same topic after a word processor saved it again give the
// same help structure.
class HelpTopicFixtures : public ::testing::TestWithParam<const char*> {};

TEST_P(HelpTopicFixtures, CarryFootnotesHotspotsAndTheNonScrollingRegion) {
  const Document document = ReadOk(ReadFixture(GetParam()));
  ASSERT_EQ(document.footnotes.size(), 4u);
  const char* marks[] = {"#", "$", "K", "+"};
  const char* texts[] = {"intro_topic", "Introduction", "introduction;getting started", "main:005"};
  // The footnotes are compared in document order, with the mark held apart from the text: the
  // first has mark "#" and text "intro_topic".
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(document.footnotes[i].mark, marks[i]);
    EXPECT_EQ(FootnoteText(document.footnotes[i]), texts[i]);
  }
  const Paragraph& heading = ParagraphAt(document, 0);
  // Help-style source marks the non-scrolling region with the keep-with-next property, so it must
  // hold for the heading and end before the next paragraph.
  EXPECT_TRUE(heading.format.keepWithNext);
  EXPECT_EQ(PlainText(heading), "Introduction");
  EXPECT_FALSE(ParagraphAt(document, 1).format.keepWithNext);

  std::vector<std::string> targets;
  // Starts after the heading. Joining the three strings with bars lets one comparison check
  // targets, files, windows and order together: "start|other.m14|" names a file but no window.
  for (std::size_t b = 1; b < document.blocks.size(); ++b) {
    for (const Hotspot& hotspot : FindHotspots(ParagraphAt(document, b), document)) {
      targets.push_back(hotspot.target + "|" + hotspot.file + "|" + hotspot.window);
    }
  }
  EXPECT_EQ(targets, (std::vector<std::string>{"overview_topic||", "glossary_term||",
                                               "index_topic||second", "start|other.m14|",
                                               "ExecProgram(\"notepad.exe\", 0)||", "home||"}));
  const std::vector<InlineReference> references = FindInlineReferences(ParagraphAt(document, 2));
  ASSERT_EQ(references.size(), 2u);
  EXPECT_EQ(references[0].argument, "logo.bmp");
  EXPECT_EQ(references[1].kind, ReferenceKind::EmbeddedWindow);
}

INSTANTIATE_TEST_SUITE_P(Topics, HelpTopicFixtures,
                         ::testing::Values("help_topic.rtf", "libreoffice_help_topic.rtf"));

}  // namespace
}  // namespace rtf::testing
