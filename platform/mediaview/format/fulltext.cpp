#include "fulltext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace titlefile {
namespace {

// Decodes one UTF-8 character at text[i]; returns its length (0 for an invalid sequence).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<std::uint8_t>(text[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t length = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<std::uint8_t>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) ||
      cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return length;
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsAsciiWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsNonAsciiWordChar(char32_t cp) {
  if (cp >= 0xA0 && cp <= 0xBF) return false;
  if (cp == 0xD7 || cp == 0xF7) return false;
  if (cp >= 0x2000 && cp <= 0x206F) return false;
  if (cp >= 0x3000 && cp <= 0x303F) return false;
  if (cp >= 0xFE30 && cp <= 0xFE4F) return false;
  if (cp >= 0xFF00 && cp <= 0xFF0F) return false;
  return cp >= 0x80;
}

char32_t FoldCodePoint(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp < 0xC0) return cp;
  if (cp <= 0xDE && cp != 0xD7) return cp + 32;
  if (cp >= 0x100 && cp <= 0x17F) {
    // Latin Extended-A pairs capital/small as even/odd, except in 0x139–0x148 and 0x179–0x17E
    // where the capital is odd.
    const bool oddCapitals = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
    if (cp == 0x130 || cp == 0x131 || cp == 0x138 || cp == 0x149 || cp == 0x17F) return cp;
    if (oddCapitals) return (cp % 2 == 1) ? cp + 1 : cp;
    return (cp % 2 == 0) ? cp + 1 : cp;
  }
  if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 32;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 32;
  if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
  return cp;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<int> SmallNumber(std::string_view s) {
  if (!AllDigits(s) || s.size() > 4) return std::nullopt;
  int value = 0;
  std::from_chars(s.data(), s.data() + s.size(), value);
  return value;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

std::optional<double> DateValue(int year, int month, int day) {
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return std::nullopt;
  if (day > kDays[static_cast<std::size_t>(month - 1)]) return std::nullopt;
  if (month == 2 && day == 29 && !IsLeapYear(year)) return std::nullopt;
  return static_cast<double>(year) * 10000 + month * 100 + day;
}

// Splits "a<sep>b<sep>c" into exactly three parts.
bool SplitThree(std::string_view text, char sep, std::array<std::string_view, 3>& parts) {
  const std::size_t first = text.find(sep);
  if (first == std::string_view::npos) return false;
  const std::size_t second = text.find(sep, first + 1);
  if (second == std::string_view::npos || text.find(sep, second + 1) != std::string_view::npos) {
    return false;
  }
  parts = {text.substr(0, first), text.substr(first + 1, second - first - 1),
           text.substr(second + 1)};
  return true;
}

std::string_view TrimPunctuation(std::string_view chunk) {
  constexpr std::string_view kLeading = "([{<\"'";
  constexpr std::string_view kTrailing = ")]}>\"',;:!?.";
  while (!chunk.empty() && kLeading.find(chunk.front()) != std::string_view::npos) {
    chunk.remove_prefix(1);
  }
  while (!chunk.empty() && kTrailing.find(chunk.back()) != std::string_view::npos) {
    chunk.remove_suffix(1);
  }
  return chunk;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsEra(std::string_view s) {
  return EqualsIgnoringCase(s, "AD") || EqualsIgnoringCase(s, "BC") ||
         EqualsIgnoringCase(s, "BCE") || EqualsIgnoringCase(s, "CE");
}

}  // namespace

std::vector<WordSpan> WordSpans(std::string_view text) {
  std::vector<WordSpan> spans;
  WordSpansInto(text, spans);
  return spans;
}

void WordSpansInto(std::string_view text, std::vector<WordSpan>& spans) {
  spans.clear();
  std::size_t i = 0;
  std::size_t start = std::string_view::npos;
  while (i < text.size()) {
    std::size_t length = 1;
    bool word;
    if (static_cast<std::uint8_t>(text[i]) < 0x80) {
      word = IsAsciiWordChar(text[i]);
    } else {
      char32_t cp = 0;
      length = DecodeUtf8(text, i, cp);
      word = length > 0 && IsNonAsciiWordChar(cp);
      if (length == 0) length = 1;
    }
    if (word && start == std::string_view::npos) start = i;
    if (!word && start != std::string_view::npos) {
      spans.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i)});
      start = std::string_view::npos;
    }
    i += length;
  }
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
      if (out.size() > kMaxTermBytes) break;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(word, i, cp);
    if (length == 0) {
      out += c;
      ++i;
      continue;
    }
    AppendUtf8(FoldCodePoint(cp), out);
    i += length;
    if (out.size() > kMaxTermBytes) break;
  }
  if (out.size() <= kMaxTermBytes) return;
  std::size_t cut = kMaxTermBytes;
  while (cut > 0 && (static_cast<std::uint8_t>(out[cut]) & 0xC0) == 0x80) --cut;
  out.resize(cut);
}

