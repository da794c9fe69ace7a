// The field and value rules of the wizard configuration file (docs/wizard-configuration.md):
// fields end at a comma or a line end, leading blanks are skipped, a field that begins with a
// double quote runs to the next double quote, and values skip ";" comment fields and take the
// text after the first "=".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wizard {

struct ConfigField {
  std::string text;
  bool quoted = false;  // a quoted field is never a comment
};

// Reads fields from a configuration text one at a time. A line end is CR LF, LF or CR; a line
// that holds nothing but blanks is skipped, while a comma followed by a line end gives an empty
// field. An unmatched double quote takes the rest of the text.
class ConfigFieldReader {
 public:
  explicit ConfigFieldReader(std::string_view text) : text_(text) {}

  // The next field; nothing at the end of the text.
  std::optional<ConfigField> NextField();

 private:
  bool AtLineEnd() const;
  void SkipLineEnd();
  void SkipBlanks();
  // Consumes the delimiter (comma or line end) at the current position, if any.
  void ConsumeDelimiter();

  std::string_view text_;
  std::size_t position_ = 0;
  bool atLineStart_ = true;  // no field has begun on the current line
};

// The next value: skips comment fields (those beginning with ";"), then returns the text after
// the field's first "=" (or the whole field when it has none) without leading and trailing
// blanks. Nothing when the text ends first.
std::optional<std::string> ReadConfigValue(ConfigFieldReader& reader);

// The numeric value of the leading numeric part of a value (sign, digits, fraction, exponent),
// taken to the nearest integer (halves to even); 0 when there is none. Values beyond the 64-bit
// range are held at its ends.
std::int64_t ConfigNumber(std::string_view value);

}  // namespace wizard
