/*
 * Turns text into search terms: words, folded and optionally stemmed, and typed values such as
 * numbers, dates, times and years with an era. Words are found as byte ranges first and made into
 * keys one at a time. Typed values come from a second walk over the same text in blank-separated
 * chunks; a cheap look at a chunk's bytes decides which parsers run, and each value found is tied
 * to a word by its index in the list of ranges. The parsers all return a double, which becomes a
 * key whose byte order is the numeric order within one type.
 */
#include "fulltext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/base/ascii_case.h"
#include "platform/base/utf8.h"

namespace titlefile {
namespace {

// The ranges turned away hold mostly punctuation, signs and spaces; 0xD7 and 0xF7 are the
// multiplication and division signs that sit among the Latin-1 letters. What is left from 0x80 up
// belongs to words, so a run of Chinese characters is one word.
bool IsNonAsciiWordChar(char32_t cp) {
  if (cp >= 0xA0 && cp <= 0xBF) return false;
  if (cp == 0xD7 || cp == 0xF7) return false;
  if (cp >= 0x2000 && cp <= 0x206F) return false;
  if (cp >= 0x3000 && cp <= 0x303F) return false;
  if (cp >= 0xFE30 && cp <= 0xFE4F) return false;
  if (cp >= 0xFF00 && cp <= 0xFF0F) return false;
  return cp >= 0x80;
}

// Maps one code point to one code point for Latin, Greek and Cyrillic capitals, by the fixed
// distance between capital and small letter in each block: U+00C9 becomes U+00E9. Code points
// outside the listed ranges come back unchanged.
char32_t FoldCodePoint(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp < 0xC0) return cp;
  if (cp <= 0xDE && cp != 0xD7) return cp + 32;
  if (cp >= 0x100 && cp <= 0x17F) {
    // Latin Extended-A pairs capital/small as even/odd, except in 0x139–0x148 and 0x179–0x17E
    // where the capital is odd.
    const bool oddCapitals = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
    // These stand outside the pairs. By the even/odd rule U+0130, the dotted capital I, would
    // become U+0131, the dotless small i.
    if (cp == 0x130 || cp == 0x131 || cp == 0x138 || cp == 0x149 || cp == 0x17F) return cp;
    if (oddCapitals) return (cp % 2 == 1) ? cp + 1 : cp;
    return (cp % 2 == 0) ? cp + 1 : cp;
  }
  // U+03A2 is an unassigned gap in the row of Greek capitals.
  if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 32;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 32;
  // This Cyrillic row lies 80 below its small letters, not 32: U+0401 becomes U+0451.
  if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
  return cp;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Four digits at most, so the sum cannot overflow an int. Leading zeros are fine: "0300" gives
// 300.
std::optional<int> SmallNumber(std::string_view s) {
  if (!AllDigits(s) || s.size() > 4) return std::nullopt;
  int value = 0;
  for (const char c : s) value = value * 10 + (c - '0');
  return value;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The value is the date written as one number, 2024-01-02 as 20240102. It orders dates correctly,
// but the difference of two values is not a count of days.
std::optional<double> DateValue(int year, int month, int day) {
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return std::nullopt;
  if (day > kDays[static_cast<std::size_t>(month - 1)]) return std::nullopt;
  // The table allows 29 days in February, so other years are turned away here.
  if (month == 2 && day == 29 && !IsLeapYear(year)) return std::nullopt;
  return static_cast<double>(year) * 10000 + month * 100 + day;
}

// Splits "a<sep>b<sep>c" into exactly three parts.
bool SplitThree(std::string_view text, char sep, std::array<std::string_view, 3>& parts) {
  const std::size_t first = text.find(sep);
  if (first == std::string_view::npos) return false;
  const std::size_t second = text.find(sep, first + 1);
  // A third separator spoils the split, as in "1-2-3-4". Empty parts do pass, and it is
  // SmallNumber that refuses them later.
  if (second == std::string_view::npos || text.find(sep, second + 1) != std::string_view::npos) {
    return false;
  }
  parts = {text.substr(0, first), text.substr(first + 1, second - first - 1),
           text.substr(second + 1)};
  return true;
}

// The punctuation a typed value may stand in: "(1,500)", "\"300 BC\".".
enum PunctuationKind : std::uint8_t { kLeadingPunctuation = 1, kTrailingPunctuation = 2 };
// The quotes stand in both lists, so the kinds are bits that are added with |= and a quote can be
// trimmed at either end.
constexpr std::array<std::uint8_t, 256> kPunctuation = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (char c : std::string_view("([{<\"'")) {
    kinds[static_cast<std::uint8_t>(c)] |= kLeadingPunctuation;
  }
  for (char c : std::string_view(")]}>\"',;:!?.")) {
    kinds[static_cast<std::uint8_t>(c)] |= kTrailingPunctuation;
  }
  return kinds;
}();

bool IsPunctuation(char c, PunctuationKind kind) {
  return (kPunctuation[static_cast<std::uint8_t>(c)] & kind) != 0;
}

// Signs and a leading dot are not in the leading set, so "(-5)," becomes "-5" and keeps its
// meaning. A chunk of nothing but punctuation can come back empty.
std::string_view TrimPunctuation(std::string_view chunk) {
  while (!chunk.empty() && IsPunctuation(chunk.front(), kLeadingPunctuation)) {
    chunk.remove_prefix(1);
  }
  while (!chunk.empty() && IsPunctuation(chunk.back(), kTrailingPunctuation)) {
    chunk.remove_suffix(1);
  }
  return chunk;
}

// What a chunk is made of: enough to skip the breakers that cannot read it, since most chunks
// with a digit are no date, time or epoch. Each byte has a set of kinds; a chunk has the kinds
// of any of its bytes and of all of them.
enum ChunkByteKind : std::uint8_t {
  kDigitByte = 1,
  kLetterByte = 2,
  kColonByte = 4,
  kDateSeparatorByte = 8,  // '-', '/', '.'
  kNumberByte = 16,        // digits, ',', '.', '+', '-'
  kDateByte = 32,          // digits and date separators
  kTimeByte = 64,          // digits, ':' and the letters of "am" and "pm"
};

constexpr std::array<std::uint8_t, 256> kChunkByteKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (int c = '0'; c <= '9'; ++c) kinds[c] = kDigitByte | kNumberByte | kDateByte | kTimeByte;
  for (int c = 'a'; c <= 'z'; ++c) kinds[c] = kLetterByte;
  for (int c = 'A'; c <= 'Z'; ++c) kinds[c] = kLetterByte;
  // Must follow the letter loops, whose plain assignments would wipe out the added bit.
  for (char c : {'a', 'm', 'p', 'A', 'M', 'P'}) kinds[static_cast<std::uint8_t>(c)] |= kTimeByte;
  kinds[':'] = kColonByte | kTimeByte;
  kinds['-'] = kDateSeparatorByte | kNumberByte | kDateByte;
  kinds['.'] = kDateSeparatorByte | kNumberByte | kDateByte;
  kinds['/'] = kDateSeparatorByte | kDateByte;
  kinds[','] = kNumberByte;
  kinds['+'] = kNumberByte;
  return kinds;
}();

// The two sets start at the neutral values for OR and AND. An empty chunk keeps them, so Only then
// says yes to any kind and the parsers have to refuse the empty text.
struct ChunkShape {
  std::uint8_t any = 0;     // kinds of some byte
  std::uint8_t all = 0xFF;  // kinds of every byte
  bool Has(ChunkByteKind kind) const { return (any & kind) != 0; }
  bool Only(ChunkByteKind kind) const { return (all & kind) != 0; }
};

// For "1,500" the digits and the comma have only kNumberByte in common, so just the number parser
// is worth a try. For "12:30pm" the common kind is kTimeByte, and the colon shows up in `any`.
ChunkShape ShapeOf(std::string_view chunk) {
  ChunkShape shape;
  for (const char c : chunk) {
    const std::uint8_t kinds = kChunkByteKinds[static_cast<std::uint8_t>(c)];
    shape.any |= kinds;
    shape.all &= kinds;
  }
  return shape;
}

// False when the breaker's parser (and, for epochs, the look at the next chunk) cannot give a
// value for a (non-empty) chunk of this shape.
bool MayHoldValue(BreakerKind kind, const ChunkShape& shape) {
  switch (kind) {
    case BreakerKind::Number:
      return shape.Only(kNumberByte);
    case BreakerKind::Date:
      return shape.Has(kDateSeparatorByte) && shape.Only(kDateByte);
    case BreakerKind::Time:
      return shape.Has(kColonByte) && shape.Only(kTimeByte);
    case BreakerKind::Epoch:
      // Digits alone may have their era in the next chunk, and letters may be an era joined on, as
      // in "300BC". ParseEpoch sorts out the other words.
      return shape.Only(kDigitByte) || shape.Has(kLetterByte);
    default:
      return false;
  }
}

bool IsBlank(char c) { return kByteClass[static_cast<std::uint8_t>(c)] == kBlankByte; }

bool IsEra(std::string_view s) {
  if (s.size() < 2 || s.size() > 3) return false;  // most chunks after a number are longer words
  return base::EqualsIgnoringCase(s, "AD") || base::EqualsIgnoringCase(s, "BC") ||
         base::EqualsIgnoringCase(s, "BCE") || base::EqualsIgnoringCase(s, "CE");
}

}  // namespace

