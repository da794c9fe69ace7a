// Feeds arbitrary bytes to the configuration reader in both Project Wide ID widths.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "template_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int bits : {16, 32}) {
    const wizard::TemplateConfiguration read = wizard::ParseTemplateConfiguration(text, bits);
    if (!read.ok() && !read.templates.empty()) __builtin_trap();
  }
  return 0;
}
