// Writing a whole file so that a failure leaves the old one as it was. Internal to the routines.
#pragma once

#include <filesystem>
#include <string_view>

#include "routines.h"

namespace bramblet_library::detail {

// Writes the bytes to a temporary file beside `path` and renames it over `path`. On failure the
// temporary file is removed and `path` is untouched.
Status ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace bramblet_library::detail
