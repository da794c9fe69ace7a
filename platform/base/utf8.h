// UTF-8 decoding and encoding. Inline: the RTF reader and the full-text indexer call these once
// a character on their hottest paths.
#pragma once

#include <cstddef>
#include <string_view>

namespace base {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;
inline constexpr std::size_t kMaxUtf8Bytes = 4;

constexpr bool IsSurrogate(char32_t c) noexcept { return c >= 0xD800 && c <= 0xDFFF; }

// The length of the well-formed sequence at `pos` with its code point in `c`, or 0 when the bytes
// there are malformed: a stray continuation byte, overlong, truncated, a surrogate or beyond
// U+10FFFF. `pos` must be inside `text`.
inline std::size_t Utf8SequenceAt(std::string_view text, std::size_t pos, char32_t& c) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (length > text.size() - pos) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || IsSurrogate(c)) return 0;
  return length;
}

// Decodes the code point at `pos` and advances past it; a malformed sequence gives U+FFFD and
// advances by one byte, so decoding always moves on.
inline char32_t DecodeUtf8(std::string_view text, std::size_t& pos) noexcept {
  char32_t c = 0;
  const std::size_t length = Utf8SequenceAt(text, pos, c);
  if (length == 0) {
    ++pos;
    return kReplacementCharacter;
  }
  pos += length;
  return c;
}

// Writes the code point at `out` (room for kMaxUtf8Bytes) and returns its length; surrogates and
// values beyond U+10FFFF are written as U+FFFD.
inline std::size_t EncodeUtf8(char32_t c, char* out) noexcept {
  if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacementCharacter;
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace base
