/*
 * Turns the value text of a property into a string, number, yes/no value or colour, and a plain
 * string back into quoted text. The parsing functions accept the whole text or return an empty
 * optional, so leftover characters are refused and not ignored. Booleans and decimal colours go
 * through ParseInteger and share its rules. Nothing is kept between calls.
 */
#include "form_values.h"

#include <charconv>
#include <cmath>

#include "text_util.h"
#include "platform/base/ascii_case.h"

namespace forms {

std::optional<std::string> DecodeString(std::string_view value) {
  if (value.size() < 2 || value.front() != '"') return std::nullopt;
  // The quoted part must be the entire value, which rules out a side-file reference with its
  // offset after the closing quote.
  if (detail::QuotedLength(value) != value.size()) return std::nullopt;
  std::string out;
  // Runs between the outer quotes. A doubled quote is put out once and its second half skipped.
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    out += value[i];
    if (value[i] == '"') ++i;  // the second quote of a doubled pair
  }
  return out;
}

std::string QuoteString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

bool IsSideFileReference(std::string_view value) {
  if (!value.empty() && value.front() == '$') value.remove_prefix(1);
  if (value.empty() || value.front() != '"') return false;
  std::size_t quoted = detail::QuotedLength(value);
  // At least one digit must follow the colon.
  if (quoted == std::string_view::npos || quoted + 1 >= value.size() || value[quoted] != ':') {
    return false;
  }
  for (char c : value.substr(quoted + 1)) {
    if (!detail::IsHexDigit(c)) return false;
  }
  return true;
}

std::optional<std::int64_t> ParseInteger(std::string_view value) {
  std::int64_t result = 0;
  const char* first = value.data();
  const char* last = value.data() + value.size();
  auto [end, error] = std::from_chars(first, last, result);
  // "12a" stops before the end and is refused; from_chars also takes no leading blank or plus
  // sign.
  if (error != std::errc() || end != last || value.empty()) return std::nullopt;
  return result;
}

std::optional<double> ParseNumber(std::string_view value) {
  double result = 0;
  const char* first = value.data();
  const char* last = value.data() + value.size();
  // The fixed format leaves exponents unread, so "1e5" is refused. "inf" and "nan" do parse, hence
  // the isfinite test.
  auto [end, error] = std::from_chars(first, last, result, std::chars_format::fixed);
  if (error != std::errc() || end != last || value.empty() || !std::isfinite(result)) {
    return std::nullopt;
  }
  return result;
}

std::optional<bool> ParseBoolean(std::string_view value) {
  if (base::EqualsIgnoringCase(value, "True")) return true;
  if (base::EqualsIgnoringCase(value, "False")) return false;
  if (auto number = ParseInteger(value)) return *number != 0;
  return std::nullopt;
}

std::optional<std::uint32_t> ParseColor(std::string_view value) {
  if (value.size() > 2 && value[0] == '&' && (value[1] == 'H' || value[1] == 'h')) {
    std::string_view digits = value.substr(2);
    if (!digits.empty() && digits.back() == '&') digits.remove_suffix(1);
    // Eight hexadecimal digits fill the 32 bits.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t result = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), result, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return result;
  }
  auto number = ParseInteger(value);
  // Checked in 64 bits, before the cast could cut off high bits.
  if (!number || *number < 0 || *number > 0xFFFFFFFFll) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

}  // namespace forms
