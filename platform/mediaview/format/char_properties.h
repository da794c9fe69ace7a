// The character properties a title's style keeps exactly as the RTF character format has them,
// in both directions: the compiler turns formats into styles, copying text turns styles back.
// Fonts and colours are not among them: a format names them by index into its document's
// tables and a style by value, so each direction resolves them against its own tables.
#pragma once

#include <tuple>

#include "platform/rtf/document.h"
#include "topic_model.h"

namespace titlefile {
namespace detail {

// The one list of the shared properties, as references into a format or a style.
template <class Properties>
auto SharedCharProperties(Properties& p) {
  return std::tie(p.size, p.raise, p.underline, p.strike, p.vertical, p.bold, p.italic, p.allCaps,
                  p.smallCaps);
}

}  // namespace detail

inline void CopyCharProperties(const rtf::CharFormat& from, CharStyle& to) {
  detail::SharedCharProperties(to) = detail::SharedCharProperties(from);
}

inline void CopyCharProperties(const CharStyle& from, rtf::CharFormat& to) {
  detail::SharedCharProperties(to) = detail::SharedCharProperties(from);
}

}  // namespace titlefile
