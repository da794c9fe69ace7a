// Feeds arbitrary bytes to the blob decoders of the title file: regions, postings, styles and
// address lists and term blocks. The first byte picks the decoder; the rest is the blob.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "postings.h"
#include "record_codec.h"
#include "region_codec.h"
#include "term_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view blob(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      if (auto region = titlefile::DecodeRegion(blob, 16)) {
        // What decodes once must survive its own encoding unchanged.
        auto again = titlefile::DecodeRegion(titlefile::EncodeRegion(*region), 16);
        if (!again || !(*again == *region)) __builtin_trap();
      }
      break;
    case 1:
      titlefile::DecodePostings(blob, 1u << 20);
      break;
    case 2:
      titlefile::DecodeCharStyle(blob);
      break;
    case 3:
      titlefile::DecodeAddresses(blob);
      break;
    default:
      if (auto records = titlefile::DecodeTermBlock(blob)) {
        for (const auto& record : *records) titlefile::DecodePostings(record.postings, 1u << 20);
      }
      break;
  }
  return 0;
}
