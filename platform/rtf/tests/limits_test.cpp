// Damaged and hostile input: every case ends in an error or a recovered document, and the
// limits hold without reading or allocating beyond the input.
#include <gtest/gtest.h>

#include "read_helpers.h"

namespace rtf::testing {
namespace {

TEST(Limits, InputThatIsNotRtfIsAnError) {
  // A header cut short, as in the last input, gives the same error as text that is no RTF at all;
  // only IsCutRtfHeader tells the two apart.
  for (const char* input : {"", "hello", "{\\rtx1 a}", "  {\\rt"}) {
    const ReadResult result = Read(input);
    EXPECT_FALSE(result.ok()) << input;
    ASSERT_TRUE(result.error.has_value());
    EXPECT_NE(result.error->message.find("not an RTF document"), std::string::npos);
  }
  EXPECT_TRUE(Read("\xEF\xBB\xBF\r\n {\\rtf1 a}").ok());  // a byte-order mark and blanks first
}

TEST(Limits, TheStartOfAnRtfDocumentIsFoundAfterBlanksAndAByteOrderMark) {
  struct Case {
    std::string_view input;
    std::optional<std::size_t> start;
    bool cutHeader;
  };
  // The start counts every byte skipped: three of the byte-order mark and four blanks and line
  // ends make 7. A cut header has no start, so nullopt goes with true. It takes at least a brace
  // and a backslash to count as cut, and "{\rtx1" is not cut because it departs from the header
  // instead of ending within it.
  const Case cases[] = {
      {"{\\rtf1 a}", 0, false},
      {"\xEF\xBB\xBF{\\rtf1 a}", 3, false},
      {"\xEF\xBB\xBF \t\r\n{\\rtf1 a}", 7, false},
      {"\r\n\f{\\rtf", 3, false},
      {"plain text", std::nullopt, false},
      {"\xEF\xBB\xBFplain", std::nullopt, false},
      {"{", std::nullopt, false},  // one brace may well be someone's text
      {"{\\", std::nullopt, true},
      {"\xEF\xBB\xBF {\\rt", std::nullopt, true},
      {"{\\rtx1", std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindRtfStart(c.input), c.start) << c.input;
    EXPECT_EQ(IsCutRtfHeader(c.input), c.cutHeader) << c.input;
  }
}

TEST(Limits, DeepNestingIsAnErrorAtTheLimit) {
  const std::string input = "{\\rtf1" + std::string(1'000'000, '{');
  const ReadResult result = Read(input);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error->message.find("nested deeper than 512"), std::string::npos);
  // The document's own group is the first, and the run of braces begins at offset 6 with the
  // second. The 513th group is therefore opened 511 bytes further on, and the error points at its
  // brace.
  EXPECT_EQ(result.error->offset, 6u + 511u);

