#include "fulltext.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace titlefile {
namespace {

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
  const Case cases[] = {
      {"Hello, world!", {"Hello", "world"}},
      {"  don't  stop-gap 3.14 ", {"don", "t", "stop", "gap", "3", "14"}},
      {"Grüße aus Köln", {"Grüße", "aus", "Köln"}},
      {"a\xE2\x80\x94"
       "b",
       {"a", "b"}},                // em dash separates
      {"x\xC2\xA0y", {"x", "y"}},  // no-break space separates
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
  EXPECT_EQ(folded.size(), 254u);
  EXPECT_EQ(folded.substr(252), "\xC3\xA4");
}

TEST(StemWord, StripsCommonSuffixes) {
  const std::pair<const char*, const char*> cases[] = {
      {"indexing", "index"}, {"indexes", "indexe"}, {"cities", "city"},   {"classes", "class"},
      {"walked", "walk"},    {"quickly", "quick"},  {"status", "status"}, {"is", "is"},
  };
  for (const auto& [word, stem] : cases) EXPECT_EQ(StemWord(word), stem) << word;
}

TEST(TypedValues, ParseOnlyWellFormedValues) {
  EXPECT_EQ(ParseNumber("1,234.5"), 1234.5);
  EXPECT_EQ(ParseNumber("-42"), -42);
  EXPECT_EQ(ParseNumber("12,34"), std::nullopt);
  EXPECT_EQ(ParseNumber("1."), std::nullopt);
  EXPECT_EQ(ParseDate("2024-02-29"), 20240229);
  EXPECT_EQ(ParseDate("2/29/2023"), std::nullopt);  // not a leap year
  EXPECT_EQ(ParseDate("31.12.1999"), 19991231);
  EXPECT_EQ(ParseDate("2024-13-01"), std::nullopt);
  EXPECT_EQ(ParseTime("13:05"), 13 * 3600 + 5 * 60);
  EXPECT_EQ(ParseTime("12:00am"), 0);
  EXPECT_EQ(ParseTime("1:05:30pm"), 13 * 3600 + 5 * 60 + 30);
  EXPECT_EQ(ParseTime("24:00"), std::nullopt);
  EXPECT_EQ(ParseEpoch("300 BC"), -300);
  EXPECT_EQ(ParseEpoch("1066AD"), 1066);
  EXPECT_EQ(ParseEpoch("1066"), std::nullopt);
}

TEST(TypedTermKey, SortsAsTheValuesDo) {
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
  EXPECT_TRUE(has(1, 300, 10));
  EXPECT_TRUE(has(4, -300, 10));
  EXPECT_EQ(values.size(), 5u);
}

TEST(BreakerOfFunction, KnowsTheBreakersOfTheBuild) {
  EXPECT_EQ(BreakerOfFunction("FBreakWords"), BreakerKind::Words);
  EXPECT_EQ(BreakerOfFunction("fbreakandstemwords"), BreakerKind::StemmedWords);
  EXPECT_EQ(BreakerOfFunction("FBreakEpoch"), BreakerKind::Epoch);
  EXPECT_EQ(BreakerOfFunction("FBreakSomething"), BreakerKind::Unknown);
}

}  // namespace
}  // namespace titlefile
