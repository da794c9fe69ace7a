// Code pages of 8-bit RTF text: which page a document or font uses and how its bytes map to
// Unicode. Private to the RTF folder.
#pragma once

#include <cstddef>
#include <string_view>

namespace rtf::detail {

inline constexpr int kUtf8CodePage = 65001;
inline constexpr int kDefaultCodePage = 1252;

// The code points of bytes 0x80..0xFF in the code page (0xFFFD for unassigned bytes), or nullptr
// when the reader has no table for it. Bytes below 0x80 are ASCII in every page it knows.
const char16_t* UpperHalf(int codePage);

// True for the single-byte pages UpperHalf knows, for UTF-8 and for the double-byte pages this
// system can convert.
bool IsSupportedCodePage(int codePage);

// The conversion of a double-byte page of East Asian text (932, 936, 949, 950: a lead byte and
// the byte after it make one character, other bytes stand alone), built on first use from the C
// library's converters; null for other pages and when this system has none for the page.
class DoubleByteTable;
const DoubleByteTable* DoubleByteTableOf(int codePage);

// True when `byte` begins a pair in the table's page.
bool IsLeadByte(const DoubleByteTable& table, unsigned char byte);

// The character at bytes[pos], advancing pos past it: a pair, a single byte, or U+FFFD for a
// lead byte without its trail byte or a pair the page does not assign (a trail byte below 0x80
// is then read again on its own).
char32_t DecodeDoubleByte(const DoubleByteTable& table, std::string_view bytes, std::size_t& pos);

// The code page a font's \fcharset implies; 0 when the charset means "the document's code page"
// (ANSI, default, symbol and unknown charsets).
int CodePageOfCharset(int charset);

}  // namespace rtf::detail
