// Reads arbitrary bytes as RTF; whatever reads as a document must survive a trip through the
// writer unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const rtf::ReadResult first = rtf::Read(input);
  if (!first.ok()) return 0;
  for (const rtf::Block& block : first.document->blocks) {
    if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block)) {
      (void)rtf::FindHotspots(*paragraph, *first.document);
      (void)rtf::FindInlineReferences(*paragraph);
    }
  }
  (void)rtf::PlainText(*first.document);
  const std::string written = rtf::Write(*first.document);
  const rtf::ReadResult second = rtf::Read(written);
  if (!second.ok() || !(*second.document == *first.document)) std::abort();
  return 0;
}