std::vector<WordSpan> WordSpans(std::string_view text) {
  std::vector<WordSpan> spans;
  WordSpansInto(text, spans);
  return spans;
}

NonAsciiChar DecodeNonAscii(std::string_view text, std::size_t i) {
  NonAsciiChar c;
  char32_t cp = 0;
  c.length = static_cast<std::uint8_t>(base::Utf8SequenceAt(text, i, cp));
  // Zero means that no sequence could be read at this place. The callers then have to step over
  // one byte themselves.
  if (c.length == 0) return c;
  c.word = IsNonAsciiWordChar(cp);
  c.foldedLength = static_cast<std::uint8_t>(base::EncodeUtf8(FoldCodePoint(cp), c.folded.data()));
  return c;
}

// Refills the caller's vector, so its memory can be reused from text to text. Offsets count bytes
// and the end is exclusive: "ab cd" gives 0 to 2 and 3 to 5.
void WordSpansInto(std::string_view text, std::vector<WordSpan>& spans) {
  spans.clear();
  std::size_t i = 0;
  std::size_t start = std::string_view::npos;
  while (i < text.size()) {
    const std::uint8_t byteClass = kByteClass[static_cast<std::uint8_t>(text[i])];
    std::size_t length = 1;
    bool word = IsAsciiWordClass(byteClass);
    if (byteClass == kMultiByte) {
      const NonAsciiChar c = DecodeNonAscii(text, i);
      word = c.word;
      // A byte that starts no readable sequence has length 0; without the minimum of 1 the loop
      // would stay on it for good.
      length = std::max<std::size_t>(c.length, 1);
    }
    if (word && start == std::string_view::npos) start = i;
    if (!word && start != std::string_view::npos) {
      spans.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i)});
      start = std::string_view::npos;
    }
    i += length;
  }
  // A word that runs to the end of the text meets no breaking character, so it is closed here.
  if (start != std::string_view::npos) {
    spans.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(text.size())});
  }
}

