// The written-out bullet or number of a list item (\listtext, \pntext) as its writer meant it.
// Private to the RTF folder.
#pragma once

#include <cstddef>
#include <vector>

#include "document.h"

namespace rtf::detail {

// Tidies the label that makes up inlines[from..]: bullets written in a symbol font (Symbol,
// Wingdings, or their private-use code points) become the Unicode characters they show, blanks
// before the label go, and a label with nothing visible (only blanks and tabs, as some writers
// put before an unnumbered heading) is removed altogether.
void TidyListLabel(std::vector<Inline>& inlines, std::size_t from, const std::vector<Font>& fonts);

}  // namespace rtf::detail
