/*
 * Checks the steps that turn topic text into index terms: splitting into words, folding, stemming,
 * reading typed values and building their sort keys. Most tests compare against small tables of
 * expected results. Where the code has a faster path, the test compares it with a plain one
 * instead: from_chars for numbers and reference::TypedValues for the search for values.
 */
#include "fulltext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <random>

#include "reference_index.h"

namespace titlefile {
namespace {

// Spans are byte offsets into the text with the end excluded, so each word is cut out with end -
// begin.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  for (const WordSpan& span : WordSpans(text)) {
    words.emplace_back(text.substr(span.begin, span.end - span.begin));
  }
  return words;
}

TEST(WordSpans, SplitsAtPunctuationAndKeepsLetters) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
  };
  // Some literals are broken after a hex escape because \x takes in every hex digit that follows:
  // "\x94b" would be read as one escape. Joining the pieces would change the text.
  const Case cases[] = {
      {"Hello, world!", {"Hello", "world"}},
      {"  don't  stop-gap 3.14 ", {"don", "t", "stop", "gap", "3", "14"}},
      {"Grüße aus Köln", {"Grüße", "aus", "Köln"}},
      {"a\xE2\x80\x94"
       "b",
       {"a", "b"}},                // em dash separates
      {"x\xC2\xA0y", {"x", "y"}},  // no-break space separates
      {"2\xC3\x97"
       "3\xC3\xB7"
       "4\xC3\x98",
       {"2", "3", "4\xC3\x98"}},  // signs separate, letters join
      {"bad\xFF"
       "byte",
       {"bad", "byte"}},  // invalid UTF-8 separates
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Words(c.text), c.words) << c.text;
}

TEST(FoldWord, FoldsCapitalsOfCommonScripts) {
  EXPECT_EQ(FoldWord("HeLLo"), "hello");
  EXPECT_EQ(FoldWord("ÄÖÜ"), "äöü");
  EXPECT_EQ(FoldWord("ŁÓDŹ"), "łódź");
  EXPECT_EQ(FoldWord("ΑΘΗΝΑ"), "αθηνα");
  EXPECT_EQ(FoldWord("МОСКВА"), "москва");
  EXPECT_EQ(FoldWord(std::string(300, 'A')).size(), kMaxTermBytes);
  // A cut never splits a character: 200 ASCII bytes then two-byte letters reach 255 mid-letter.
  std::string long_word(200, 'a');
  for (int i = 0; i < 40; ++i) long_word += "\xC3\x84";  // Ä
  const std::string folded = FoldWord(long_word);
  // 27 two-byte letters fit: 200 + 27 * 2 = 254. One more would reach 256, past the limit of 255,
  // so the last whole letter starts at 252.
  EXPECT_EQ(folded.size(), 254u);
  EXPECT_EQ(folded.substr(252), "\xC3\xA4");
}

TEST(StemWord, StripsCommonSuffixes) {
  // Stems need not be words, and related forms need not meet: "indexes" becomes "indexe" while
  // "indexing" becomes "index". "status" and "is" keep their final s.
  const std::pair<const char*, const char*> cases[] = {
      {"indexing", "index"}, {"indexes", "indexe"}, {"cities", "city"},   {"classes", "class"},
      {"walked", "walk"},    {"quickly", "quick"},  {"status", "status"}, {"is", "is"},
  };
  for (const auto& [word, stem] : cases) EXPECT_EQ(StemWord(word), stem) << word;
}

TEST(TypedValues, ParseOnlyWellFormedValues) {
  EXPECT_EQ(ParseNumber("1,234.5"), 1234.5);
  EXPECT_EQ(ParseNumber("-42"), -42);
  // A comma is accepted only as a separator of three-digit groups, so this is not read as 1234.
  EXPECT_EQ(ParseNumber("12,34"), std::nullopt);
  EXPECT_EQ(ParseNumber("1."), std::nullopt);
  // A date becomes the number year * 10000 + month * 100 + day, which makes later dates larger.
  EXPECT_EQ(ParseDate("2024-02-29"), 20240229);
  EXPECT_EQ(ParseDate("2/29/2023"), std::nullopt);  // not a leap year
  EXPECT_EQ(ParseDate("31.12.1999"), 19991231);
  EXPECT_EQ(ParseDate("2024-13-01"), std::nullopt);
  // Times are seconds since midnight: 13:05 is 46800 + 300 = 47100. In the 12-hour form 12am is
  // hour 0.
  EXPECT_EQ(ParseTime("13:05"), 13 * 3600 + 5 * 60);
  EXPECT_EQ(ParseTime("12:00am"), 0);
  EXPECT_EQ(ParseTime("1:05:30pm"), 13 * 3600 + 5 * 60 + 30);
  EXPECT_EQ(ParseTime("24:00"), std::nullopt);
  // Years BC are negative. A bare year is no epoch value, since the era has to be written.
  EXPECT_EQ(ParseEpoch("300 BC"), -300);
  EXPECT_EQ(ParseEpoch("1066AD"), 1066);
  EXPECT_EQ(ParseEpoch("1066"), std::nullopt);
}