void FoldWordInto(std::string_view word, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < word.size();) {
    const char c = word[i];
    if (static_cast<std::uint8_t>(c) < 0x80) {
      out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
      ++i;
      // Once the limit is passed the term will be cut anyway, so the rest of a very long word need
      // not be folded.
      if (out.size() > kMaxTermBytes) break;
      continue;
    }
    const NonAsciiChar decoded = DecodeNonAscii(word, i);
    if (decoded.length == 0) {
      out += c;
      ++i;
      continue;
    }
    out.append(decoded.folded.data(), decoded.foldedLength);
    i += decoded.length;
    if (out.size() > kMaxTermBytes) break;
  }
  if (out.size() <= kMaxTermBytes) return;
  // The text is longer than the limit, so reading at the cut is in range. If that byte continues a
  // UTF-8 sequence, the cut moves back to the lead byte and the whole character is dropped, never
  // half of it.
  std::size_t cut = kMaxTermBytes;
  while (cut > 0 && (static_cast<std::uint8_t>(out[cut]) & 0xC0) == 0x80) --cut;
  out.resize(cut);
}

std::string FoldWord(std::string_view word) {
  std::string out;
  FoldWordInto(word, out);
  return out;
}

// Shortens the word in its own buffer and returns the new length; the caller has to drop the bytes
// behind it. Expects folded text, as the suffixes are lower case. A plural ending goes first and a
// verb or adverb ending second, so "buildings" becomes "building" and then "build". The stem need
// not be a word: "running" gives "runn".
std::size_t StemWordInPlace(std::span<char> folded) {
  std::size_t size = folded.size();
  const auto endsWith = [&](std::string_view suffix) {
    return EndsWith(std::string_view(folded.data(), size), suffix);
  };
  if (size > 4 && endsWith("sses")) {
    size -= 2;
  } else if (size > 4 && endsWith("ies")) {
    size -= 2;
    // The size has already shrunk, so this overwrites the "i" of "ies": "cities" is cut to "citi"
    // and becomes "city".
    folded[size - 1] = 'y';
  } else if (size > 3 && endsWith("s") && !endsWith("ss") && !endsWith("us") && !endsWith("is")) {
    // The exceptions leave an "s" that is part of the word: "glass", "status" and "analysis" stay
    // whole.
    size -= 1;
  }
  // The length limits spare short words: "bring" has 5 letters and "need" 4, so neither is cut.
  if (size > 5 && endsWith("ing")) {
    size -= 3;
  } else if (size > 4 && (endsWith("ed") || endsWith("ly"))) {
    size -= 2;
  }
  return size;
}