  // The limit is inclusive and counts the document's group: three nested groups inside it make
  // four and fail, two make three and pass.
  ReadLimits shallow;
  shallow.maxGroupDepth = 3;
  EXPECT_FALSE(Read("{\\rtf1{{{x}}}}", shallow).ok());
  EXPECT_TRUE(Read("{\\rtf1{{x}}}", shallow).ok());
}

// Groups within a skipped destination do not count towards the depth limit. The "b" in the result
// shows that the skip ends at the matching brace, so the text after it is read as usual.
TEST(Limits, DeepNestingInsideASkippedDestinationIsOnlySkipped) {
  const std::string input =
      "{\\rtf1 a{\\*\\unknown" + std::string(100'000, '{') + std::string(100'000, '}') + "}b}";
  const ReadResult result = Read(input);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(PlainText(*result.document), "ab\n");
}

// Damage that ends reading keeps the sound text before it, with a warning at its offset.
TEST(Limits, DamageThatEndsReadingKeepsTheTextBeforeIt) {
  struct Case {
    std::string input;
    std::size_t offset;
    const char* warning;
  };
  // 600 braces exceed the limit wherever the run begins. Every earlier brace stands alone, so
  // searching for two in a row below finds the start of the run.
  const std::string deep = "{\\rtf1 Kept\\par{\\b bold " + std::string(600, '{') + "lost}";
  // For \bin the offset is that of its backslash: in the first case 24 bytes of text and
  // formatting, the brace and \pict come before it, which makes 30. The third case sits in a
  // skipped destination, where the length is still checked. In the second, the \par just before
  // the damage must not add an empty last paragraph.
  const Case cases[] = {
      {"{\\rtf1 Kept\\par{\\b bold {\\pict\\bin999999999 ab}}", 30, "\\bin announces"},
      {"{\\rtf1 Kept\\par{\\b bold }\\par{\\pict\\bin99 ab", 35, "\\bin announces"},
      {"{\\rtf1 Kept\\par{\\b bold {\\*\\x\\bin2147483647 a}}", 29, "\\bin announces"},
      // The group that would be the 513th: two are open when the run of braces begins.
      {deep, deep.find("{{") + 510, "nested deeper than 512"},
  };
  for (const Case& c : cases) {
    const ReadResult result = Read(c.input);
    ASSERT_TRUE(result.ok()) << c.input.substr(0, 40) << ": " << result.error->message;
    EXPECT_EQ(PlainText(*result.document), "Kept\nbold \n") << c.input.substr(0, 40);
    ASSERT_FALSE(result.warnings.empty());
    // Reading stops at the damage, so its warning has to be the last one, whatever was reported
    // earlier.
    const Diagnostic& last = result.warnings.back();
    EXPECT_NE(last.message.find(c.warning), std::string::npos) << last.message;
    EXPECT_NE(last.message.find("the rest of the document is ignored"), std::string::npos);
    EXPECT_EQ(last.offset, c.offset) << last.message;
  }
}

// With nothing read before it, the same damage leaves nothing worth keeping.
TEST(Limits, BinLengthBeyondTheInputIsAnError) {
  // The last length has twenty digits, too many for a 64-bit integer; it must still count as
  // beyond the input and not wrap round to a small or negative number.
  for (const char* input :
       {"{\\rtf1{\\pict\\bin999999999 ab}}", "{\\rtf1{\\*\\x\\bin2147483647 a}}",
        "{\\rtf1\\bin99999999999999999999 a}"}) {
    const ReadResult result = Read(input);
    ASSERT_FALSE(result.ok()) << input;
    EXPECT_NE(result.error->message.find("\\bin"), std::string::npos) << result.error->message;
  }
  // A negative length does not end reading: it is reported, no bytes are skipped, and the "b"
  // after it is still text.
  const ReadResult negative = Read("{\\rtf1 a\\bin-5 b}");
  ASSERT_TRUE(negative.ok());
  EXPECT_EQ(PlainText(*negative.document), "ab\n");
  EXPECT_TRUE(HasWarningContaining(negative, "negative length"));
}

// The limit is inclusive and counts decoded bytes, not hex digits: eight digits are four bytes and
// pass, ten are five and fail. Binary data is held to the same limit.
TEST(Limits, APictureAboveTheLimitIsAnError) {
  ReadLimits small;
  small.maxPictureBytes = 4;
  EXPECT_TRUE(Read("{\\rtf1{\\pict 01020304}}", small).ok());
  const ReadResult hex = Read("{\\rtf1{\\pict 0102030405}}", small);
  ASSERT_FALSE(hex.ok());
  EXPECT_NE(hex.error->message.find("picture"), std::string::npos);
  EXPECT_FALSE(Read("{\\rtf1{\\pict\\bin5 12345}}", small).ok());
}

TEST(Limits, OversizedWordsAndParametersAreIgnoredOrClamped) {
  // The overlong word is dropped together with the space that delimits it, so "a" and "b" join
  // into one run. The \par stands inside the last group so that its \li is still in force when the
  // paragraph ends.
  const ReadResult result = Read("{\\rtf1 a\\" + std::string(40, 'x') +
                                 " b{\\fs99999999999999 c}{\\li-99999999999 d\\par}}");
  ASSERT_TRUE(result.ok());
  const Document& document = *result.document;
  EXPECT_EQ(DescribeInlines(ParagraphAt(document, 0)), R"("ab""c"[fs=3276]"d")");
  // Lengths are kept within 2^22 twips, so layout arithmetic cannot overflow.
  EXPECT_EQ(ParagraphAt(document, 0).format.leftIndent, -(1 << 22));
  EXPECT_TRUE(HasWarningContaining(result, "longer than 32 letters"));
  EXPECT_TRUE(HasWarningContaining(result, "parameter of \\fs is out of range"));
  EXPECT_TRUE(HasWarningContaining(result, "parameter of \\li is out of range"));
}

TEST(Limits, UnbalancedBracesAreRecovered) {
  // Three groups are open when the input ends: the document, the bold text and the footnote. All
  // are closed as if their braces were there, and the "#" goes to the footnote as its mark instead
  // of staying in the text.
  const ReadResult open = Read("{\\rtf1 a{\\b b#{\\footnote # c");
  ASSERT_TRUE(open.ok());
  EXPECT_EQ(PlainText(*open.document), "ab\n");
  EXPECT_EQ(FootnoteText(open.document->footnotes.at(0)), "c");
  EXPECT_TRUE(HasWarningContaining(open, "before all its groups are closed"));

  // The second closing brace after "a" ends the document, so "b" and the last brace lie beyond it
  // and are left out of the text.
  const ReadResult extra = Read("{\\rtf1 {a}}b}");
  ASSERT_TRUE(extra.ok());
  EXPECT_EQ(PlainText(*extra.document), "a\n");
  EXPECT_TRUE(HasWarningContaining(extra, "after the end of the document"));

  const ReadResult backslash = Read("{\\rtf1 a\\");
  ASSERT_TRUE(backslash.ok());
  EXPECT_TRUE(HasWarningContaining(backslash, "lone backslash"));
}

TEST(Limits, DestinationsInTheDocumentsOwnGroupAreIgnored) {
  // A destination normally takes in the rest of its group. Here that group is the whole document,
  // and obeying the word would lose all its text, so the word is dropped and reading goes on.
  for (const char* input : {"{\\rtf1\\field a{b}}", "{\\rtf1\\footnote a{b}}",
                            "{\\rtf1\\*\\unknown a{b}}", "{\\rtf1\\info a{b}}"}) {
    const ReadResult result = Read(input);
    ASSERT_TRUE(result.ok()) << input;
    EXPECT_EQ(PlainText(*result.document), "ab\n") << input;
    EXPECT_TRUE(HasWarningContaining(result, "outside any group")) << input;
  }
}

TEST(Limits, TabStopsPerParagraphAreCapped) {
  std::string body;
  // The positions, 10 to 1000, all differ, so the count of 64 comes from the limit and not from
  // merging equal stops.
  for (int i = 1; i <= 100; ++i) body += "\\tx" + std::to_string(i * 10);
  const ReadResult result = Read(InDocument(body + " x\\par"));
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(ParagraphAt(*result.document, 0).format.tabs.size(), 64u);
  EXPECT_TRUE(HasWarningContaining(result, "tab stops beyond the limit"));
}

TEST(Limits, WarningsBeyondTheCapAreCounted) {
  std::string body;
  // Each word has 33 letters, one more than allowed, and so gives one warning: of the 150, 100 are
  // kept and 50 only counted.
  for (int i = 0; i < 150; ++i) body += "\\" + std::string(33, 'q') + " ";
  const ReadResult result = Read(InDocument(body));
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.warnings.size(), 100u);
  EXPECT_EQ(result.suppressedWarnings, 50u);
}

// Bytes that are damage rather than text: each leaves a warning and nothing in the text.
TEST(Limits, DamagedBytesAreDroppedWithAWarning) {
  struct Case {
    // A std::string, because one case holds NUL bytes, at which a C string would end; that case
    // gives its length of 5 explicitly for the same reason.
    std::string body;
    const char* text;
    const char* warning;
  };
  const Case cases[] = {
      {"a\\'zzb", "ab", "without two hexadecimal digits"},
      {"a\\'4zb", "ab", "without two hexadecimal digits"},
      {"a\\'z}b", "ab", "without two hexadecimal digits"},  // a brace is structure, kept
      {"a\\'", "a", "without two hexadecimal digits"},
      {std::string("a\0b\0c", 5), "abc", "NUL bytes"},
  };
  for (const Case& c : cases) {
    // The extra group gives the brace in "a\'z}b" something to close: it ends the inner group, and
    // "b" is then read in the document's group. Were the brace taken as the second digit, the
    // nesting would be off.
    const ReadResult result = Read("{\\rtf1{" + c.body + "}}");
    ASSERT_TRUE(result.ok()) << c.body;
    EXPECT_EQ(PlainText(*result.document), std::string(c.text) + "\n") << c.body;
    EXPECT_TRUE(HasWarningContaining(result, c.warning)) << c.body;
  }
}

TEST(Limits, InputAboveTheSizeLimitIsRefused) {
  ReadLimits tiny;
  // The input is 14 bytes long and has a sound header, yet it is refused as a whole instead of
  // being read up to the limit.
  tiny.maxInputBytes = 8;
  EXPECT_FALSE(Read("{\\rtf1 abcdef}", tiny).ok());
}

}  // namespace
}  // namespace rtf::testing
