// Feeds arbitrary bytes to the resource-script reader, as the script and as every include.
#include <cstddef>
#include <cstdint>
#include <string>

#include "resource_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  desktop::ParseResourceScript(text, "fuzz.rc",
                               [&text](const std::string&) { return std::optional(text); });
  return 0;
}
