// libFuzzer target over the form-text parser and writer (and the .VBP reader): whatever parses
// must write back the same bytes, and a property set on the form must read back after a reparse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "form_text.h"
#include "vbp_project.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (forms::Result<forms::VbpProject> project = forms::VbpProject::Parse(bytes)) {
    Check(project.value().Write() == bytes);
  }

  forms::Result<forms::FormText> form = forms::FormText::Parse(bytes);
  if (!form) return 0;
  Check(form.value().Write() == bytes);

  forms::Node& root = form.value().Form();
  if (root.FindGroup("Tag")) return 0;
  Check(forms::FormText::SetProperty(root, "Tag", "\"fuzz\"").ok());
  forms::Result<forms::FormText> reread = forms::FormText::Parse(form.value().Write());
  Check(reread.ok());
  Check(forms::FormText::GetProperty(reread.value().Form(), "Tag").value() == "\"fuzz\"");
  return 0;
}
