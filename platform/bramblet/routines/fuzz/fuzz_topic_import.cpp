// Any bytes as a seed topic: import, then emission of the stored text, must neither crash nor
// give RTF that the reader cannot read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/rtf/rtf.h"
#include "routines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view seed(reinterpret_cast<const char*>(data), size);
  auto imported = bramblet_library::ImportTopic(seed);
  if (!imported.ok()) return 0;
  auto emitted = bramblet_library::TopicSourceRtf(
      imported.value().text, {"fuzz", "Fuzz", "1;fuzz", "K:a;|B:b;", "_1:00005;2;"},
      imported.value().nsrPosition);
  if (!emitted.ok() || !rtf::Read(emitted.value().rtf).ok()) std::abort();
  return 0;
}
