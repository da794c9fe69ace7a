// Form editing over platform/forms: the control is looked up first, so that "no such control"
// and "the property cannot be read or written" stay two different answers.
#include "routines.h"

namespace bramblet_library {
namespace {

// The caller picks the code; the form library's own wording survives in the message.
Failure FormFailure(Code code, const forms::Error& error) {
  return Failure{code, error.ToString()};
}

}  // namespace

Result<FormSession> FormSession::Open(const std::filesystem::path& path) {
  forms::Result<forms::FormFile> file = forms::FormFile::Load(path);
  if (!file.ok()) return FormFailure(Code::Unreadable, file.error());
  return FormSession(std::move(file.value()));
}

Status FormSession::SetProperty(std::string_view controlClass, std::string_view controlName,
                                std::string_view property, std::string_view value) {
  // as_const selects the const lookup. Its result only decides between NotFound and Refused, as
  // the edit below finds the control again by class and name.
  forms::Result<const forms::Node*> control =
      std::as_const(file_).FindControl(controlClass, controlName);
  if (!control.ok()) return FormFailure(Code::NotFound, control.error());
  forms::Status set = file_.SetProperty(controlClass, controlName, property, value);
  if (!set.ok()) return FormFailure(Code::Refused, set.error());
  // Set only after a successful edit, so a session whose edits were all refused leaves Save
  // nothing to write.
  edited_ = true;
  return Done{};
}

Result<std::string> FormSession::GetProperty(std::string_view controlClass,
                                             std::string_view controlName,
                                             std::string_view property) const {
  forms::Result<const forms::Node*> control = file_.FindControl(controlClass, controlName);
  if (!control.ok()) return FormFailure(Code::NotFound, control.error());
  forms::Result<std::string> value = forms::FormText::GetProperty(*control.value(), property);
  // A missing control and an unreadable property both give NotFound here; only the message tells
  // them apart.
  if (!value.ok()) return FormFailure(Code::NotFound, value.error());
  return value.value();
}

Status FormSession::Save() const {
  // A form that was only read is not rewritten. The flag is not cleared by saving, so a second
  // Save writes again.
  if (!edited_) return Done{};
  forms::Status saved = file_.Save();
  if (!saved.ok()) return FormFailure(Code::WriteFailed, saved.error());
  return Done{};
}

}  // namespace bramblet_library
