// Words and terms of the full-text index, shared by the compiler that builds the index and the
// runtime that queries it: both must split text and fold words identically, or phrases, NEAR and
// highlights would not line up.
//
// A topic's text is indexed in fields: 0 the scrolling region, 1 the non-scrolling region, 2 the
// title. In each field the words are numbered 0, 1, 2 … in text order (stop words count, so
// phrase distances stay true); a word's number is its position. Typed values (numbers, dates,
// times, epoch years) found by the data-type breakers of the title are indexed as extra terms at
// the position of the first word they cover.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace titlefile {

enum class Field : std::uint8_t { ScrollingRegion = 0, NonScrollingRegion = 1, Title = 2 };
inline constexpr std::uint8_t kFieldCount = 3;

// Longest term the index keeps; longer words are cut at a character boundary.
inline constexpr std::size_t kMaxTermBytes = 255;
// Largest stop-word list a title may carry.
inline constexpr std::size_t kMaxStopWords = 1024;

struct WordSpan {
  std::uint32_t begin = 0;  // byte offsets into the text
  std::uint32_t end = 0;
  bool operator==(const WordSpan&) const = default;
};

// A word is a maximal run of letters and digits: ASCII letters and digits, and every non-ASCII
// character except the punctuation and space blocks (U+00A0–U+00BF, U+00D7, U+00F7,
// U+2000–U+206F, U+3000–U+303F, U+FE30–U+FE4F, U+FF00–U+FF0F). Bytes that are not valid UTF-8
// separate words.
std::vector<WordSpan> WordSpans(std::string_view text);
void WordSpansInto(std::string_view text, std::vector<WordSpan>& spans);  // reuses the vector

// Lower-case folding of a word: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic capitals.
void FoldWordInto(std::string_view word, std::string& out);
std::string FoldWord(std::string_view word);

// The pieces the splitter and the folding are made of, for callers that split, fold and hash
// text in one pass (the topic indexer); they give exactly what WordSpans and FoldWord give.
//
// kByteClass maps a byte to its folded form when it is an ASCII letter or digit, to kBlankByte
// for the blanks that separate typed-value chunks (space, tab, CR, LF), to kOtherByte for every
// other ASCII byte and to kMultiByte for a byte of 0x80 or more.
inline constexpr std::uint8_t kOtherByte = 0;
inline constexpr std::uint8_t kBlankByte = 1;
inline constexpr std::uint8_t kMultiByte = 0x80;
inline constexpr std::array<std::uint8_t, 256> kByteClass = [] {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0x80; b < 0x100; ++b) table[b] = kMultiByte;
  for (int b = '0'; b <= '9'; ++b) table[b] = static_cast<std::uint8_t>(b);
  for (int b = 'a'; b <= 'z'; ++b) table[b] = static_cast<std::uint8_t>(b);
  for (int b = 'A'; b <= 'Z'; ++b) table[b] = static_cast<std::uint8_t>(b + 32);
  for (char b : {' ', '\t', '\n', '\r'}) table[static_cast<std::uint8_t>(b)] = kBlankByte;
  return table;
}();
// True for the classes of ASCII letters and digits: the other classes, 0, 1 and 0x80, are all
// below '0' as signed bytes.
inline constexpr bool IsAsciiWordClass(std::uint8_t byteClass) {
  return static_cast<std::int8_t>(byteClass) >= '0';
}

// The character that starts at text[i] (a byte of 0x80 or more) as the splitter and the folding
// see it.
struct NonAsciiChar {
  std::uint8_t length = 0;  // its bytes in the text; 0 when they are not valid UTF-8
  bool word = false;        // a letter or digit by the rule of WordSpans
  std::uint8_t foldedLength = 0;
  std::array<char, 4> folded{};  // its folded form, UTF-8
};
NonAsciiChar DecodeNonAscii(std::string_view text, std::size_t i);

// A light English suffix stripper used when the title's word breaker stems (FBreakAndStemWords).
// Input and output are folded words. StemWordInPlace strips the folded word in its buffer (only
// ever shortening it or changing its last byte) and returns the stem's length.
std::string StemWord(std::string_view folded);
std::size_t StemWordInPlace(std::span<char> folded);

// The stop words every compiled title carries (folded, sorted).
const std::vector<std::string>& DefaultStopWords();

// What an [FTINDEX] word-breaker function does.
enum class BreakerKind : std::uint8_t { Words, StemmedWords, Number, Date, Time, Epoch, Unknown };
BreakerKind BreakerOfFunction(std::string_view function);  // "FBreakWords" -> Words, …

// Typed values as ordered numbers: a number as written; a date as YYYYMMDD; a time as seconds
// after midnight; an epoch as a signed year (BC negative). nullopt when the text is not one.
std::optional<double> ParseNumber(std::string_view text);
std::optional<double> ParseDate(std::string_view text);   // 2024-01-31, 1/31/2024, 31.1.2024
std::optional<double> ParseTime(std::string_view text);   // 13:05, 1:05:30, 1:05pm
std::optional<double> ParseEpoch(std::string_view text);  // 1066AD, 300 BC, 44 BCE, 2000 CE
std::optional<double> ParseTypedValue(BreakerKind kind, std::string_view text);

// The key of a word term is its folded (and, with stemming, stemmed) text. The key of a typed
// value is "\x01", the data type number as two hex digits, ":", and 16 hex digits of an
// order-preserving image of the value, so keys of one data type sort as their values do and a
// THRU range is a key range.
std::string WordTermKey(std::string_view word, bool stemming);
std::string TypedTermKey(std::uint32_t dtype, double value);
void TypedTermKeyInto(std::uint32_t dtype, double value, std::string& out);  // reuses the string
inline bool IsTypedTermKey(std::string_view key) { return !key.empty() && key[0] == '\x01'; }

// The typed values of a text for the data types named (dtype number and breaker kind), each
// with the index of the first word (in WordSpans order) it covers.
struct DataTypeBreaker {
  std::uint32_t dtype = 0;
  BreakerKind kind = BreakerKind::Unknown;
};
struct TypedValue {
  std::uint32_t dtype = 0;
  double value = 0;
  std::uint32_t wordIndex = 0;
};
std::vector<TypedValue> FindTypedValues(std::string_view text, const std::vector<WordSpan>& words,
                                        const std::vector<DataTypeBreaker>& breakers);

// FindTypedValues for one chunk (a run of bytes that are not blanks) that begins at
// `chunkStart` and whose first word is `wordIndex`, for callers that split the words themselves
// and look only at chunks that hold a digit. Appends what FindTypedValues would find in the
// chunk, in the same order; returns where the chunk ends.
std::size_t AppendChunkTypedValues(std::string_view text, std::size_t chunkStart,
                                   std::uint32_t wordIndex,
                                   const std::vector<DataTypeBreaker>& breakers,
                                   std::vector<TypedValue>& values);

}  // namespace titlefile