std::string StemWord(std::string_view folded) {
  std::string word(folded);
  word.resize(StemWordInPlace(word));
  return word;
}

const std::vector<std::string>& DefaultStopWords() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> list = {
        "a",     "about", "after", "all",  "also",  "an",    "and",   "any",    "are",   "as",
        "at",    "be",    "been",  "but",  "by",    "can",   "could", "did",    "do",    "does",
        "for",   "from",  "had",   "has",  "have",  "he",    "her",   "him",    "his",   "how",
        "i",     "if",    "in",    "into", "is",    "it",    "its",   "may",    "more",  "no",
        "not",   "of",    "on",    "or",   "other", "our",   "she",   "should", "so",    "some",
        "such",  "than",  "that",  "the",  "their", "them",  "then",  "there",  "these", "they",
        "this",  "those", "to",    "too",  "up",    "was",   "we",    "were",   "what",  "when",
        "where", "which", "who",   "will", "with",  "would", "you",   "your"};
    // Sorting here lets the list above be edited in any order. New entries should be lower case
    // like the rest, to match folded words.
    std::sort(list.begin(), list.end());
    return list;
  }();
  return words;
}

// Names match without regard to case. An unlisted name gives Unknown, for which ParseTypedValue
// returns no value.
BreakerKind BreakerOfFunction(std::string_view function) {
  struct Entry {
    std::string_view name;
    BreakerKind kind;
  };
  static constexpr std::array<Entry, 6> kTable = {
      {{"FBreakWords", BreakerKind::Words},
       {"FBreakAndStemWords", BreakerKind::StemmedWords},
       {"FBreakNumber", BreakerKind::Number},
       {"FBreakDate", BreakerKind::Date},
       {"FBreakTime", BreakerKind::Time},
       {"FBreakEpoch", BreakerKind::Epoch}}};
  for (const Entry& entry : kTable) {
    if (base::EqualsIgnoringCase(entry.name, function)) return entry.kind;
  }
  return BreakerKind::Unknown;
}

