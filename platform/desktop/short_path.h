// Internal to the desktop folder: the short-path walk with the alias lookup passed in, so the walk
// can be tested on a host without short names.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "paths.h"

namespace desktop {

// The file system's short (8.3) alias of the path, or nothing when it has none.
using ShortAliasLookup = std::function<std::optional<std::string>(const std::string& path)>;

// The host's lookup: the file system's alias on Windows; none at all elsewhere.
std::optional<std::string> HostShortAlias(const std::string& path);

std::string ShortPathFormWith(const std::string& path, PathSyntax syntax,
                              const ShortAliasLookup& lookup);

}  // namespace desktop
