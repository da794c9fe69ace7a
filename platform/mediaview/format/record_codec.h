// Blob encodings of the title file's small records: character styles and keyword address lists
// (varints, see byte_codec.h). Decoders validate every value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "topic_model.h"

namespace titlefile {

std::string EncodeCharStyle(const CharStyle& style);
std::optional<CharStyle> DecodeCharStyle(std::string_view bytes);

// Addresses in ascending order, stored as count and differences.
std::string EncodeAddresses(const std::vector<std::uint32_t>& addresses);
std::optional<std::vector<std::uint32_t>> DecodeAddresses(std::string_view bytes);

}  // namespace titlefile
