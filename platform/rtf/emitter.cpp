/*
 * Builds RTF output in out_, which Take hands over at the end. Text handles ASCII itself and
 * passes everything else to Unicode, and both go through Word for control words. The shared
 * delimit_ flag makes sure a space is written only when text follows such a word.
 */
#include "emitter.h"

#include "codepages.h"
#include "platform/base/utf8.h"

namespace rtf::detail {

Emitter::Emitter(int codePage) : upper_(UpperHalf(codePage)) {}

void Emitter::Text(std::string_view utf8, bool separators) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const unsigned char byte = static_cast<unsigned char>(utf8[pos]);
    if (byte >= 0x80) {
      Unicode(base::DecodeUtf8(utf8, pos));
      continue;
    }
    ++pos;
    if (byte == '\t') {
      Word("tab");
    } else if (byte == '\n') {
      Word("line");
    } else if (byte < 0x20 || byte == 0x7F || (byte == ';' && !separators)) {
      // Control characters have no place in text; a ';' would end a table entry.
    } else {
      BeforeText();
      if (byte == '\\' || byte == '{' || byte == '}') out_.push_back('\\');
      out_.push_back(static_cast<char>(byte));
    }
  }
}

void Emitter::Unicode(char32_t c) {
  const auto escape = [&](char32_t unit) {
    // The parameter goes out as a signed 16-bit number: 0xFFFD is 65533 and is written as -3.
    Word("u", unit > 0x7FFF ? static_cast<std::int64_t>(unit) - 0x10000 : unit);
  };
  if (c > 0xFFFF) {
    // Two surrogates, each followed by its own fallback: U+1F600 becomes 0xD83D and 0xDE00.
    escape(0xD800 + ((c - 0x10000) >> 10));
    out_.push_back('?');
    escape(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    escape(c);
  }
  // The fallback for readers without Unicode: the code page's byte when it has one.
  if (upper_ != nullptr && c <= 0xFFFF) {
    // Entry i stands for byte i + 0x80, so a match at 0x69 writes \'e9.
    for (int i = 0; i < 128; ++i) {
      if (upper_[i] != c) continue;
      static constexpr char kDigits[] = "0123456789abcdef";
      out_.append("\\'");
      out_.push_back(kDigits[(i + 0x80) >> 4]);
      out_.push_back(kDigits[(i + 0x80) & 0xF]);
      delimit_ = false;
      return;
    }
  }
  out_.push_back('?');
  delimit_ = false;
}

void Emitter::Hex(const std::vector<std::uint8_t>& data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  BeforeText();
  for (std::size_t i = 0; i < data.size(); ++i) {
    // True for i = 0 as well, so the digits begin on a fresh line.
    if (i % 64 == 0) out_.append("\r\n");
    out_.push_back(kDigits[data[i] >> 4]);
    out_.push_back(kDigits[data[i] & 0xF]);
  }
}

}  // namespace rtf::detail
