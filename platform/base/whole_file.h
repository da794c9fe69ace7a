// Reading a whole file within a size limit. Every failure is a message naming the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "result.h"

namespace base {

// Enough for any text the suite reads whole; readers of a format with its own limit pass that.
inline constexpr std::uint64_t kMaxWholeFileBytes = std::uint64_t{256} << 20;

// The file's bytes. The messages: "<path>" does not exist (said only of a missing file), is a
// directory, is a device, is not a regular file, is larger than the limit, or cannot be read
// (with the system's reason).
Result<std::string> ReadWholeFile(const std::filesystem::path& path,
                                  std::uint64_t maxBytes = kMaxWholeFileBytes);

// The same into `bytes`, reusing its capacity, for readers of many files in a row. On failure
// `bytes` holds no part of the file.
Status ReadWholeFileInto(const std::filesystem::path& path, std::uint64_t maxBytes,
                         std::string& bytes);

}  // namespace base
