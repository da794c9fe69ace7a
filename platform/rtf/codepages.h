// Code pages of 8-bit RTF text: which page a document or font uses and how its bytes map to
// Unicode. Private to the RTF folder.
#pragma once

namespace rtf::detail {

inline constexpr int kUtf8CodePage = 65001;
inline constexpr int kDefaultCodePage = 1252;

// The code points of bytes 0x80..0xFF in the code page (0xFFFD for unassigned bytes), or nullptr
// when the reader has no table for it. Bytes below 0x80 are ASCII in every page it knows.
const char16_t* UpperHalf(int codePage);

// True for the single-byte pages UpperHalf knows and for UTF-8.
bool IsSupportedCodePage(int codePage);

// The code page a font's \fcharset implies; 0 when the charset means "the document's code page"
// (ANSI, default, symbol and unknown charsets).
int CodePageOfCharset(int charset);

}  // namespace rtf::detail
