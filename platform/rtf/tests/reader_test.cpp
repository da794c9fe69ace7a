// The reader's grammar and formatting: one row per RTF construct with the model it must give.
#include <gtest/gtest.h>

#include "read_helpers.h"

namespace rtf::testing {
namespace {

// The body is the RTF between the header of InDocument and its closing brace, so no row has a font
// or colour table unless it writes one.
struct InlineCase {
  const char* body;
  const char* inlines;  // DescribeInlines of the first paragraph
};

class InlineConstructs : public ::testing::TestWithParam<InlineCase> {};

// Only block 0 is compared, so a row whose body made further paragraphs would not notice them. The
// body is added to the message because the generated test names carry just an index.
TEST_P(InlineConstructs, GiveTheExpectedInlines) {
  const Document document = ReadOk(InDocument(GetParam().body));
  EXPECT_EQ(DescribeInlines(ParagraphAt(document, 0)), GetParam().inlines) << GetParam().body;
}

// Several rows pin down limits: \fs0 is raised to 1 and \fs99999 lowered to 3276, while \dn4
// becomes a negative offset. In the \bin3 row the first three closing braces are data and the
// fourth ends the group. Where two quoted strings stand side by side, as in "bc""d", the runs
// differ in formatting; equal ones such as b and c have merged into one.
INSTANTIATE_TEST_SUITE_P(
    Grammar, InlineConstructs,
    ::testing::Values(
        InlineCase{"plain text", R"("plain text")"},
        // The space after a control word delimits it; a second space is text.
        InlineCase{"\\b on\\b0  off", R"("on"[b]" off")"},
        InlineCase{"\\b\\i both", R"("both"[b,i])"}, InlineCase{"x\\unknownword y", R"("xy")"},
        InlineCase{"\\{braces\\} and \\\\ backslash", R"("{braces} and \ backslash")"},
        InlineCase{"line\r\nbreaks\n are\r ignored", R"("linebreaks are ignored")"},
        InlineCase{"a\tb", R"("a"<tab>"b")"}, InlineCase{"\\'41\\'62c", R"("Abc")"},
        InlineCase{"a\\tab b\\line c\\page d", R"("a"<tab>"b"<line>"c"<page>"d")"},
        InlineCase{"a\\~b\\-c\\_d", "\"a\u00A0b\u00ADc\u2011d\""},
        InlineCase{"\\lquote q\\rquote \\ldblquote d\\rdblquote \\emdash\\endash\\bullet",
                   "\"\u2018q\u2019\u201Cd\u201D\u2014\u2013\u2022\""},
        // A group keeps its formatting to itself; equal neighbours merge into one run.
        InlineCase{"{\\b bold} text{\\b0  more}", R"("bold"[b]" text more")"},
        InlineCase{"{\\i a}{\\i b}", R"("ab"[i])"}, InlineCase{"\\b x\\plain y", R"("x"[b]"y")"},
        InlineCase{
            "{\\ul a}{\\ul0 b}{\\ulnone c}{\\uldb d}{\\ulw e}{\\uld f}{\\ulth g}{\\ulwave h}",
            R"("a"[ul=single]"bc""d"[ul=double]"e"[ul=words]"f"[ul=dotted]"g"[ul=thick])"
            R"("h"[ul=wave])"},
        InlineCase{"{\\strike a}{\\striked1 b}{\\striked0 c}", R"("a"[strike]"b"[strike2]"c")"},
        InlineCase{"{\\super 2}{\\sub x}{\\up6 u}{\\dn4 d}{\\super\\nosupersub n}",
                   R"("2"[super]"x"[sub]"u"[up=6]"d"[up=-4]"n")"},
        InlineCase{"{\\v hidden}{\\caps c}{\\scaps s}", R"("hidden"[v]"c"[caps]"s"[scaps])"},
        InlineCase{"{\\fs40 big}{\\fs0 tiny}{\\fs99999 huge}",
                   R"("big"[fs=40]"tiny"[fs=1]"huge"[fs=3276])"},
        // Destinations: skipped, ignorable, read as text.
        InlineCase{"{\\info{\\title T}{\\author A}}{\\header H}{\\footer F}body", R"("body")"},
        InlineCase{"{\\*\\unknowndest {nested} skipped}kept", R"("kept")"},
        InlineCase{"{\\*\\fldinst stray}kept", R"("kept")"},
        InlineCase{"{\\*\\listtable{\\list\\listid1}}{\\listtext 1.\\tab}item",
                   R"("1."<tab>"item")"},
        InlineCase{"{\\upr{ansi}{\\*\\ud{unicode}}}", R"("unicode")"},
        InlineCase{"{\\*\\bkmkstart here}x{\\*\\bkmkend here}", R"(<bookmark here>"x")"},
        // \bin data in a skipped destination may hold braces.
        InlineCase{"{\\*\\objdata \\bin3 }}}}after", R"("after")"}));

// Text is scanned many bytes at a time; a byte that ends a stretch of text must be seen at
// whatever position of a block it falls.
TEST(ReaderText, EveryByteThatEndsATextStretchIsSeenWhereverItFalls) {
  // Pairs a byte or construct that interrupts plain text with the UTF-8 it must leave in the
  // result; an empty text means it vanishes.
  struct Case {
    const char* special;
    const char* text;  // what it reads as
  };
  // The raw byte E9 and its escaped form \'e9 must both give the two bytes C3 A9. A raw tab
  // survives as a tab, while the line feed and the other control bytes here leave nothing.
  const Case cases[] = {
      {"\\b ", ""},         {"{\\i y}", "y"}, {"\t", "\t"},         {"\x7F", ""},
      {"\x01", ""},         {"\n", ""},       {"\xE9", "\xC3\xA9"},  // code page 1252
      {"\\'e9", "\xC3\xA9"}};
  for (const Case& c : cases) {
    // Forty consecutive offsets put the special byte at every position of any block of up to 40
    // bytes, wherever the header before it happens to end.
    for (std::size_t offset = 0; offset < 40; ++offset) {
      // Parentheses matter here: braces would make a string of two characters instead of `offset`
      // copies of the letter.
      const std::string before(offset, 'a');
      // The letters after the special byte show that reading resumes at the right place; a scanner
      // that skipped or repeated a byte would change them.
      const Document document = ReadOk(InDocument(before + c.special + "zz"));
      // The newline at the end comes from PlainText, which ends the paragraph with one although
      // the body has no \par.
      EXPECT_EQ(PlainText(document), before + c.text + "zz\n")
          << "special " << ::testing::PrintToString(c.special) << " after " << offset;
    }
  }
}

struct FormatCase {
  const char* body;
  const char* format;  // DescribeFormat of the first paragraph
};

class ParagraphFormats : public ::testing::TestWithParam<FormatCase> {};

// Checks the properties the paragraph had when it ended, so a group that closes before \par takes
// its \qc with it and the format is plain again.
TEST_P(ParagraphFormats, GiveTheExpectedProperties) {
  // The colour table gives the border and shading rows something to refer to: entry 0 is the empty
  // automatic one and entry 1 is red. That is why \cbpat1 prints as 1 and \cfpat0 as -1.
  const std::string input =
      "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}" + std::string(GetParam().body) + "}";
  const Document document = ReadOk(input);
  EXPECT_EQ(DescribeFormat(ParagraphAt(document, 0).format), GetParam().format) << GetParam().body;
}

// In the tab row, \tqr and \tldot apply to the next \tx alone: 5000 is right-aligned with dots,
// 1000 falls back to a plain left tab. Stops keep the order in which they are written and are not
// sorted by position. In the \box row one \brdrdb reaches all four sides, each with style 3, width
// 0 and no colour.
INSTANTIATE_TEST_SUITE_P(
    Paragraphs, ParagraphFormats,
    ::testing::Values(FormatCase{"\\qc x\\par", "qc"}, FormatCase{"\\qr x\\par", "qr"},
                      FormatCase{"\\qj x\\par", "qj"},
                      // Distributed: the last line justified too.
                      FormatCase{"\\qd x\\par", "qd"}, FormatCase{"\\qt x\\par", "qd"},
                      FormatCase{"\\rtlpar\\qr x\\par", "qr rtlpar"},
                      FormatCase{"\\rtlpar\\ltrpar x\\par", ""},
                      FormatCase{"\\rtlpar\\pard x\\par", ""},
                      FormatCase{"\\li720\\ri360\\fi-360 x\\par", "li=720 ri=360 fi=-360"},
                      FormatCase{"\\sb120\\sa240\\sl-300 x\\par", "sb=120 sa=240 sl=-300"},
                      FormatCase{"\\sl360\\slmult1 x\\par", "sl=360x"},
                      FormatCase{"\\keep\\keepn\\pagebb x\\par", "keep keepn pagebb"},
                      FormatCase{"\\tqr\\tldot\\tx5000\\tx1000\\tqc\\tx3000\\tb2000 x\\par",
                                 "tabs=r.5000,l1000,c3000,b2000"},
                      FormatCase{"\\brdrb\\brdrs\\brdrw15\\brdrcf1 x\\par", "brdrb=1/15/1"},
                      FormatCase{"\\box\\brdrdb x\\par",
                                 "brdrt=3/0/-1 brdrl=3/0/-1 brdrb=3/0/-1 brdrr=3/0/-1"},
                      FormatCase{"\\shading2000\\cbpat1\\cfpat0 x\\par", "shading=2000/1/-1"},
                      // \pard resets; properties inside a group end with it.
                      FormatCase{"\\qc\\li100\\pard x\\par", ""}, FormatCase{"{\\qc a}b\\par", ""},
                      // Text after the last \par is a paragraph of its own.
                      FormatCase{"\\qr trailing", "qr"}));

TEST(ReaderTables, FontTableGivesNamesFamiliesAndTheDefaultFont) {
  // The first two entries are groups and the third is written without one; both forms must be
  // read. The nested \panose and \falt groups must not end up in the font's name.
  const Document document = ReadOk(
      "{\\rtf1\\ansi\\deff7{\\fonttbl{\\f3\\froman\\fcharset0\\fprq2 Times New Roman;}"
      "{\\f7\\fswiss\\fcharset204{\\*\\panose 020b0604}Arial{\\*\\falt Helvetica};}"
      "\\f9\\fmodern Courier;}"
      "plain {\\f3 roman}{\\f42 unknown}}");
  ASSERT_EQ(document.fonts.size(), 3u);
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(document.fonts[0], (Font{"Times New Roman", FontFamily::Roman, 0, 2}));
  EXPECT_EQ(document.fonts[1], (Font{"Arial", FontFamily::Swiss, 204, 0}));
  EXPECT_EQ(document.fonts[2], (Font{"Courier", FontFamily::Modern, 0, 0}));
  // Fonts are renumbered by their position in the table: \f3 becomes 0, \f7 becomes 1 and \f9
  // becomes 2. \deff7 stands before the table, so its number can be resolved only once the table
  // is known.
  EXPECT_EQ(document.defaultFont, 1);
  // Text in the default font and in an unknown font both carry the default font.
  EXPECT_EQ(DescribeInlines(ParagraphAt(document, 0)),
            R"("plain "[f=1]"roman"[f=0]"unknown"[f=1])");
}

TEST(ReaderTables, ColorReferencesToTheAutomaticEntryOrNoEntryAreAutomatic) {
  // The table's first entry is empty, just a semicolon, which makes it the automatic colour. \cf9
  // points past the three entries.
  const Document document = ReadOk(
      "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue300;}"
      "{\\cf1 red}{\\cf2 blue}{\\cf0 auto}{\\cf9 none}{\\highlight1 marked}}");
  // Unlike fonts, colours need no renumbering, so \cf1 and \cf2 are expected below with the same
  // numbers. Both \cf0 and \cf9 end as automatic, which leaves their runs with equal formatting,
  // and they merge into "autonone".
  ASSERT_EQ(document.colors.size(), 3u);
  EXPECT_TRUE(document.colors[0].automatic);
  EXPECT_EQ(document.colors[1], (Color{255, 0, 0, false}));
  EXPECT_EQ(document.colors[2], (Color{0, 0, 255, false}));  // components are clamped
  EXPECT_EQ(DescribeInlines(ParagraphAt(document, 0)),
            R"("red"[cf=1]"blue"[cf=2]"autonone""marked"[bg=1])");
}

TEST(ReaderTables, StylesheetKeepsDefinitionsAndResolvesReferences) {
  const Document document = ReadOk(
      "{\\rtf1\\ansi{\\stylesheet{\\s0\\fs20 Normal;}"
      "{\\s2\\qc\\b\\sbasedon0\\snext0 Heading;}{\\*\\cs10\\i\\sbasedon222 Emphasis;}}"
      "\\pard\\s2\\qc\\b Title\\par \\pard\\plain\\s0 {\\cs10\\i word}\\par}");
  // The size must be right before the elements are used by index, so this is an ASSERT that stops
  // the test.
  ASSERT_EQ(document.styles.size(), 3u);
  // Style numbers turn into positions: \s0 is 0, \s2 is 1 and \cs10 is 2. \sbasedon, \snext and
  // the references in the text go through the same mapping, hence the style 1 and cs=2 expected
  // below.
  const Style& heading = document.styles[1];
  EXPECT_EQ(heading.name, "Heading");
  EXPECT_EQ(heading.kind, StyleKind::Paragraph);
  EXPECT_EQ(heading.paragraphFormat.alignment, Alignment::Center);
  EXPECT_TRUE(heading.charFormat.bold);
  EXPECT_EQ(heading.basedOn, 0);
  EXPECT_EQ(heading.next, 0);
  EXPECT_EQ(document.styles[2].kind, StyleKind::Character);
  EXPECT_EQ(document.styles[2].basedOn, -1);  // 222 names no style
  EXPECT_EQ(document.styles[0].charFormat.size, 20);
  EXPECT_EQ(ParagraphAt(document, 0).format.style, 1);
  EXPECT_EQ(DescribeInlines(ParagraphAt(document, 1)), R"("word"[i,cs=2])");
}

TEST(ReaderTables, PageSetupAndSectionBreaks) {
  const Document document = ReadOk(
      "{\\rtf1\\ansi\\paperw11906\\paperh16838\\margl1000\\margr1100\\margt1200\\margb1300"
      "\\sectd\\sbknone one\\sect\\sectd two\\sect}");
  // The margins are listed as left, right, top, bottom, in the order the input gives them.
  EXPECT_EQ(document.page, (PageSetup{11906, 16838, 1000, 1100, 1200, 1300}));
  // The blocks are paragraph, break, paragraph, break: \sect ends the open paragraph without a
  // \par. A break takes its kind from the section it closes, so the first has \sbknone, and \sectd
  // then resets the second to a page break.
  ASSERT_EQ(document.blocks.size(), 4u);
  EXPECT_EQ(std::get<SectionBreak>(document.blocks[1]).kind, SectionBreakKind::None);
  EXPECT_EQ(std::get<SectionBreak>(document.blocks[3]).kind, SectionBreakKind::Page);
}

TEST(ReaderParagraphs, EveryParEndsOneParagraphAndTheMarkKeepsItsFormatting) {
  const Document document = ReadOk(InDocument("one\\par\\par{\\fs40\\par}"));
  // The last \par leaves no empty fourth paragraph behind it, although the group and the document
  // still have to close.
  ASSERT_EQ(document.blocks.size(), 3u);
  EXPECT_EQ(PlainText(document), "one\n\n\n");
  // The third paragraph has no text to carry a size; its mark takes the 40 in force inside the
  // group where \par stands.
  EXPECT_EQ(ParagraphAt(document, 2).markFormat.size, 40);
}

}  // namespace
}  // namespace rtf::testing
