/*
 * Ties parsed form text to the path it came from: Load reads and parses, the property calls edit
 * the text in memory, and Save writes it back to the same path. Property access goes through
 * FindControl first, whose error is passed on as it is.
 */
#include "form_file.h"

#include "file_io.h"

namespace forms {

Result<FormFile> FormFile::Load(const std::filesystem::path& path) {
  Result<std::string> bytes = detail::ReadTextFile(path);
  if (!bytes) return bytes.error();
  Result<FormText> text = FormText::Parse(bytes.value());
  if (!text) {
    // The parser saw only bytes, so the path is added to its message and line here.
    return Error{text.error().message, text.error().line, path.string()};
  }
  return FormFile(path, std::move(text.value()));
}

Result<const Node*> FormFile::FindControl(std::string_view className, std::string_view name,
                                          std::optional<int> index) const {
  return text_.FindControl(className, name, index);
}

Result<Node*> FormFile::FindControl(std::string_view className, std::string_view name,
                                    std::optional<int> index) {
  return text_.FindControl(className, name, index);
}

Result<std::string> FormFile::GetProperty(std::string_view className, std::string_view name,
                                          std::string_view property) const {
  Result<const Node*> control = FindControl(className, name);
  if (!control) return control.error();
  return FormText::GetProperty(*control.value(), property);
}

Status FormFile::SetProperty(std::string_view className, std::string_view name,
                             std::string_view property, std::string_view value) {
  // Picks the overload that returns a writable node; no index is passed.
  Result<Node*> control = FindControl(className, name);
  if (!control) return control.error();
  return FormText::SetProperty(*control.value(), property, value);
}

// Leaves the text in memory as it is, so editing and saving can go on afterwards.
Status FormFile::Save() const { return detail::ReplaceFile(path_, text_.Write()); }

}  // namespace forms
