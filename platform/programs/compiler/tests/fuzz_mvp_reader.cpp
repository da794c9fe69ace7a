// Feeds arbitrary bytes to the MVP reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mvp_project.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  compiler::ParseMvp(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
