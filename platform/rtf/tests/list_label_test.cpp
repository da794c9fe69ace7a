// List items' written-out bullets and numbers, in the ways LibreOffice, AbiWord and pandoc write
// them: each label shown once, as its writer meant it.
#include <gtest/gtest.h>

#include "read_helpers.h"

namespace rtf::testing {
namespace {

constexpr const char* kFonts =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}{\\f2\\fcharset2 "
    "Wingdings;}}";

struct LabelCase {
  const char* writer;
  const char* body;  // one list paragraph
  const char* text;  // its plain text
};

class ListLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ListLabel, IsShownOnceAsWritten) {
  const Document document = ReadOk(std::string(kFonts) + GetParam().body + "}");
  EXPECT_EQ(PlainText(ParagraphAt(document, 0)), GetParam().text)
      << GetParam().writer << ": " << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, ListLabel,
    ::testing::Values(
        // LibreOffice: a blank before the label's text, bullets and numbers as Unicode.
        LabelCase{"LibreOffice bullet",
                  "\\pard\\plain{\\listtext\\pard\\plain  \\u8226\\'95\\tab}\\ilvl0\\ls1 "
                  "\\li720\\fi-480{\\loch first}\\par",
                  "•\tfirst"},
        LabelCase{"LibreOffice dash", "{\\listtext\\pard\\plain  \\u8211\\'96\\tab}\\ls2 dash\\par",
                  "–\tdash"},
        LabelCase{"LibreOffice outline number",
                  "{\\listtext\\pard\\plain  1.1.\\tab}\\ilvl1\\ls3 Sub\\par", "1.1.\tSub"},
        // An outline-numbered heading whose level shows no number: no label at all.
        LabelCase{"LibreOffice unnumbered heading",
                  "\\s1{\\listtext\\pard\\plain \\tab}\\ilvl0\\ls4 Heading\\par", "Heading"},
        // The old and the new form of one label, for readers of either.
        LabelCase{"both forms",
                  "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}"
                  "{\\listtext\\f1\\'b7\\tab}Item\\par",
                  "•\tItem"},
        LabelCase{"Symbol bullet", "{\\listtext\\pard\\plain\\f1 \\'b7\\tab}\\ls5 Item\\par",
                  "•\tItem"},
        LabelCase{"Wingdings square", "{\\listtext\\f2\\'a7\\tab}\\ls6 Item\\par", "▪\tItem"},
        LabelCase{"private-use bullet", "{\\listtext\\u-3913?\\tab}\\ls7 Item\\par", "•\tItem"},
        // AbiWord: a \pard inside the label, its definition in \*\pn, the label's tab raw.
        LabelCase{"AbiWord bullet",
                  "{\\listtext\\pard\\fi-480\\li720\\sb36\\sa36\\bullet \t}\\pard\\plain{\\ltrpar"
                  "\\ql\\fi-480\\li720{\\*\\pn\\pnql\\pnstart0\\pnlvlblt{\\pntxtb\\bullet}}\\ls10"
                  "\\ilvl0{\\f0 first item}{\\f0 \\par}}",
                  "•\tfirst item"},
        LabelCase{"AbiWord number",
                  "{\\listtext\\pard\\fi-480\\li720 1.\t}\\pard\\plain{\\ltrpar\\fi-480\\li720"
                  "{\\*\\pn\\pnql\\pnstart1\\pnlvlbody\\pndec{\\pntxta .}}\\ls11\\ilvl0{\\f0 one}"
                  "{\\f0 \\par}}",
                  "1.\tone"},
        // pandoc writes labels as plain text.
        LabelCase{"pandoc bullet",
                  "{\\pard \\ql \\f0 \\sa0 \\li360 \\fi-360 \\bullet \\tx360\\tab first item\\par}",
                  "•\tfirst item"},
        LabelCase{"pandoc number", "{\\pard \\ql \\f0 \\li360 \\fi-360 1.\\tx360\\tab one\\par}",
                  "1.\tone"}));

TEST(ListLabels, EachParagraphHasItsOwnLabel) {
  const Document document =
      ReadOk(std::string(kFonts) + "{\\listtext 1.\\tab}a\\par{\\listtext 2.\\tab}b\\par}");
  EXPECT_EQ(PlainText(document), "1.\ta\n2.\tb\n");
}

TEST(ListLabels, SymbolFontTextOutsideALabelIsLeftAlone) {
  const Document document = ReadOk(std::string(kFonts) + "{\\f1 \\'b7}\\par}");
  EXPECT_EQ(PlainText(document), "·\n");
}

}  // namespace
}  // namespace rtf::testing
