// Code pages, \u escapes with their \uc fallbacks, and what text becomes in UTF-8.
#include <gtest/gtest.h>

#include "codepages.h"
#include "read_helpers.h"

namespace rtf::testing {
namespace {

struct TextCase {
  const char* header;  // control words right after {\rtf1
  const char* body;
  const char* text;  // the document's plain text, UTF-8
};

void ExpectDecoded(const TextCase& c) {
  const std::string header = c.header;
  const std::string input = "{\\rtf1" + header + (header.ends_with('}') ? "" : " ") + c.body + "}";
  const ReadResult result = Read(input);
  ASSERT_TRUE(result.ok()) << result.error->message;
  EXPECT_EQ(PlainText(*result.document), std::string(c.text) + "\n") << c.header << " " << c.body;
  EXPECT_TRUE(result.warnings.empty()) << result.warnings.front().message;
}

class DecodedText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DecodedText, IsUtf8) { ExpectDecoded(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    CodePages, DecodedText,
    ::testing::Values(
        TextCase{"\\ansi\\ansicpg1252", "\\'80\\'e9\\'9f\\'a0", "€éŸ\u00A0"},
        TextCase{"\\ansi", "caf\xe9 raw", "café raw"},
        TextCase{"\\ansi\\ansicpg1250", "\\'8a\\'9a\\'e8\\'b9", "Šščą"},
        TextCase{"\\ansi\\ansicpg1251", "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\'b8", "Привет ё"},
        TextCase{"\\pc", "\\'82\\'b0\\'e1\\'9b", "é░ß¢"},
        TextCase{"\\pca", "\\'82\\'d0\\'9b", "éðø"}, TextCase{"\\mac", "\\'8e\\'a5", "é•"},
        TextCase{"\\ansi\\ansicpg1253", "\\'e1\\'e2", "αβ"},
        TextCase{"\\ansi\\ansicpg65001", "\\'c3\\'a9\\'e2\\'82\\'ac", "é€"},
        TextCase{"\\ansi\\ansicpg65001", "caf\xc3\xa9 raw", "café raw"},
        // Malformed UTF-8 becomes U+FFFD instead of passing through.
        TextCase{"\\ansi\\ansicpg65001", "\\'c3x\\'ff", "\uFFFDx\uFFFD"},
        // Control characters never reach the text, whichever way they are written.
        TextCase{"\\ansi", "\\'00\\'09\\'1fa", "a"},
        TextCase{"\\ansi\\ansicpg65001", "\\'00\\'c2\\'85a", "\u2026a"},
        // A font's charset decides its \'xx bytes; other text follows the document.
        TextCase{"\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}"
                 "{\\f2\\cpg1250 C;}}",
                 "{\\f1\\'cf}{\\f2\\'8a}\\'cf", "ПŠÏ"}));

INSTANTIATE_TEST_SUITE_P(
    Unicode, DecodedText,
    ::testing::Values(
        TextCase{"\\ansi", "\\u8364?", "€"}, TextCase{"\\ansi", "\\uc0\\u8364 x", "€x"},
        TextCase{"\\ansi", "\\uc2\\u8364\\'80\\'80x", "€x"},
        TextCase{"\\ansi", "\\uc2\\u8364 ab", "€"},
        // A control word in the fallback counts as one character.
        TextCase{"\\ansi", "\\u8364\\tab x", "€x"}, TextCase{"\\ansi", "\\u-3913?", "\uF0B7"},
        TextCase{"\\ansi", "\\u-10179?\\u-8704?", "\U0001F600"},
        TextCase{"\\ansi", "\\u55357?x", "\uFFFDx"}, TextCase{"\\ansi", "\\u56832?x", "\uFFFDx"},
        // The fallback count ends with the group; \uc is scoped like formatting.
        TextCase{"\\ansi", "{\\uc3\\u8364}abc", "€abc"},
        TextCase{"\\ansi", "{\\uc0 }\\u8364?", "€"},
        // Control characters are dropped; C1 codes are read as the 1252 bytes they stand for.
        TextCase{"\\ansi", "\\u0?\\u7?x", "x"}, TextCase{"\\ansi", "\\u150?", "\u2013"}));

// Every way a \u escape can stand for a character beyond U+FFFF, or fail to.
INSTANTIATE_TEST_SUITE_P(
    SurrogatePairs, DecodedText,
    ::testing::Values(
        // The fallback count changes between the halves, as one word processor writes emoji.
        TextCase{"\\ansi", "\\uc0 \\u55357\\uc1 \\u56832\\'3fx", "\U0001F600x"},
        TextCase{"\\ansi", "\\uc1\\u55357\\'3f\\uc0 \\u56832 x", "\U0001F600x"},
        TextCase{"\\ansi", "\\uc2\\u-10179??\\uc1\\u-8704?x", "\U0001F600x"},
        TextCase{"\\ansi", "\\uc0 \\u-10176\\uc1 \\u-9216?", "\U00020000"},
        // Written directly as one code point.
        TextCase{"\\ansi", "\\u128512?x", "\U0001F600x"},
        // A high half followed by anything but a low half, and a lone low half, are U+FFFD.
        TextCase{"\\ansi", "\\uc0 \\u55357 x", "\uFFFDx"},
        TextCase{"\\ansi", "\\uc0 \\u55357\\'41", "\uFFFDA"},
        TextCase{"\\ansi", "\\u55357?\\b x", "\uFFFDx"},
        TextCase{"\\ansi", "{\\u55357?}\\u56832?", "\uFFFD\uFFFD"},
        TextCase{"\\ansi", "\\u55357?\\u55357?\\u56832?", "\uFFFD\U0001F600"},
        TextCase{"\\ansi", "\\u-8704?\\u-10179?", "\uFFFD\uFFFD"},
        // Beyond the signed 16-bit form and beyond U+10FFFF.
        TextCase{"\\ansi", "\\u-32769?\\u1114112?x", "\uFFFD\uFFFDx"}));

TEST(CodePages, AnUnsupportedCodePageReadsAs1252WithAWarning) {
  const ReadResult result = Read("{\\rtf1\\ansi\\ansicpg1361 caf\\'e9}");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(PlainText(*result.document), "café\n");
  EXPECT_EQ(result.document->codePage, 1252);
  EXPECT_TRUE(HasWarningContaining(result, "code page 1361"));
}

TEST(CodePages, AFontInAnUnsupportedCodePageWarnsOnceWhenUsed) {
  const ReadResult result =
      Read("{\\rtf1\\ansi{\\fonttbl{\\f0\\cpg1361 Batang;}}\\f0 \\'82\\'a0\\'82}");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.warnings.size(), 1u);
  EXPECT_TRUE(HasWarningContaining(result, "code page 1361"));
}

// --- double-byte pages

bool HostConvertsDoubleBytePages() {
  for (int page : {932, 936, 949, 950}) {
    if (detail::DoubleByteTableOf(page) == nullptr) return false;
  }
  return true;
}

constexpr const char* kJapaneseFonts =
    "\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset128 Mincho;}}";

class DoubleByteText : public ::testing::TestWithParam<TextCase> {
 protected:
  void SetUp() override {
    if (!HostConvertsDoubleBytePages()) GTEST_SKIP() << "no double-byte converters on this host";
  }
};

TEST_P(DoubleByteText, IsUtf8) { ExpectDecoded(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Pages, DoubleByteText,
    ::testing::Values(
        TextCase{"\\ansi\\ansicpg932", "\\'82\\'a0\\'95\\'5c", "あ表"},
        // A pair split between an escape and a raw byte, raw pairs, and ASCII trail bytes,
        // escaped or not.
        TextCase{"\\ansi\\ansicpg932", "\\'82\xa0\x93\xfa", "あ日"},
        TextCase{"\\ansi\\ansicpg932", "\\'83@\\'95\\\\x", "ァ表x"},
        // Half-width katakana stand alone; ASCII keeps its meaning between pairs.
        TextCase{"\\ansi\\ansicpg932", "\\'b1a\\'82\\'a0b", "ｱaあb"},
        TextCase{"\\ansi\\ansicpg936", "\\'c4\\'e3\\'ba\\'c3", "你好"},
        TextCase{"\\ansi\\ansicpg949", "\\'c7\\'d1", "한"},
        TextCase{"\\ansi\\ansicpg950", "\\'a4\\'a4", "中"},
        // A lead byte cut off by a control word, and a pair the page does not assign.
        TextCase{"\\ansi\\ansicpg932", "\\'82\\b0 x", "\uFFFDx"},
        TextCase{"\\ansi\\ansicpg932", "\\'85\\'40x", "\uFFFD@x"},
        // A font's charset chooses the page for its text only; \uc2 skips a pair as fallback.
        TextCase{kJapaneseFonts, "{\\f1 \\'93\\'fa}\\'e9", "日é"},
        TextCase{kJapaneseFonts, "\\uc2\\u26085\\'93\\'fa!", "日!"}));

TEST(CodePages, ADoubleBytePageIsTheDocumentsAndNamesItsFonts) {
  if (!HostConvertsDoubleBytePages()) GTEST_SKIP() << "no double-byte converters on this host";
  const Document document = ReadOk(
      "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 \\'82\\'6c\\'82\\'72 "
      "\\'96\\'be\\'92\\'a9;}}"
      "\\f0 \\'93\\'fa}");
  EXPECT_EQ(document.codePage, 932);
  ASSERT_EQ(document.fonts.size(), 1u);
  EXPECT_EQ(document.fonts[0].name, "ＭＳ 明朝");
}

}  // namespace
}  // namespace rtf::testing