// Takes a sign, digits with optional group commas, and a fraction. "-1,234.5" leaves "-1234.5" in
// the buffer and 12345 in the mantissa, which is divided by 10 and negated. There must be digits
// on both sides of a dot, so ".5" and "5." are refused, and exponents are not read.
std::optional<double> ParseNumber(std::string_view text) {
  // The number without its group commas, as from_chars reads it; a longer one is no value.
  std::array<char, 64> digits;
  std::size_t size = 0;
  // Its digits as an integer while they fit 15 digits: then the value is that integer divided by
  // a power of ten, both exact doubles, and one division rounds it as from_chars would.
  std::uint64_t mantissa = 0;
  std::size_t mantissaDigits = 0;
  const auto addDigit = [&](char c) {
    digits[size++] = c;
    // May wrap around in a long number, which is harmless: it is unsigned and is used only up to
    // 15 digits.
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    ++mantissaDigits;
  };
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits[size++] = text[i++];
  const std::size_t intStart = i;
  std::size_t groupLength = 0;
  bool grouped = false;
  for (; i < text.size() && text[i] != '.'; ++i) {
    if (text[i] == ',') {
      // The first group has 1 to 3 digits and later ones exactly 3. "1500,000" fails at its comma,
      // and "12,34,567" at the second one.
      if (i == intStart || (grouped && groupLength != 3) || (!grouped && groupLength > 3)) {
        return std::nullopt;
      }
      grouped = true;
      groupLength = 0;
      continue;
    }
    if (text[i] < '0' || text[i] > '9' || size == digits.size()) return std::nullopt;
    addDigit(text[i]);
    ++groupLength;
  }
  // No comma follows the last group, so it is checked here: "1,50" and "1," are refused.
  if (i == intStart || groupLength == 0 || (grouped && groupLength != 3)) return std::nullopt;
  if (i < text.size()) {
    const std::string_view fraction = text.substr(i + 1);
    // The >= keeps one place in the buffer for the dot.
    if (!AllDigits(fraction) || fraction.size() >= digits.size() - size) return std::nullopt;
    digits[size++] = '.';
    for (const char c : fraction) addDigit(c);
  }
  if (mantissaDigits <= 15) {
    static constexpr std::array<double, 16> kPowersOfTen = {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Fraction digits are among the at most 15 counted above, so the index stays inside the table.
    const std::size_t fractionDigits = i < text.size() ? text.size() - i - 1 : 0;
    const double value = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
    return digits[0] == '-' ? -value : value;
  }
  double value = 0;
  // from_chars accepts a minus sign but no plus, so a plus is stepped over.
  const char* begin = digits.data() + (digits[0] == '+' ? 1 : 0);
  const auto result = std::from_chars(begin, digits.data() + size, value);
  if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The separator decides the order of the parts: "03/04/2024" is March 4 and gives 20240304, while
// "03.04.2024" is April 3 and gives 20240403. The year needs four digits, which keeps short forms
// from being guessed at.
std::optional<double> ParseDate(std::string_view text) {
  std::array<std::string_view, 3> p;
  if (SplitThree(text, '-', p) && p[0].size() == 4) {  // year-month-day
    const auto y = SmallNumber(p[0]), m = SmallNumber(p[1]), d = SmallNumber(p[2]);
    if (y && m && d && p[1].size() <= 2 && p[2].size() <= 2) return DateValue(*y, *m, *d);
    return std::nullopt;
  }
  if (SplitThree(text, '/', p) && p[2].size() == 4) {  // month/day/year
    const auto m = SmallNumber(p[0]), d = SmallNumber(p[1]), y = SmallNumber(p[2]);
    if (y && m && d && p[0].size() <= 2 && p[1].size() <= 2) return DateValue(*y, *m, *d);
    return std::nullopt;
  }
  if (SplitThree(text, '.', p) && p[2].size() == 4) {  // day.month.year
    const auto d = SmallNumber(p[0]), m = SmallNumber(p[1]), y = SmallNumber(p[2]);
    if (y && m && d && p[0].size() <= 2 && p[1].size() <= 2) return DateValue(*y, *m, *d);
  }
  return std::nullopt;
}

// Gives the seconds since midnight: "1:05pm" is hour 13, so 46800 + 300 = 47100. The suffix must
// be joined to the time and be all lower or all upper case.
std::optional<double> ParseTime(std::string_view text) {
  int offset = -1;  // -1 no suffix, 0 am, 12 pm
  if (text.size() > 2 && (EndsWith(text, "am") || EndsWith(text, "AM"))) {
    offset = 0;
    text.remove_suffix(2);
  } else if (text.size() > 2 && (EndsWith(text, "pm") || EndsWith(text, "PM"))) {
    offset = 12;
    text.remove_suffix(2);
  }
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view hours = text.substr(0, colon);
  std::string_view rest = text.substr(colon + 1);
  std::string_view seconds;
  if (const std::size_t second = rest.find(':'); second != std::string_view::npos) {
    seconds = rest.substr(second + 1);
    rest = rest.substr(0, second);
    // Also refuses "12:30:", so empty seconds further down can only mean that none were written.
    if (seconds.size() != 2) return std::nullopt;
  }
  if (hours.empty() || hours.size() > 2 || rest.size() != 2) return std::nullopt;
  const auto h = SmallNumber(hours), m = SmallNumber(rest);
  const auto s = seconds.empty() ? std::optional<int>(0) : SmallNumber(seconds);
  if (!h || !m || !s || *m > 59 || *s > 59) return std::nullopt;
  int hour = *h;
  if (offset >= 0) {
    if (hour < 1 || hour > 12) return std::nullopt;
    // The remainder turns 12 into 0 before the offset is added: 12am is hour 0 and 12pm is hour
    // 12.
    hour = hour % 12 + offset;
  } else if (hour > 23) {
    return std::nullopt;
  }
  return static_cast<double>(hour * 3600 + *m * 60 + *s);
}

// The era may follow the digits directly or after spaces. Years before the era are negative, so
// "300 BC" gives -300 and sorts ahead of "44 BC". There is no year 0, and a number without an era
// is refused.
std::optional<double> ParseEpoch(std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  std::string_view era = text.substr(digits);
  while (!era.empty() && era.front() == ' ') era.remove_prefix(1);
  const auto year = SmallNumber(text.substr(0, digits));
  if (!year || *year == 0 || !IsEra(era)) return std::nullopt;
  const bool before = base::EqualsIgnoringCase(era, "BC") || base::EqualsIgnoringCase(era, "BCE");
  return before ? -static_cast<double>(*year) : static_cast<double>(*year);
}

std::optional<double> ParseTypedValue(BreakerKind kind, std::string_view text) {
  switch (kind) {
    case BreakerKind::Number:
      return ParseNumber(text);
    case BreakerKind::Date:
      return ParseDate(text);
    case BreakerKind::Time:
      return ParseTime(text);
    case BreakerKind::Epoch:
      return ParseEpoch(text);
    default:
      return std::nullopt;
  }
}

// Folding has to come first because the stemmer looks for lower-case endings: "Cities" becomes
// "cities" and then "city". Keys made with different `stemming` settings need not match.
std::string WordTermKey(std::string_view word, bool stemming) {
  std::string folded = FoldWord(word);
  return stemming ? StemWord(folded) : folded;
}

std::string TypedTermKey(std::uint32_t dtype, double value) {
  std::string key;
  TypedTermKeyInto(dtype, value, key);
  return key;
}

// The key is the byte 0x01, two hex digits for the low byte of `dtype`, a colon and 16 hex digits
// for the value. Keys of one type thus sort as bytes in the order of their numbers.
void TypedTermKeyInto(std::uint32_t dtype, double value, std::string& out) {
  if (value == 0) value = 0;  // one key for -0 and +0
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  // A double's sign bit would put negatives last and its magnitude would order them backwards.
  // Inverting negatives and setting the top bit of the rest mends both: -1 becomes
  // 400FFFFFFFFFFFFF and 1 becomes BFF0000000000000.
  bits = (bits & (1ull << 63)) ? ~bits : (bits | (1ull << 63));
  // Two hex digits a byte, written through a pointer: a key is made for every typed value.
  static constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t b = 0; b < 256; ++b) pairs[b] = {kHex[b >> 4], kHex[b & 0xF]};
    return pairs;
  }();
  out.resize(20);
  char* const key = out.data();
  key[0] = '\x01';
  std::memcpy(key + 1, kHexPairs[dtype & 0xFF].data(), 2);
  key[3] = ':';
  for (std::size_t i = 0; i < 8; ++i) {
    // The highest byte goes first, as the byte order of the key depends on it.
    std::memcpy(key + 4 + 2 * i, kHexPairs[(bits >> (56 - 8 * i)) & 0xFF].data(), 2);
  }
}

