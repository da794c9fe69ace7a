// Tables, pictures, footnotes, fields and bookmarks as the reader assembles them.
#include <gtest/gtest.h>

#include "read_helpers.h"

namespace rtf::testing {
namespace {

// dot.png: a 4 x 3 red PNG.
constexpr const char* kPngHex =
    "89504e470d0a1a0a0000000d49484452000000040000000308020000003b96399100000010494441"
    "54789c6338212707470c383900f5c70c3107ebad990000000049454e44ae426082";

// Gives the table at `index`, or reports a failure and gives an empty one, so the caller goes on
// running. The fallback is static because a reference to it leaves the function; the index test
// comes first so that the block is not looked up out of range.
const Table& TableAt(const Document& document, std::size_t index) {
  static const Table kNone;
  if (index >= document.blocks.size() || !std::holds_alternative<Table>(document.blocks[index])) {
    ADD_FAILURE() << "block " << index << " is not a table in\n" << Describe(document);
    return kNone;
  }
  return std::get<Table>(document.blocks[index]);
}

// --- tables

TEST(Tables, RowsCellsAndWidthsFormOneTableBeforeTheNextParagraph) {
  // Read is used instead of ReadOk because the warnings are checked as well, and ReadOk hands back
  // the document alone.
  const ReadResult result = Read(
      InDocument("\\trowd\\trgaph108\\trleft-108\\trqc\\cellx2000\\cellx5000"
                 "\\pard\\intbl A\\cell B1\\par B2\\cell\\row"
                 "\\trowd\\trhdr\\cellx3000\\pard\\intbl C\\cell\\row"
                 "\\pard\\intbl D\\cell\\row"  // no \trowd: the previous row's definition stays
                 "\\pard after\\par"));
  // Stops here on failure, since the next line dereferences the optional document.
  ASSERT_TRUE(result.ok());
  const Document& document = *result.document;
  // The number after each bar is the cell's right edge from \cellx. B1 and B2 share a cell because
  // \par ends a paragraph but not the cell, and the row with D repeats the edge 3000 of the row
  // before it.
  EXPECT_EQ(Describe(document),
            "R |2000: \"A\" |5000: \"B1\" / \"B2\"\n"
            "R |3000: \"C\"\n"
            "R |3000: \"D\"\n"
            "P \"after\"\n");
  const Table& table = TableAt(document, 0);
  // The first value is the row's left edge from \trleft-108, the second the gap from \trgaph108,
  // and \trqc gives the centring.
  EXPECT_EQ(table.rows[0].format, (RowFormat{-108, 108, 0, Alignment::Center, false, false}));
  EXPECT_TRUE(table.rows[1].format.header);
  EXPECT_TRUE(result.warnings.empty());
}

TEST(Tables, CellDefinitionsCarryBordersShadingAlignmentAndMerges) {
  // Properties gather until the next \cellx, which closes the definition of one cell. Within it,
  // \brdrs, \brdrw and \brdrcf belong to the side named last, so the width 10 goes to the top and
  // colour 1 to the bottom.
  const Document document = ReadOk(
      "{\\rtf1\\ansi{\\colortbl;\\red1\\green2\\blue3;}"
      "\\trowd\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrdb\\brdrcf1\\clcbpat1\\clshdng2500"
      "\\clvertalc\\clvmgf\\cellx1000\\clvmrg\\clmgf\\clvertalb\\cellx2000\\clmrg\\cellx3000"
      "\\pard\\intbl a\\cell b\\cell c\\cell\\row}");
  // at() throws when the table has no rows, as the empty fallback of TableAt would, where plain
  // indexing would be undefined.
  const TableRow& row = TableAt(document, 0).rows.at(0);
  ASSERT_EQ(row.cells.size(), 3u);
  const CellFormat& first = row.cells[0].format;
  // No \brdrcf follows the top border, so its colour stays -1.
  EXPECT_EQ(first.borderTop, (Border{BorderStyle::Single, 10, -1, 0}));
  EXPECT_EQ(first.borderBottom, (Border{BorderStyle::Double, 0, 1, 0}));
  // The initialiser lists percent, foreground, background, so \clcbpat1 is the last value;
  // DescribeFormat prints the background before the foreground.
  EXPECT_EQ(first.shading, (Shading{2500, -1, 1}));
  EXPECT_EQ(first.verticalAlignment, VerticalAlignment::Center);
  EXPECT_EQ(first.verticalMerge, CellMerge::First);
  EXPECT_EQ(row.cells[1].format.verticalMerge, CellMerge::Continued);
  EXPECT_EQ(row.cells[1].format.horizontalMerge, CellMerge::First);
  EXPECT_EQ(row.cells[1].format.verticalAlignment, VerticalAlignment::Bottom);
  EXPECT_EQ(row.cells[2].format.horizontalMerge, CellMerge::Continued);
  EXPECT_EQ(row.cells[2].format.borderTop, Border{});  // definitions do not leak to the next cell
}

TEST(Tables, DamagedRowsAreRecovered) {
  // More cells than \cellx, and a row that never sees \row before an ordinary paragraph.
  const ReadResult result =
      Read(InDocument("\\trowd\\cellx1000\\pard\\intbl a\\cell b\\cell\\row"
                      "\\trowd\\cellx500\\pard\\intbl lost\\cell\\pard plain\\par"));
  ASSERT_TRUE(result.ok());
  // Cell b has no \cellx of its own, so it gets an edge 1440 twips, one inch, past the last known
  // one: 1000 + 1440 = 2440. The second row is closed by the first paragraph outside the table,
  // and its cell is kept.
  EXPECT_EQ(Describe(*result.document),
            "R |1000: \"a\" |2440: \"b\"\n"
            "R |500: \"lost\"\n"
            "P \"plain\"\n");
  // The repair must not be silent: the row that was never ended is reported.
  EXPECT_TRUE(HasWarningContaining(result, "without \\row"));
}

TEST(Tables, NestedTablesAreFlattenedIntoTheOuterCell) {
  // The inner cells end with \nestcell, which ends a paragraph of the outer cell. The inner
  // \cellx1000 and \cellx2000 must not replace the outer edge 4000, and the \par for readers
  // without nested tables must not add an empty paragraph.
  const ReadResult result = Read(
      InDocument("\\trowd\\cellx4000\\pard\\intbl before"
                 "\\pard\\intbl\\itap2 inner one\\nestcell inner two\\nestcell"
                 "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
                 "\\pard\\intbl\\itap1 after\\cell\\row"));
  ASSERT_TRUE(result.ok());
  // "before" and "inner one" run together because only \pard stands between them, and \pard resets
  // properties without ending a paragraph.
  EXPECT_EQ(Describe(*result.document),
            "R |4000: \"beforeinner one\" / \"inner two\" / \"after\"\n");
  EXPECT_TRUE(HasWarningContaining(result, "nested tables"));
}

TEST(Tables, ATableInAFootnoteBecomesItsParagraphs) {
  const Document document =
      ReadOk(InDocument("#{\\footnote \\trowd\\cellx1000\\pard\\intbl a\\cell b\\cell\\row}"));
  // A footnote holds paragraphs and no blocks, so the two cells become two paragraphs and the
  // row's edge is lost. The # has left the text and become the mark.
  EXPECT_EQ(Describe(document), "P <fn 0>\nF0 mark='#' | \"a\" | \"b\"\n");
}

// --- pictures

TEST(Pictures, PngHexBecomesTheFileBytesWithItsSizes) {
  // The digits of the \blipuid group and the line break after it must not count as image data; one
  // stray digit would shift all the bytes that follow.
  const Document document = ReadOk(
      InDocument(std::string("{\\pict\\pngblip\\picw4\\pich3\\picwgoal80\\pichgoal60\\picscalex150"
                             "\\picscaley50{\\*\\blipuid 0011}\r\n") +
                 kPngHex + "}"));
  // get throws if the first inline is something else, so the test ends there; the star opens the
  // Boxed holder.
  const auto& picture = *std::get<Boxed<Picture>>(ParagraphAt(document, 0).inlines.at(0));
  EXPECT_EQ(picture.type, PictureType::Png);
  // Comparing with the file on disk checks the decoding byte for byte, not just the length.
  const std::string png = ReadFixture("dot.png");
  EXPECT_EQ(picture.data, std::vector<std::uint8_t>(png.begin(), png.end()));
  EXPECT_EQ(picture.width, 4);
  EXPECT_EQ(picture.goalHeight, 60);
  // The display size is the goal size times the scale in percent: 80 × 150 / 100 = 120 and 60 × 50
  // / 100 = 30.
  const PictureSize size = DisplaySize(picture);
  EXPECT_EQ(size.width, 120);
  EXPECT_EQ(size.height, 30);
}

TEST(Pictures, BinaryDataMayHoldBraces) {
  // Four bytes: a value above 7F, both braces and a backslash. Read as RTF, any of the last three
  // would change the group structure or start a control word.
  const std::string raw("\x89{}\\", 4);
  // The single blank after \bin4 delimits the control word; the count starts with the byte after
  // it, so the brace added here is the one that closes the picture.
  const Document document = ReadOk(InDocument("{\\pict\\jpegblip\\bin4 " + raw + "}after"));
  const Paragraph& paragraph = ParagraphAt(document, 0);
  // Exactly two inlines show that the count ended in the right place: one byte too few or too many
  // would disturb the closing brace or the text after it.
  ASSERT_EQ(paragraph.inlines.size(), 2u);
  const auto& picture = *std::get<Boxed<Picture>>(paragraph.inlines[0]);
  EXPECT_EQ(picture.type, PictureType::Jpeg);
  EXPECT_EQ(std::string(picture.data.begin(), picture.data.end()), raw);
  EXPECT_EQ(std::get<TextRun>(paragraph.inlines[1]).text, "after");
}

TEST(Pictures, TheShapePictureIsReadAndItsFallbackSkipped) {
  const Document document = ReadOk(
      InDocument("{\\uldb{\\*\\shppict{\\pict\\pngblip ab}}{\\nonshppict{\\pict\\wmetafile8 cd}}}"
                 "{\\pict\\wmetafile8\\picw2540\\pich1270 0102}"));
  const Paragraph& paragraph = ParagraphAt(document, 0);
  // Three pictures are written and two remain: the metafile inside \nonshppict is the same image
  // for older readers and would otherwise appear twice.
  ASSERT_EQ(paragraph.inlines.size(), 2u);
  const auto& shape = *std::get<Boxed<Picture>>(paragraph.inlines[0]);
  EXPECT_EQ(shape.type, PictureType::Png);
  EXPECT_EQ(shape.data, std::vector<std::uint8_t>{0xab});
  EXPECT_EQ(shape.format.underline, Underline::Double);  // a picture can be a hotspot label
  const auto& metafile = *std::get<Boxed<Picture>>(paragraph.inlines[1]);
  EXPECT_EQ(metafile.type, PictureType::WindowsMetafile);
  EXPECT_EQ(metafile.metafileMapping, 8);
  // No goal size is given, so the size comes from \picw and \pich: 2540 units are 25.4 mm, or 1440
  // twips, and 1270 units are half of that, 720.
  const PictureSize size = DisplaySize(metafile);  // 0.01 mm units: 25.4 mm is one inch
  EXPECT_EQ(size.width, 1440);
  EXPECT_EQ(size.height, 720);
}

TEST(Pictures, ADibGetsAFileHeaderThatPointsAtItsBits) {
  // Built by hand instead of read from RTF, so that the header fields can be set one at a time.
  Picture picture;
  picture.type = PictureType::Dib;
  // A 40-byte header of zeros; the count of used colours stays 0, which in a DIB means the full
  // palette for the bit depth.
  picture.data.assign(40, 0);
  picture.data[0] = 40;  // header size
  picture.data[14] = 8;  // 8 bits per pixel: a 256-entry palette follows the header
  // Header, 256 palette entries of 4 bytes and 4 bytes of pixels: 40 + 1024 + 4 = 1068.
  picture.data.resize(40 + 256 * 4 + 4);
  const std::vector<std::uint8_t> file = BmpFileFromDib(picture);
  // The file header adds 14 bytes, which makes 1082.
  ASSERT_EQ(file.size(), 14 + picture.data.size());
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  // The size is stored low byte first, and the shift binds tighter than the bar. Two bytes are
  // enough for 1082, which is 3A 04 in the file.
  EXPECT_EQ(file[2] | file[3] << 8, static_cast<int>(file.size()));
  // The offset of the pixels skips file header, DIB header and palette: 14 + 40 + 1024 = 1078.
  EXPECT_EQ(file[10] | file[11] << 8, 14 + 40 + 1024);

  // After the header only 20 bytes remain for a palette of 1024, so no valid offset exists and the
  // result is empty.
  picture.data.resize(60);  // the palette reaches past the data
  EXPECT_TRUE(BmpFileFromDib(picture).empty());
  picture.type = PictureType::Png;
  EXPECT_TRUE(BmpFileFromDib(picture).empty());
}

// --- footnotes

TEST(Footnotes, CustomMarksAreTakenFromTheCharacterBeforeTheFootnote) {
  const Document document =
      ReadOk(InDocument("#{\\footnote # intro_topic}{\\up $}{\\footnote {\\up $} Introduction}"
                        "K{\\footnote K one;two}Heading\\par"));
  // The marks are gone from the text, and a reference takes the formatting its mark had, which is
  // why the second one shows up=6.
  EXPECT_EQ(DescribeInlines(ParagraphAt(document, 0)), R"(<fn 0><fn 1>[up=6]<fn 2>"Heading")");
  ASSERT_EQ(document.footnotes.size(), 3u);
  EXPECT_EQ(document.footnotes[0].mark, "#");
  EXPECT_EQ(document.footnotes[1].mark, "$");
  EXPECT_EQ(document.footnotes[2].mark, "K");
  // FootnoteText leaves out the mark repeated at the start of the note and the blanks around it.
  EXPECT_EQ(FootnoteText(document.footnotes[0]), "intro_topic");
  EXPECT_EQ(FootnoteText(document.footnotes[1]), "Introduction");
  EXPECT_EQ(FootnoteText(document.footnotes[2]), "one;two");
}

// An empty `mark` means the character before the footnote was left in the paragraph's text.
struct MarkCase {
  const char* body;
  const char* paragraph;  // DescribeInlines of the first paragraph
  const char* mark;       // of the first footnote
};

class CharacterBeforeAFootnote : public ::testing::TestWithParam<MarkCase> {};

// Paragraph and mark are checked together: a recognised mark must leave the text, and an
// unrecognised one must stay there.
TEST_P(CharacterBeforeAFootnote, IsAMarkOnlyWhereAHelpStyleMarkStands) {
  const Document document = ReadOk(InDocument(GetParam().body));
  EXPECT_EQ(DescribeInlines(ParagraphAt(document, 0)), GetParam().paragraph) << GetParam().body;
  // Stops before element 0 is read if no footnote was found.
  ASSERT_FALSE(document.footnotes.empty());
  EXPECT_EQ(document.footnotes[0].mark, GetParam().mark) << GetParam().body;
}

// Pairs of rows show where the line runs. The $ of "5$" follows a digit and its note does not
// repeat it, so it is text; the # of "C#" follows a letter, but its note starts with #, so it is a
// mark. The B of "Plan B" stays text although its note starts with B, because a letter counts only
// at the paragraph's start or after a footnote.
INSTANTIATE_TEST_SUITE_P(
    Footnotes, CharacterBeforeAFootnote,
    ::testing::Values(
        // The author's text before an unmarked footnote stays text.
        MarkCase{"Text{\\footnote A note.}", R"("Text"<fn 0>)", ""},
        MarkCase{"See NOTE{\\footnote E is not a mark here}", R"("See NOTE"<fn 0>)", ""},
        MarkCase{"Plan B{\\footnote B is the other plan}", R"("Plan B"<fn 0>)", ""},
        MarkCase{"costs 5${\\footnote in dollars}", R"("costs 5$"<fn 0>)", ""},
        MarkCase{"x{\\b y}{\\footnote a note}", R"("x""y"[b]<fn 0>)", ""},
        // Help-style marks: symbols after anything but a letter or digit, capital letters (index
        // tags) at the paragraph's start or after another footnote.
        MarkCase{"#{\\footnote # ctx}Title", R"(<fn 0>"Title")", "#"},
        MarkCase{"Title ${\\footnote $ Title}", R"("Title "<fn 0>)", "$"},
        MarkCase{"^{\\footnote ^ 2;5;}x", R"(<fn 0>"x")", "^"},
        MarkCase{"K{\\footnote K red}", R"(<fn 0>)", "K"},
        MarkCase{"{\\up A}{\\footnote A cars}", R"(<fn 0>[up=6])", "A"},
        MarkCase{"{\\b Heading}\\~*{\\footnote x}", "\"Heading\"[b]\"\u00A0\"<fn 0>", "*"},
        // A symbol after text counts when the footnote repeats it.
        MarkCase{"C#{\\footnote # csharp}", R"("C"<fn 0>)", "#"}));

TEST(Footnotes, ALetterAfterAnotherFootnoteIsAKeywordMark) {
  // K is neither at the start of the source nor preceded by visible text: what comes before it is
  // the reference the first footnote left.
  const Document document = ReadOk(InDocument("#{\\footnote # a}K{\\footnote K red}Text"));
  EXPECT_EQ(DescribeInlines(ParagraphAt(document, 0)), R"(<fn 0><fn 1>"Text")");
  ASSERT_EQ(document.footnotes.size(), 2u);
  EXPECT_EQ(document.footnotes[1].mark, "K");
}

TEST(Footnotes, NumberedFootnotesKeepTheirMarkInTheirText) {
  // \chftn in the body merges with the footnote into one reference, which keeps its superscript.
  // \ftnalt makes the note an endnote.
  const Document document = ReadOk(InDocument(
      "Text{\\super\\chftn}{\\footnote\\ftnalt \\pard\\plain{\\super\\chftn}\\~First.\\par "
      "Second.}."));
  EXPECT_EQ(DescribeInlines(ParagraphAt(document, 0)), R"("Text"<fn 0>[super]".")");
  const Footnote& footnote = document.footnotes.at(0);
  // An automatic number is not a custom mark, so this stays empty; inside the note the number
  // appears as a FootnoteMark inline.
  EXPECT_EQ(footnote.mark, "");
  EXPECT_TRUE(footnote.endnote);
  ASSERT_EQ(footnote.paragraphs.size(), 2u);
  EXPECT_EQ(DescribeInlines(footnote.paragraphs[0]), "<mark>[super]\"\u00A0First.\"");
  // The number and the no-break space after it are left out, and paragraphs are joined by a line
  // end.
  EXPECT_EQ(FootnoteText(footnote), "First.\nSecond.");
}

TEST(Footnotes, ANumberedFootnoteAfterAHelpMarkGetsTheMarkBack) {
  // How a word processor that numbers all footnotes saves #{\footnote # ctx}.
  const Document recovered = ReadOk(
      InDocument("{#}{{\\super\\chftn{\\*\\footnote\\chftn\\pard\\plain{ }{# intro}}}}Title"));
  // The reference keeps the superscript of \chftn, while the # from the run before it has left the
  // text.
  EXPECT_EQ(DescribeInlines(ParagraphAt(recovered, 0)), R"(<fn 0>[super]"Title")");
  EXPECT_EQ(recovered.footnotes.at(0).mark, "#");
  // Both the automatic number and the recovered # are dropped from the front of the note, together
  // with the blanks.
  EXPECT_EQ(FootnoteText(recovered.footnotes[0]), "intro");

  // Ordinary text before an ordinary numbered footnote stays as it is.
  const Document ordinary = ReadOk(InDocument("in a{\\super\\chftn}{\\footnote\\chftn a note}"));
  EXPECT_EQ(DescribeInlines(ParagraphAt(ordinary, 0)), R"("in a"<fn 0>[super])");
  EXPECT_EQ(ordinary.footnotes.at(0).mark, "");
}

TEST(Footnotes, AFootnoteInsideAFootnoteIsSkipped) {
  // The inner note is dropped with its text, but the * before it belongs to the outer note and
  // stays: "a *" and " b" join to "a * b".
  const ReadResult result = Read(InDocument("#{\\footnote # a *{\\footnote inner} b}"));
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.document->footnotes.size(), 1u);
  EXPECT_EQ(FootnoteText(result.document->footnotes[0]), "a * b");
  EXPECT_TRUE(HasWarningContaining(result, "footnote inside a footnote"));
}

// --- fields and bookmarks

TEST(Fields, TheInstructionIsKeptAndTheResultMarked) {
  // Four backslashes in the literal are two in the RTF, an escaped backslash, and so one in the
  // instruction. The second field has no \fldrslt and must still give a start and an end.
  const Document document = ReadOk(InDocument(
      "See {\\field{\\*\\fldinst{ HYPERLINK \\\\l \"part2\" }}{\\fldrslt{\\ul Part 2}}} and "
      "{\\field{\\*\\fldinst PAGE}} done"));
  EXPECT_EQ(DescribeInlines(ParagraphAt(document, 0)),
            R"("See "<field 0>"Part 2"[ul=single]</field>" and "<field 1></field>" done")");
  ASSERT_EQ(document.fields.size(), 2u);
  // Blanks around the instruction are trimmed; the quotes belong to it and stay.
  EXPECT_EQ(document.fields[0].instruction, "HYPERLINK \\l \"part2\"");
  EXPECT_EQ(document.fields[1].instruction, "PAGE");
}

TEST(Fields, AResultOverSeveralParagraphsIsMarkedInEach) {
  const Document document = ReadOk(InDocument(
      "{\\field{\\*\\fldinst TOC}{\\fldrslt one\\par "
      "{\\field{\\*\\fldinst HYPERLINK \"#b\"}{\\fldrslt two\\par three}}\\par}}after\\par"));
  // Fields still open at a \par are closed in that paragraph and opened again under the same
  // number in the next, so starts and ends balance within every line here. Inner fields close
  // before outer ones.
  EXPECT_EQ(Describe(document),
            "P <field 0>\"one\"</field>\n"
            "P <field 0><field 1>\"two\"</field></field>\n"
            "P <field 0><field 1>\"three\"</field></field>\n"
            "P \"after\"\n");
}

TEST(Fields, FieldsNestedTooDeepAreReadAsTheirResult) {
  std::string body = "x";
  // Each round opens a field whose result holds the next, so ten fields lie inside one another and
  // the text sits in the innermost.
  for (int i = 0; i < 10; ++i) body += "{\\field{\\*\\fldinst F}{\\fldrslt ";
  body += "deep";
  // Two braces for each level: one ends \fldrslt, the other \field.
  for (int i = 0; i < 10; ++i) body += "}}";
  const ReadResult result = Read(InDocument(body));
  ASSERT_TRUE(result.ok());
  // Eight of the ten levels are kept. The two beyond the limit lose their instruction but not
  // their result, so "deep" still reaches the text and a warning tells of the loss.
  EXPECT_EQ(result.document->fields.size(), 8u);
  EXPECT_EQ(PlainText(*result.document), "xdeep\n");
  EXPECT_TRUE(HasWarningContaining(result, "fields nested too deep"));
}

}  // namespace
}  // namespace rtf::testing