TEST(TypedValues, NumbersKeepTheirLengthLimit) {
  // At most 64 characters once the group commas are gone, sign and point included.
  EXPECT_TRUE(ParseNumber(std::string(64, '1')));
  EXPECT_EQ(ParseNumber(std::string(65, '1')), std::nullopt);
  // The sign uses up one of the 64 characters, so 63 digits are the most that may follow it.
  EXPECT_TRUE(ParseNumber("-" + std::string(63, '2')));
  EXPECT_EQ(ParseNumber("+" + std::string(64, '2')), std::nullopt);
  // 31 digits, the point and 32 digits make exactly 64.
  EXPECT_TRUE(ParseNumber(std::string(31, '3') + "." + std::string(32, '4')));
  EXPECT_EQ(ParseNumber(std::string(31, '3') + "." + std::string(33, '4')), std::nullopt);
  EXPECT_EQ(ParseNumber("1,234,567"), 1234567);
  EXPECT_EQ(ParseNumber("-1,234.25"), -1234.25);
}

// Short numbers are read without from_chars; they must round exactly as it does.
TEST(TypedValues, NumbersRoundAsFromCharsRoundsThem) {
  // The fixed seed gives the same numbers on every run, so a failure can be repeated.
  std::mt19937_64 random(20240131);
  const auto digits = [&](std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += static_cast<char>('0' + random() % 10);
    return out;
  };
  for (int n = 0; n < 20000; ++n) {
    // One to 17 digits before the point and up to 17 after it give as many as 34, more than a
    // double can hold exactly, so rounding matters.
    const std::size_t intDigits = 1 + random() % 17;
    const std::size_t fractionDigits = random() % 18;
    std::string text = (random() % 3 == 0 ? "-" : "") + digits(intDigits);
    if (fractionDigits > 0) text += "." + digits(fractionDigits);
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const std::optional<double> value = ParseNumber(text);
    ASSERT_TRUE(value) << text;
    // Compares bits because == treats 0.0 and -0.0 as equal and would miss a lost sign, as in
    // "-0".
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(expected)) << text;
  }
}

TEST(TypedTermKey, KeepsItsTextForm) {
  // The keys are stored in titles: their bytes must not change.
  EXPECT_EQ(TypedTermKey(0x1A, 1.0),
            "\x01"
            "1A:BFF0000000000000");
  // Only the low byte of the type is kept, so 0x1FF gives FF. Negative values have all bits
  // inverted, C000000000000000 to 3FFFFFFFFFFFFFFF, so that larger magnitudes sort lower.
  EXPECT_EQ(TypedTermKey(0x1FF, -2.0),
            "\x01"
            "FF:3FFFFFFFFFFFFFFF");
  // Negative zero gets the key of plain zero; inverting its bits would give 7FFFFFFFFFFFFFFF and
  // split equal values into two terms.
  EXPECT_EQ(TypedTermKey(3, -0.0),
            "\x01"
            "03:8000000000000000");
  // Starts with longer text to show that none of the old content is left behind the key.
  std::string reused = "longer than any key the function writes";
  TypedTermKeyInto(2, 20240131, reused);
  EXPECT_EQ(reused, TypedTermKey(2, 20240131));
}

TEST(TypedTermKey, SortsAsTheValuesDo) {
  // The values ascend, so comparing neighbours is enough to prove the whole order.
  const double values[] = {-1e9, -2.5, -1, 0, 0.5, 1, 2, 10, 1e12};
  for (std::size_t i = 1; i < std::size(values); ++i) {
    EXPECT_LT(TypedTermKey(1, values[i - 1]), TypedTermKey(1, values[i])) << values[i];
  }
  EXPECT_EQ(TypedTermKey(1, -0.0), TypedTermKey(1, 0.0));
  EXPECT_NE(TypedTermKey(1, 5), TypedTermKey(2, 5));
  EXPECT_TRUE(IsTypedTermKey(TypedTermKey(1, 5)));
  EXPECT_FALSE(IsTypedTermKey(WordTermKey("five", false)));
}

