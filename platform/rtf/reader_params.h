// Small helpers for control-word parameters, shared by the reader's word handlers. Private to
// the RTF folder.
#pragma once

#include <algorithm>
#include <cstdint>

namespace rtf::detail {

// A toggle word (\b, \b0, \b1): on unless its parameter is 0.
inline bool Toggle(bool hasParam, std::int32_t param) { return !hasParam || param != 0; }

inline std::int32_t ParamOr(bool hasParam, std::int32_t param, std::int32_t fallback) {
  return hasParam ? param : fallback;
}

inline constexpr std::int32_t kMaxFontSize = 3276;  // half-points

// Lengths beyond about 2900 inches mean nothing on a page; keeping them within 2^22 twips lets
// the layout add dozens of them without overflowing 32 bits.
inline constexpr std::int32_t kMaxLength = 1 << 22;

inline std::int32_t Length(std::int32_t value) {
  return std::clamp(value, -kMaxLength, kMaxLength);
}
inline std::int32_t Extent(std::int32_t value) { return std::clamp(value, 0, kMaxLength); }

}  // namespace rtf::detail
