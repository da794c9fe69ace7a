// A form file opened for editing: what the form-editing routines of the authoring utility
// library (FormOpen, FormSetProperty, FormGetProperty, FormClose) stand on.
//
//   FormOpen(path)                          -> FormFile::Load(path)
//   FormSetProperty(h, class, name, p, v)   -> file.SetProperty(class, name, p, v)
//   FormGetProperty(h, class, name, p, ...) -> file.GetProperty(class, name, p)
//   FormClose(h)                            -> file.Save()
//
// Properties are read and written as value text, exactly as form text has them: "Left" gives
// "1035" (decimal twips), "Visible" of a hidden control "0", a string "\"My Help.HLP\"" with its
// quotes. Nothing reaches the disk before Save().
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "form_text.h"
#include "result.h"

namespace forms {

class FormFile {
 public:
  // Reads and parses the file. Errors name the file and, for parse errors, the line.
  static Result<FormFile> Load(const std::filesystem::path& path);

  const std::filesystem::path& Path() const { return path_; }
  const FormText& Text() const { return text_; }
  FormText& Text() { return text_; }

  // As FormText::FindControl.
  Result<const Node*> FindControl(std::string_view className, std::string_view name,
                                  std::optional<int> index = std::nullopt) const;
  Result<Node*> FindControl(std::string_view className, std::string_view name,
                            std::optional<int> index = std::nullopt);

  // FindControl, then FormText::GetProperty. A missing control, or a property that is absent
  // and has no default, is an error.
  Result<std::string> GetProperty(std::string_view className, std::string_view name,
                                  std::string_view property) const;

  // FindControl, then FormText::SetProperty. On any error the form is unchanged.
  Status SetProperty(std::string_view className, std::string_view name, std::string_view property,
                     std::string_view value);

  // Writes the form text to a temporary file beside the form and renames it over the form, so a
  // failed save leaves the file on disk as it was.
  Status Save() const;

 private:
  FormFile(std::filesystem::path path, FormText text)
      : path_(std::move(path)), text_(std::move(text)) {}

  std::filesystem::path path_;
  FormText text_;
};

}  // namespace forms
