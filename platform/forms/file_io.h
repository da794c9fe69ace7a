// Reading a text file within the size limit, and replacing a file so that a failure leaves the
// old one whole (internal to platform/forms).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "result.h"

namespace forms::detail {

// The file's bytes. Errors name the file: missing, not a regular file, larger than
// kMaxTextBytes, unreadable.
Result<std::string> ReadTextFile(const std::filesystem::path& path);

// Writes the bytes to a temporary file beside `path` and renames it over `path`. On failure the
// temporary file is removed and `path` is as it was. A replaced file keeps its permissions.
Status ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace forms::detail
