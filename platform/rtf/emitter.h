// The lowest layer of the RTF writer: control words with their delimiting space, groups, and
// text escaped to 7-bit ASCII. Private to the RTF folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rtf::detail {

class Emitter {
 public:
  // Fallback bytes after \u escapes come from this code page when the writer knows it.
  explicit Emitter(int codePage);

  void Word(std::string_view word) {
    out_.push_back('\\');
    out_.append(word);
    delimit_ = true;
  }
  void Word(std::string_view word, std::int64_t param) {
    Word(word);
    out_.append(std::to_string(param));
  }
  void Open() {
    out_.push_back('{');
    delimit_ = false;
  }
  void Close() {
    out_.push_back('}');
    delimit_ = false;
  }
  void LineEnd() {
    out_.append("\r\n");
    delimit_ = false;
  }
  // Text in the current destination; `separators` says whether a ';' may stand as it is.
  void Text(std::string_view utf8, bool separators = true);
  void Hex(const std::vector<std::uint8_t>& data);
  std::string Take() { return std::move(out_); }

 private:
  void BeforeText() {
    if (delimit_) out_.push_back(' ');
    delimit_ = false;
  }
  void Unicode(char32_t c);

  std::string out_;
  bool delimit_ = false;  // the last control word still needs its delimiting space before text
  const char16_t* upper_;
};

}  // namespace rtf::detail
