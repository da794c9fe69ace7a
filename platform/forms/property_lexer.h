// The one reading of a "Name = value" property line, shared by the parser and by the editor's
// check that a new value reads back unchanged (internal to platform/forms).
#pragma once

#include <cstddef>
#include <string_view>

#include "result.h"

namespace forms::detail {

struct PropertyLineParts {
  std::size_t nameOffset = 0;    // where the name starts in the line
  std::size_t nameEnd = 0;       // one past its last character
  std::size_t equalsOffset = 0;  // the "="
  std::size_t valueOffset = 0;   // where the value starts
  std::string_view name;
  std::string_view value;  // without surrounding blanks and without a trailing ' comment
};

// The value is a string ("...", quotes doubled inside), optionally with "$" before it and
// ":hex" after it (a side-file reference), or else everything up to a ' or the line's end.
// Errors carry no line number; the caller adds it.
Result<PropertyLineParts> LexPropertyLine(std::string_view text);

}  // namespace forms::detail
