// The character properties a title's style keeps exactly as the RTF character format has them,
// in both directions: the compiler turns formats into styles, copying text turns styles back.
// Fonts and colours are not among them: a format names them by index into its document's
// tables and a style by value, so each direction resolves them against its own tables.
#pragma once

#include "platform/rtf/document.h"
#include "topic_model.h"

namespace titlefile {
namespace detail {

template <class From, class To>
void CopySharedCharProperties(const From& from, To& to) {
  to.size = from.size;
  to.raise = from.raise;
  to.underline = from.underline;
  to.strike = from.strike;
  to.vertical = from.vertical;
  to.bold = from.bold;
  to.italic = from.italic;
  to.allCaps = from.allCaps;
  to.smallCaps = from.smallCaps;
}

}  // namespace detail

inline void CopyCharProperties(const rtf::CharFormat& from, CharStyle& to) {
  detail::CopySharedCharProperties(from, to);
}

inline void CopyCharProperties(const CharStyle& from, rtf::CharFormat& to) {
  detail::CopySharedCharProperties(from, to);
}

}  // namespace titlefile