std::string FoldWord(std::string_view word) {
  std::string out;
  FoldWordInto(word, out);
  return out;
}

std::string StemWord(std::string_view folded) {
  std::string word(folded);
  if (word.size() > 4 && EndsWith(word, "sses")) {
    word.resize(word.size() - 2);
  } else if (word.size() > 4 && EndsWith(word, "ies")) {
    word.replace(word.size() - 3, 3, "y");
  } else if (word.size() > 3 && EndsWith(word, "s") && !EndsWith(word, "ss") &&
             !EndsWith(word, "us") && !EndsWith(word, "is")) {
    word.pop_back();
  }
  if (word.size() > 5 && EndsWith(word, "ing")) {
    word.resize(word.size() - 3);
  } else if (word.size() > 4 && EndsWith(word, "ed")) {
    word.resize(word.size() - 2);
  } else if (word.size() > 4 && EndsWith(word, "ly")) {
    word.resize(word.size() - 2);
  }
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
    std::sort(list.begin(), list.end());
    return list;
  }();
  return words;
}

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
    if (EqualsIgnoringCase(entry.name, function)) return entry.kind;
  }
  return BreakerKind::Unknown;
}

std::optional<double> ParseNumber(std::string_view text) {
  std::string digits;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits += text[i++];
  const std::size_t intStart = i;
  std::size_t groupLength = 0;
  bool grouped = false;
  for (; i < text.size() && text[i] != '.'; ++i) {
    if (text[i] == ',') {
      if (i == intStart || (grouped && groupLength != 3) || (!grouped && groupLength > 3)) {
        return std::nullopt;
      }
      grouped = true;
      groupLength = 0;
      continue;
    }
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    digits += text[i];
    ++groupLength;
  }
  if (i == intStart || groupLength == 0 || (grouped && groupLength != 3)) return std::nullopt;
  if (i < text.size()) {
    const std::string_view fraction = text.substr(i + 1);
    if (!AllDigits(fraction)) return std::nullopt;
    digits += '.';
    digits += fraction;
  }
  if (digits.size() > 64) return std::nullopt;
  double value = 0;
  const char* begin = digits.data() + (digits[0] == '+' ? 1 : 0);
  const auto result = std::from_chars(begin, digits.data() + digits.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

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
    if (seconds.size() != 2) return std::nullopt;
  }
  if (hours.empty() || hours.size() > 2 || rest.size() != 2) return std::nullopt;
  const auto h = SmallNumber(hours), m = SmallNumber(rest);
  const auto s = seconds.empty() ? std::optional<int>(0) : SmallNumber(seconds);
  if (!h || !m || !s || *m > 59 || *s > 59) return std::nullopt;
  int hour = *h;
  if (offset >= 0) {
    if (hour < 1 || hour > 12) return std::nullopt;
    hour = hour % 12 + offset;
  } else if (hour > 23) {
    return std::nullopt;
  }
  return static_cast<double>(hour * 3600 + *m * 60 + *s);
}

std::optional<double> ParseEpoch(std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  std::string_view era = text.substr(digits);
  while (!era.empty() && era.front() == ' ') era.remove_prefix(1);
  const auto year = SmallNumber(text.substr(0, digits));
  if (!year || *year == 0 || !IsEra(era)) return std::nullopt;
  const bool before = EqualsIgnoringCase(era, "BC") || EqualsIgnoringCase(era, "BCE");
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

std::string WordTermKey(std::string_view word, bool stemming) {
  std::string folded = FoldWord(word);
  return stemming ? StemWord(folded) : folded;
}

std::string TypedTermKey(std::uint32_t dtype, double value) {
  if (value == 0) value = 0;  // one key for -0 and +0
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  bits = (bits & (1ull << 63)) ? ~bits : (bits | (1ull << 63));
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "\x01%02X:%016llX", dtype & 0xFF,
                static_cast<unsigned long long>(bits));
  return buffer;
}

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
    while (i < text.size() && !IsBlank(text[i]))
      digit |= static_cast<unsigned>(text[i++] - '0') <= 9u;
    // Only chunks with a digit can hold a value.
    if (!digit) continue;
    const std::string_view chunk = TrimPunctuation(text.substr(start, i - start));
    while (word < words.size() && words[word].end <= start) ++word;
    if (word == words.size()) break;
    for (const DataTypeBreaker& breaker : breakers) {
      std::optional<double> value = ParseTypedValue(breaker.kind, chunk);
      if (!value && breaker.kind == BreakerKind::Epoch && AllDigits(chunk)) {
        // "300 BC": the era is the next chunk.
        std::size_t j = i;
        while (j < text.size() && IsBlank(text[j])) ++j;
        std::size_t end = j;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        const std::string_view era = TrimPunctuation(text.substr(j, end - j));
        if (IsEra(era)) value = ParseEpoch(std::string(chunk) + std::string(era));
      }
      if (value) values.push_back({breaker.dtype, *value, static_cast<std::uint32_t>(word)});
    }
  }
  return values;
}

}  // namespace titlefile