TEST(FindTypedValues, NamesTheFirstWordOfEachValue) {
  const std::string text = "On 2024-01-31 at 9:30pm, 1,500 people (300 BC).";
  const std::vector<DataTypeBreaker> breakers = {{1, BreakerKind::Number},
                                                 {2, BreakerKind::Date},
                                                 {3, BreakerKind::Time},
                                                 {4, BreakerKind::Epoch}};
  const auto words = WordSpans(text);
  const auto values = FindTypedValues(text, words, breakers);
  auto has = [&](std::uint32_t dtype, double value, std::uint32_t word) {
    return std::any_of(values.begin(), values.end(), [&](const TypedValue& v) {
      return v.dtype == dtype && v.value == value && v.wordIndex == word;
    });
  };
  // Words: On(0) 2024(1) 01(2) 31(3) at(4) 9(5) 30pm(6) 1(7) 500(8) people(9) 300(10) BC(11)
  EXPECT_TRUE(has(2, 20240131, 1));
  EXPECT_TRUE(has(3, 21 * 3600 + 30 * 60, 5));
  EXPECT_TRUE(has(1, 1500, 7));
  // "300" counts twice: as a number by itself and, together with "BC", as an epoch value. Both
  // name word 10.
  EXPECT_TRUE(has(1, 300, 10));
  EXPECT_TRUE(has(4, -300, 10));
  // The exact count shows that nothing else was found, such as 2024 or 31 from inside the date as
  // numbers.
  EXPECT_EQ(values.size(), 5u);
}

// FindTypedValues tries only the breakers that can read a chunk; it must find what trying them
// all finds.
TEST(FindTypedValues, FindsWhatEveryBreakerOnEveryChunkFinds) {
  // Two types share the Epoch breaker and two share Number, so a value must be reported for each
  // type and not once per kind.
  const std::vector<DataTypeBreaker> breakers = {
      {1, BreakerKind::Number}, {2, BreakerKind::Date},  {3, BreakerKind::Time},
      {4, BreakerKind::Epoch},  {5, BreakerKind::Epoch}, {6, BreakerKind::Number}};
  const std::string texts[] = {
      "1,234.5 -42 +7 12,34 1. .5 -.5 +-1 1,,2 ,12 12, 1.2.3 0",
      "2024-01-31 2024-02-30 2/29/2024 2/29/2023 31.12.1999 1999-1-1 1/1/99 2024/01/31",
      "1:05pm 12:00am 13:05 24:00 9:30PM 1:05:30pm 1:5 10:61 0:00am 12:00:60 1:05 pm",
      "300 BC 44 BCE 1066AD 2000 CE 0 BC 12345 AD 300bc 300\tAd 300\r\nce 300 (BC). 3 BCx",
      "(1) [2] {3} <4> \"5\" '6' 7, 8; 9: 10! 11? 12. ((13)) 14.) -15- +16+",
      "abc-123 a1-b2 x9y 5\xE2\x82\xAC \xC3\x84"
      "1 1st 2:3:4:5 -1-1-1 12:30-13:00 1/2 3.5%",
      "",
      "   ",
      "no digits here",
      "7",
      "300",
      "2024-01-31\xFF 1:05\xC3 x\xE2\x80\x94"
      "12",
  };
  for (const std::string& text : texts) {
    const std::vector<WordSpan> words = WordSpans(text);
    EXPECT_TRUE(reference::SameValues(FindTypedValues(text, words, breakers),
                                      reference::TypedValues(text, words, breakers)))
        << text;
  }
}

TEST(BreakerOfFunction, KnowsTheBreakersOfTheBuild) {
  // The lookup ignores letter case, and a name it does not know gives Unknown.
  EXPECT_EQ(BreakerOfFunction("FBreakWords"), BreakerKind::Words);
  EXPECT_EQ(BreakerOfFunction("fbreakandstemwords"), BreakerKind::StemmedWords);
  EXPECT_EQ(BreakerOfFunction("FBreakEpoch"), BreakerKind::Epoch);
  EXPECT_EQ(BreakerOfFunction("FBreakSomething"), BreakerKind::Unknown);
}

}  // namespace
}  // namespace titlefile
