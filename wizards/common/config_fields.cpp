/*
 * Turns configuration text into fields, fields into values and values into numbers.
 * ReadConfigValue pulls fields from a ConfigFieldReader until one is no comment, and ConfigNumber
 * is applied separately to a value by whoever needs a number. The reader only moves forward
 * through a view it does not own, so the text must outlive it. Its atLineStart_ flag tells a blank
 * line, which is skipped, from the empty field after a last comma.
 */
#include "config_fields.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace wizard {

namespace {

// Line ends are not blanks: SkipBlanks has to stop at them so that NextField can see them.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t DigitsFrom(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The length of the leading numeric part: [sign] digits [. digits] [e [sign] digits].
std::size_t NumericPrefixLength(std::string_view text) {
  // "12.5e3x" gives 6 and "-.5" gives 3. "1e+" gives 1, as an exponent without digits is left out,
  // and a lone "." gives 0.
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t wholeEnd = DigitsFrom(text, at);
  std::size_t end = wholeEnd;
  bool anyDigit = wholeEnd > at;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fractionEnd = DigitsFrom(text, end + 1);
    anyDigit = anyDigit || fractionEnd > end + 1;
    end = fractionEnd;
  }
  if (!anyDigit) return 0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = DigitsFrom(text, exponent);
    if (exponentEnd > exponent) end = exponentEnd;
  }
  return end;
}

// For a number outside the double range: whether it is too small rather than too large (a
// negative exponent, or nothing but zeros before the decimal point).
bool TooSmallToShow(std::string_view number) {
  // Expects the sign to be removed already. "1e-400" is too small by its exponent; "1e400" has the
  // whole part "1" and is too large.
  const std::size_t exponent = number.find_first_of("eE");
  if (exponent != std::string_view::npos && exponent + 1 < number.size() &&
      number[exponent + 1] == '-') {
    return true;
  }
  const std::string_view whole = number.substr(0, number.find_first_of(".eE"));
  return whole.find_first_not_of('0') == std::string_view::npos;
}

}  // namespace

bool ConfigFieldReader::AtLineEnd() const {
  return position_ < text_.size() && (text_[position_] == '\r' || text_[position_] == '\n');
}

void ConfigFieldReader::SkipLineEnd() {
  // The caller must have checked AtLineEnd(), since the position is read here without a bounds
  // check.
  if (text_[position_] == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') {
    ++position_;
  }
  ++position_;
  atLineStart_ = true;
}

void ConfigFieldReader::SkipBlanks() {
  while (position_ < text_.size() && IsBlank(text_[position_])) ++position_;
}

void ConfigFieldReader::ConsumeDelimiter() {
  if (position_ >= text_.size()) {
    atLineStart_ = true;
    return;
  }
  if (text_[position_] == ',') {
    ++position_;
    // Another field is now due on this line, so "a," with a line end after it gives "a" and then
    // an empty field.
    atLineStart_ = false;
    return;
  }
  SkipLineEnd();
}

std::optional<ConfigField> ConfigFieldReader::NextField() {
  for (;;) {
    SkipBlanks();
    // A comma at the very end of the text gives no empty field, unlike one before a line end.
    if (position_ >= text_.size()) return std::nullopt;
    if (!AtLineEnd()) break;
    if (!atLineStart_) {  // a comma right before the line end: an empty last field
      SkipLineEnd();
      return ConfigField{};
    }
    SkipLineEnd();  // a blank line
  }
  atLineStart_ = false;

  if (text_[position_] == '"') {
    const std::size_t begin = position_ + 1;
    // Commas and line ends inside the quotes belong to the field. A doubled quote is no escape:
    // "a""b" gives just a.
    const std::size_t close = text_.find('"', begin);
    if (close == std::string_view::npos) {
      position_ = text_.size();
      atLineStart_ = true;
      return ConfigField{std::string(text_.substr(begin)), true};
    }
    ConfigField field{std::string(text_.substr(begin, close - begin)), true};
    // Whatever stands between the closing quote and the delimiter is dropped.
    position_ = close + 1;
    while (position_ < text_.size() && text_[position_] != ',' && !AtLineEnd()) ++position_;
    ConsumeDelimiter();
    return field;
  }

  const std::size_t begin = position_;
  while (position_ < text_.size() && text_[position_] != ',' && !AtLineEnd()) ++position_;
  ConfigField field{std::string(text_.substr(begin, position_ - begin)), false};
  ConsumeDelimiter();
  return field;
}

std::optional<std::string> ReadConfigValue(ConfigFieldReader& reader) {
  for (;;) {
    std::optional<ConfigField> field = reader.NextField();
    if (!field) return std::nullopt;
    // Only the field is skipped, not the line: "; a, b=1" goes on to the second field and returns
    // "1".
    if (!field->quoted && !field->text.empty() && field->text.front() == ';') continue;
    const std::size_t equals = field->text.find('=');
    if (equals == std::string::npos) return Trimmed(field->text);
    return Trimmed(std::string_view(field->text).substr(equals + 1));
  }
}

std::int64_t ConfigNumber(std::string_view value) {
  std::size_t at = 0;
  while (at < value.size() && IsBlank(value[at])) ++at;
  std::string_view text = value.substr(at);
  const std::size_t length = NumericPrefixLength(text);
  if (length == 0) return 0;
  // from_chars takes no leading '+' and is independent of the locale.
  std::string_view number = text.substr(0, length);
  const bool negative = number.front() == '-';
  if (number.front() == '+' || number.front() == '-') number.remove_prefix(1);
  double magnitude = 0;
  const auto error = std::from_chars(number.data(), number.data() + number.size(), magnitude).ec;
  // from_chars leaves magnitude unchanged at 0 in this case, so too large a number must be told
  // apart here.
  if (error == std::errc::result_out_of_range) {
    magnitude = TooSmallToShow(number) ? 0 : std::numeric_limits<double>::infinity();
  }
  // In the default rounding mode 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  const double rounded = std::nearbyint(negative ? -magnitude : magnitude);
  constexpr double kLimit = 9223372036854775807.0;  // 2^63, the first value past the range
  if (std::isnan(rounded)) return 0;
  // The limits come before the cast, because converting a double outside the 64-bit range is
  // undefined.
  if (rounded >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (rounded <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

}  // namespace wizard
