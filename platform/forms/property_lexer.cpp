/*
 * Splits a property line in one pass from left to right: name, equals sign, then a value read by
 * one of two rules. A quoted value is measured by its quotes, so an apostrophe inside it is text,
 * while a bare value ends at the first apostrophe. The returned views point into the caller's
 * text, which must outlive them.
 */
#include "property_lexer.h"

#include "text_util.h"

namespace forms::detail {
namespace {

// End of a string value starting at `start` (at the quote or at a "$" before it), or an error.
Result<std::size_t> StringValueEnd(std::string_view text, std::size_t start) {
  std::size_t quote = text[start] == '$' ? start + 1 : start;
  std::size_t length = QuotedLength(text.substr(quote));
  if (length == std::string_view::npos) return Error{"the string value has no closing quote"};
  std::size_t end = quote + length;
  // In "a":0000 the string ends at 3, and the colon and four digits move the end to 8.
  if (end < text.size() && text[end] == ':') {
    std::size_t digits = end + 1;
    while (digits < text.size() && IsHexDigit(text[digits])) ++digits;
    if (digits == end + 1) return Error{"a side-file reference needs an offset after \":\""};
    end = digits;
  }
  std::string_view after = TrimLeft(text.substr(end));
  if (!after.empty() && after.front() != '\'') {
    return Error{"unexpected text after the string value"};
  }
  return end;
}

}  // namespace

Result<PropertyLineParts> LexPropertyLine(std::string_view text) {
  PropertyLineParts parts;
  std::size_t pos = text.size() - TrimLeft(text).size();
  parts.nameOffset = pos;
  while (pos < text.size() && IsIdentifierChar(text[pos])) ++pos;
  parts.nameEnd = pos;
  parts.name = text.substr(parts.nameOffset, parts.nameEnd - parts.nameOffset);
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  if (!IsIdentifier(parts.name) || pos >= text.size() || text[pos] != '=') {
    return Error{"expected a property (Name = value), Begin, End, BeginProperty or EndProperty"};
  }
  parts.equalsOffset = pos++;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  // For a line of two blanks and then Tag = "a", the offsets are name 2, name end 5, equals 6 and
  // value 8.
  parts.valueOffset = pos;

  // A "$" without a quote right after it starts a bare value.
  bool isString =
      pos < text.size() &&
      (text[pos] == '"' || (text[pos] == '$' && pos + 1 < text.size() && text[pos + 1] == '"'));
  if (isString) {
    Result<std::size_t> end = StringValueEnd(text, pos);
    if (!end) return end.error();
    parts.value = text.substr(pos, end.value() - pos);
    return parts;
  }
  std::size_t comment = text.find('\'', pos);
  std::size_t stop = comment == std::string_view::npos ? text.size() : comment;
  parts.value = TrimRight(text.substr(pos, stop - pos));
  return parts;
}

}  // namespace forms::detail
