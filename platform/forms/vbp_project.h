// The VB-style project file (.VBP) as the player generation rewrites it and the player compiler
// reads it: "Key=Value" lines (Type, Form, Module, Object, Reference, ExeName32, Path32, Name,
// Title, Startup, ...), blank lines, and "[Section]" blocks at the end. Every line is kept, so an
// unedited project writes back byte for byte; edits touch only the lines they concern.
//
// Keys are looked up, letter case ignored, in the main section (the lines before the first
// "[Section]" line); the lines of later sections are kept verbatim and not interpreted.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "text_lines.h"

namespace forms {

class VbpProject {
 public:
  // Errors name the line: in the main section, a non-blank line that is neither "Key=Value"
  // (Key letters, digits and "_") nor "[Section]", or one holding a control character; a line
  // or text over the limits of text_lines.h.
  static Result<VbpProject> Parse(std::string_view bytes);
  static Result<VbpProject> Load(const std::filesystem::path& path);

  std::string Write() const;
  // Writes to a temporary file beside `path` and renames it over `path`.
  Status Save(const std::filesystem::path& path) const;

  // The value of the first line with that key, as written after "=" ("\"Guide.exe\"").
  std::optional<std::string> Value(std::string_view key) const;
  // The values of every line with that key, in file order (Form=, Module=, Object=, ...).
  std::vector<std::string> Values(std::string_view key) const;

  // The first line with that key becomes `key` "=" `value` (the key spelled as given here, its
  // line end kept); later lines with the same key are left alone. Without such a line one is
  // added after the main section's last Key=Value line. Errors, with nothing changed: a key that
  // is not letters, digits and "_"; a value holding a line break or control character.
  Status SetValue(std::string_view key, std::string_view value);
  // Adds another line for a repeated key, after that key's last line (or where SetValue adds).
  Status AddValue(std::string_view key, std::string_view value);

  const std::vector<Line>& Lines() const { return lines_; }

  // "\"Guide.exe\"" gives Guide.exe; a value without surrounding quotes is returned as it is.
  static std::string Unquoted(std::string_view value);
  // The file of a list entry: "modMain; modMain.bas" gives modMain.bas, "DocMV.frm" itself.
  static std::string FileOfEntry(std::string_view value);

 private:
  struct Entry {
    std::size_t line;  // index into lines_
    std::string key;
  };

  Status CheckKeyAndValue(std::string_view key, std::string_view value) const;
  void InsertLine(std::size_t at, std::string_view key, std::string_view value);

  std::vector<Line> lines_;
  std::vector<Entry> entries_;      // the main section's Key=Value lines, in order
  std::size_t mainSectionEnd_ = 0;  // index of the first "[Section]" line, or lines_.size()
};

}  // namespace forms