// `words` must be the spans of this same text in ascending order, because the word index only
// moves forward along with the chunks.
std::vector<TypedValue> FindTypedValues(std::string_view text, const std::vector<WordSpan>& words,
                                        const std::vector<DataTypeBreaker>& breakers) {
  std::vector<TypedValue> values;
  if (breakers.empty()) return values;
  std::size_t word = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t start = i;
    bool digit = false;
    // In unsigned arithmetic a character below '0' wraps to a huge number, so one comparison tests
    // both ends of the digit range.
    while (i < text.size() && !IsBlank(text[i]))
      digit |= static_cast<unsigned>(text[i++] - '0') <= 9u;
    // Only chunks with a digit can hold a value.
    if (!digit) continue;
    while (word < words.size() && words[word].end <= start) ++word;
    // No word ends beyond the start of this chunk, so later chunks have none to be tied to either.
    if (word == words.size()) break;
    // The value gets the first word that ends after the chunk's start: in "in 300 BC", with a span
    // for each word, that is index 1.
    AppendChunkTypedValues(text, start, static_cast<std::uint32_t>(word), breakers, values);
  }
  return values;
}

// `chunkStart` must be the first byte of a chunk. Each breaker is tried on its own, so one chunk
// can add several values, all with the same word index. Returns where the untrimmed chunk ends, so
// that a caller can go on from there.
std::size_t AppendChunkTypedValues(std::string_view text, std::size_t chunkStart,
                                   std::uint32_t wordIndex,
                                   const std::vector<DataTypeBreaker>& breakers,
                                   std::vector<TypedValue>& values) {
  std::size_t end = chunkStart;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  const std::string_view chunk = TrimPunctuation(text.substr(chunkStart, end - chunkStart));
  const ChunkShape shape = ShapeOf(chunk);
  for (const DataTypeBreaker& breaker : breakers) {
    if (!MayHoldValue(breaker.kind, shape)) continue;
    std::optional<double> value;
    if (breaker.kind != BreakerKind::Epoch || !shape.Only(kDigitByte)) {
      value = ParseTypedValue(breaker.kind, chunk);
    } else {
      // An epoch of digits only has its era in the next chunk: "300 BC".
      std::size_t j = end;
      while (j < text.size() && IsBlank(text[j])) ++j;
      std::size_t eraEnd = j;
      while (eraEnd < text.size() && !IsBlank(text[eraEnd])) ++eraEnd;
      // At the end of the text this is empty and IsEra refuses it. Trimming lets "300 (BC)," count
      // as well.
      const std::string_view era = TrimPunctuation(text.substr(j, eraEnd - j));
      if (IsEra(era)) value = ParseEpoch(std::string(chunk) + std::string(era));
    }
    if (value) values.push_back({breaker.dtype, *value, wordIndex});
  }
  return end;
}

}  // namespace titlefile
