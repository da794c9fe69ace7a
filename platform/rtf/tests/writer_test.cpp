// The writer: a document with every kind of piece, written to a reviewed golden file and read
// back unchanged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "read_helpers.h"
#include "tests/support/golden_files.h"

namespace rtf::testing {
namespace {

// Font 0 is also the defaultFont of EveryPiece, so the writer leaves out \f for it, and the
// comparison holds only if the reader fills the default font back in.
CharFormat Chars() {
  CharFormat chars;
  chars.font = 0;
  return chars;
}

TextRun Text(std::string text, CharFormat format = Chars()) {
  return TextRun{std::move(text), format};
}

// The mark gets Chars() as well, so text in the default format equals the mark and is written
// bare, while text in another format gets its own group.
Paragraph Para(std::vector<Inline> inlines, ParagraphFormat format = {}) {
  return Paragraph{std::move(format), std::move(inlines), Chars()};
}

Document EveryPiece() {
  Document document;
  document.defaultFont = 0;
  document.fonts = {{"Arial", FontFamily::Swiss, 0, 2},
                    {"Courier; New", FontFamily::Modern, 204, 1}};
  // The automatic first entry is written as a bare ';' but still takes index 0, so red is colour 1
  // and dark blue colour 2.
  document.colors = {{0, 0, 0, true}, {255, 0, 0, false}, {0, 0, 128, false}};
  Style normal{"Normal", StyleKind::Paragraph, Chars(), {}, -1, 0};
  normal.charFormat.size = 20;
  Style emphasis{"Emphasis", StyleKind::Character, Chars(), {}, 0, -1};
  emphasis.charFormat.italic = true;
  document.styles = {normal, emphasis};
  document.page = {11906, 16838, 1134, 1134, 1417, 1417};
  document.fields = {{"HYPERLINK \\l \"target\""}, {"TOC \\o \"1-3\""}, {"PAGE"}};

  CharFormat fancy = Chars();
  fancy.font = 1;
  fancy.size = 28;
  fancy.bold = fancy.italic = fancy.hidden = fancy.allCaps = fancy.smallCaps = true;
  fancy.underline = Underline::DashDotDot;
  fancy.strike = Strike::Double;
  fancy.vertical = VerticalPosition::Subscript;
  fancy.raise = -4;
  fancy.color = 1;
  fancy.background = 2;
  fancy.style = 1;
  CharFormat super = Chars();
  super.vertical = VerticalPosition::Superscript;

  ParagraphFormat heading;
  heading.style = 0;
  heading.alignment = Alignment::Center;
  heading.keepWithNext = heading.keepTogether = heading.pageBreakBefore = true;
  heading.spaceBefore = 240;
  heading.lineSpacing = 360;
  heading.lineSpacingMultiple = true;
  heading.borderBottom = {BorderStyle::Double, 15, 2, 40};
  heading.shading = {1500, 1, 2};
  ParagraphFormat indented;
  indented.alignment = Alignment::Justify;
  indented.leftIndent = 720;
  indented.rightIndent = 360;
  indented.firstLineIndent = -360;
  indented.spaceAfter = 120;
  // Negative and without the multiple flag, this gives \sl-280 alone, where the heading above
  // gives \sl360\slmult1.
  indented.lineSpacing = -280;
  indented.tabs = {{1440, TabKind::Right, TabLeader::Dots},
                   {2880, TabKind::Decimal, TabLeader::None},
                   {4000, TabKind::Bar, TabLeader::None}};

  Picture picture;
  picture.type = PictureType::Png;
  const std::string png = ReadFixture("dot.png");
  picture.data.assign(png.begin(), png.end());
  picture.width = 4;
  picture.height = 3;
  picture.goalWidth = 60;
  picture.goalHeight = 45;
  picture.scaleX = 133;
  picture.cropLeft = 5;
  picture.format = Chars();
  picture.format.underline = Underline::Double;

  document.footnotes = {{"#", false, {Para({Text("# context_string")})}},
                        {"",
                         true,
                         {Para({FootnoteMark{super}, Text(" Numbered, "), Text("two", fancy)}),
                          Para({Text("second paragraph")})}}};

  document.blocks.emplace_back(
      Para({FootnoteRef{0, super}, Text("Title {with} \\braces\\")}, heading));
  document.blocks.emplace_back(
      Para({Text("Unicode: café Привет € \U0001F600 "), Text("fancy", fancy), Tab{},
            Text("after tab"), LineBreak{}, Text("next line"), FootnoteRef{1, super},
            Bookmark{"target"}, picture, PageBreak{}},
           indented));
  ParagraphFormat distributedRightToLeft;
  distributedRightToLeft.alignment = Alignment::Distributed;
  distributedRightToLeft.rightToLeft = true;
  document.blocks.emplace_back(
      Para({Text("See "), FieldStart{0}, Text("the target", super), FieldEnd{}, Text(".")},
           distributedRightToLeft));
  // A field result over two paragraphs, with a field nested in the second.
  document.blocks.emplace_back(Para({FieldStart{1}, Text("contents one"), FieldEnd{}}));
  // The FieldEnd that closes the paragraph above is trailing, so the group of field 1 is still
  // open and this FieldStart{1} continues it. Both ends here are trailing too, so the groups stay
  // open until the table's first cell paragraph closes them.
  document.blocks.emplace_back(
      Para({FieldStart{1}, Text("contents "), FieldStart{2}, Text("2"), FieldEnd{}, FieldEnd{}},
           indented));

  Table table;
  CellFormat left;
  left.rightEdge = 2000;
  left.borderTop = {BorderStyle::Single, 10, -1, 0};
  left.shading = {0, -1, 1};
  left.verticalAlignment = VerticalAlignment::Center;
  left.verticalMerge = CellMerge::First;
  CellFormat right;
  right.rightEdge = 5000;
  right.horizontalMerge = CellMerge::Continued;
  right.verticalAlignment = VerticalAlignment::Bottom;
  table.rows.push_back(
      {RowFormat{-108, 108, -400, Alignment::Right, true, true},
       {TableCell{left, {Para({Text("a1")})}},
        TableCell{right, {Para({Text("b1")}), Para({Text("b1 second")}, heading)}}}});
  table.rows.push_back(
      {RowFormat{}, {TableCell{left, {Para({Text("a2")})}}, TableCell{right, {Para({})}}}});
  document.blocks.emplace_back(std::move(table));
  document.blocks.emplace_back(Para({}));
  // OddPage is not the default kind, so \sbkodd is written right after the first \sectd, long
  // before this break's own \sect.
  document.blocks.emplace_back(SectionBreak{SectionBreakKind::OddPage});
  document.blocks.emplace_back(Para({Text("last section")}));
  return document;
}

TEST(Writer, ReadsBackEveryPieceUnchanged) {
  const Document document = EveryPiece();
  const ReadResult result = Read(Write(document));
  // This must be an ASSERT, because result.document is dereferenced below.
  ASSERT_TRUE(result.ok()) << result.error->message;
  EXPECT_TRUE(result.warnings.empty()) << result.warnings.front().message;
  // The writer drops the ';' a font name cannot hold; everything else comes back.
  Document expected = document;
  expected.fonts[1].name = "Courier New";
  EXPECT_EQ(*result.document, expected);
}

TEST(Writer, MatchesTheReviewedGoldenFile) {
  const std::string written = Write(EveryPiece());
  // The cast matters where char is signed: a byte of 0x80 or more would be negative there and pass
  // the comparison.
  for (char c : written) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "not 7-bit ASCII";
  const std::string golden = std::string(SUITE_TEST_DATA_DIR) + "/writer_golden.rtf";
  // In update mode the file is rewritten and the test skipped, so that run does not count as a
  // match. Binary mode keeps the writer's line ends as they are.
  if (test_support::UpdatingGoldenFiles()) {
    std::ofstream(golden, std::ios::binary) << written;
    GTEST_SKIP() << "rewrote " << golden;
  }
  EXPECT_EQ(written, ReadFixture("writer_golden.rtf"))
      << "review the change, then run scripts/update-golden.sh to accept it";
}

TEST(Writer, FallbacksUseTheDocumentsCodePage) {
  Document document;
  document.codePage = 1251;
  document.blocks.emplace_back(Para({Text("Пé")}));
  const std::string written = Write(document);
  EXPECT_NE(written.find("\\ansicpg1251"), std::string::npos);
  // П is U+1055 in decimal and byte 0xCF in code page 1251, so its fallback is \'cf. The code page
  // has no é (233), so that fallback is '?'.
  EXPECT_NE(written.find("\\u1055\\'cf\\u233?"), std::string::npos) << written;
}

TEST(Writer, TextControlCharactersBecomeTabsAndLineBreaksOrVanish) {
  Document document;
  // The literal is split because a hex escape takes every hex digit that follows: "\x01d" would be
  // one character, not a control character and a 'd'.
  document.blocks.emplace_back(
      Para({TextRun{"a\tb\nc\x01"
                    "d",
                    CharFormat{}}}));
  const Document back = ReadOk(Write(document));
  // The tab and newline come back as pieces of their own, while the dropped \x01 leaves "c" and
  // "d" joined in one run.
  EXPECT_EQ(DescribeInlines(ParagraphAt(back, 0)), R"("a"<tab>"b"<line>"cd")");
}

}  // namespace
}  // namespace rtf::testing
