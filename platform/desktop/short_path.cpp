#include "short_path.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include "files.h"

namespace desktop {

std::optional<std::string> HostShortAlias(const std::string& path) {
#if defined(_WIN32)
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  // The alias field is a fixed array ending at its first zero byte; empty when the name is short.
  const std::string alias(found.cAlternateFileName);
  if (alias.empty()) return std::nullopt;
  return alias;
#else
  (void)path;
  return std::nullopt;
#endif
}

std::string ShortPathFormWith(const std::string& path, PathSyntax syntax,
                              const ShortAliasLookup& lookup) {
  const std::size_t first = path.find(syntax.separator);
  if (first == std::string::npos) return {};
  std::string result = path.substr(0, first + 1);
  std::size_t start = first + 1;
  for (;;) {
    const std::size_t end = path.find(syntax.separator, start);
    const bool last = end == std::string::npos;
    const std::string component = path.substr(start, last ? std::string::npos : end - start);
    const std::string upToComponent = path.substr(0, last ? std::string::npos : end);
    const std::optional<std::string> alias = lookup(upToComponent);
    result += alias ? *alias : component;
    if (last) return result;
    result += syntax.separator;
    start = end + 1;
  }
}

std::string ShortPathForm(const std::string& path, PathSyntax syntax) {
  if (!syntax.hasDrives) {
    // POSIX has no short names: the path as written, but the no-separator rule still holds.
    return path.find(syntax.separator) == std::string::npos ? std::string() : path;
  }
  return ShortPathFormWith(path, syntax, HostShortAlias);
}

}  // namespace desktop
