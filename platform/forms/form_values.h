// Reading the property values of form text: strings, numbers, yes/no values and colours, as the
// value text stands in the file ("\"Home\"", "975", "-1", "&H00C0C0C0&").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace forms {

// The text of a string value: "\"Say \"\"Hi\"\"\"" gives Say "Hi". Nothing for anything else,
// a reference into a binary side file ("\"frmMV.frx\":0000", "$\"frmMV.frx\":0000") included.
std::optional<std::string> DecodeString(std::string_view value);

// The value text for a string: quotes around it and every quote doubled.
std::string QuoteString(std::string_view text);

// True for "\"file.frx\":0000" and "$\"file.frx\":0000": data kept in a binary side file.
bool IsSideFileReference(std::string_view value);

// A whole decimal number ("-1", "975").
std::optional<std::int64_t> ParseInteger(std::string_view value);

// A finite decimal number with optional fraction ("8.25"), read the same in every locale.
std::optional<double> ParseNumber(std::string_view value);

// Yes/no: "True" or any non-zero number is yes, "False" or 0 is no (letter case ignored).
std::optional<bool> ParseBoolean(std::string_view value);

// A colour value: "&H00C0C0C0&" (hexadecimal, the closing "&" optional) or a decimal number,
// as a 32-bit value 0x00BBGGRR (red in the low byte); system colours have 0x80000000 set and
// the system colour's number in the low byte.
std::optional<std::uint32_t> ParseColor(std::string_view value);

}  // namespace forms
