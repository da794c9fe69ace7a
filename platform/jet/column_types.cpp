/*
 * Maps declared type words to column types and makes values fit them, or throws an error naming
 * the column. FitToColumn turns away counters, lets null and Any through, and sends the rest to a
 * conversion by type. Text meant for a numeric column is first turned into a number, so "12" and
 * 12 meet the same checks.
 */
#include "column_types.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/base/ascii_case.h"

namespace jet::internal {
namespace {

// Strips blanks and tabs only; a text of nothing else comes back empty.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A whole text that is a number: whole numbers stay whole.
std::optional<Value> NumberFromText(const std::string& text) {
  const std::string trimmed = Trimmed(text);
  if (trimmed.empty()) return std::nullopt;
  const char* begin = trimmed.data();
  const char* end = begin + trimmed.size();
  // std::from_chars accepts a leading minus but no plus, so the plus is stepped over.
  if (*begin == '+') ++begin;
  std::int64_t whole = 0;
  auto [wholeEnd, wholeError] = std::from_chars(begin, end, whole);
  // The parse must use up the whole text. "12" stays whole, "12.5" stops at the point and is tried
  // again as a real, and "12abc" fails both ways. A whole number too large for 64 bits also goes
  // on to the real parse.
  if (wholeError == std::errc() && wholeEnd == end) return Value(whole);
  double real = 0;
  auto [realEnd, realError] = std::from_chars(begin, end, real);
  // from_chars reads words such as "inf" and "nan" as numbers; the finite test keeps them out.
  if (realError == std::errc() && realEnd == end && std::isfinite(real)) return Value(real);
  return std::nullopt;
}

[[noreturn]] void Refuse(const std::string& column, const std::string& why) {
  throw Error("Data type conversion error: column \"" + column + "\" " + why);
}

Value WholeInRange(const Value& value, std::int64_t low, std::int64_t high,
                   const std::string& column) {
  std::int64_t whole = 0;
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    whole = *integer;
  } else if (const auto* real = std::get_if<double>(&value)) {
    // This comes before the cast because casting a double that the integer type cannot hold is
    // undefined. The half-unit margin leaves the edge to the check after rounding: for a Byte,
    // 255.4 becomes 255 and is kept, while 255.5 becomes 256 and is refused below.
    if (!std::isfinite(*real) || *real < static_cast<double>(low) - 0.5 ||
        *real > static_cast<double>(high) + 0.5) {
      Refuse(column, "cannot hold " + AsText(value));
    }
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    whole = static_cast<std::int64_t>(std::nearbyint(*real));
  } else {
    // Null must be gone by now, as FitToColumn sees to, because std::get throws when the value
    // holds no text.
    const auto number = NumberFromText(std::get<std::string>(value));
    if (!number) Refuse(column, "takes a number, not \"" + std::get<std::string>(value) + "\"");
    // Recurses once at most, since NumberFromText yields a whole or a real number.
    return WholeInRange(*number, low, high, column);
  }
  if (whole < low || whole > high) Refuse(column, "cannot hold " + std::to_string(whole));
  return Value(whole);
}

// The four words are matched in any letter case; other text must be a number, whose truth AsBool
// then decides.
Value YesNo(const Value& value, const std::string& column) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    const std::string word = base::AsciiUppered(Trimmed(*text));
    if (word == "TRUE" || word == "YES") return Bool(true);
    if (word == "FALSE" || word == "NO") return Bool(false);
    const auto number = NumberFromText(*text);
    if (!number) Refuse(column, "takes yes or no, not \"" + *text + "\"");
    return Bool(AsBool(*number));
  }
  return Bool(AsBool(value));
}

}  // namespace

ColumnType ColumnTypeFromDeclared(const std::string& declared, bool aliasesRowId) {
  const std::string word = base::AsciiUppered(Trimmed(declared));
  // The row id alias goes before the word, because its declared type is INTEGER too and would
  // otherwise be taken for the 16-bit type.
  if (aliasesRowId) return ColumnType::Counter;
  if (word == "LONG") return ColumnType::Long;
  if (word == "INTEGER" || word == "SHORT") return ColumnType::Integer;
  if (word == "BYTE") return ColumnType::Byte;
  if (word == "YESNO") return ColumnType::YesNo;
  if (word == "NUMBER" || word == "DOUBLE" || word == "REAL") return ColumnType::Number;
  if (word == "TEXT" || word == "LONGTEXT") return ColumnType::Text;
  if (word == "DATETIME") return ColumnType::Date;
  return ColumnType::Any;
}

Value FitToColumn(ColumnType type, const Value& value, const std::string& column) {
  // Tested before null, so setting a counter to null is refused as well.
  if (type == ColumnType::Counter) {
    throw Error("Field cannot be updated: \"" + column + "\" is a counter the engine assigns");
  }
  if (IsNull(value) || type == ColumnType::Any) return value;
  switch (type) {
    case ColumnType::Long:
      return WholeInRange(value, std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max(), column);
    case ColumnType::Integer:
      return WholeInRange(value, std::numeric_limits<std::int16_t>::min(),
                          std::numeric_limits<std::int16_t>::max(), column);
    case ColumnType::Byte:
      return WholeInRange(value, 0, 255, column);
    case ColumnType::YesNo:
      return YesNo(value, column);
    case ColumnType::Number: {
      // Text is stored as the number it spells: "7" as whole 7, "3.50" as real 3.5.
      if (const auto* text = std::get_if<std::string>(&value)) {
        const auto number = NumberFromText(*text);
        if (!number) Refuse(column, "takes a number, not \"" + *text + "\"");
        return *number;
      }
      if (const auto* real = std::get_if<double>(&value); real && !std::isfinite(*real)) {
        Refuse(column, "cannot hold " + AsText(value));
      }
      return value;
    }
    case ColumnType::Text:
      return Value(AsText(value));
    case ColumnType::Date:
      if (!std::holds_alternative<std::string>(value)) {
        Refuse(column, "takes a date text \"YYYY-MM-DD HH:MM:SS\"");
      }
      return value;
    // Both were dealt with before the switch; they are listed so that it names every type.
    case ColumnType::Counter:
    case ColumnType::Any:
      break;
  }
  return value;
}

}  // namespace jet::internal
