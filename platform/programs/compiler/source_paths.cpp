/*
 * Turns a path as written in a project into a file that exists on this host. FindSourceFile
 * converts separators through HostPath, joins relative names to the base, and hands the result to
 * FindIgnoringCase, which tries the exact name before scanning one directory. Absolute names that
 * miss are reduced by FileNamePart and tried once more in the fallback directory.
 */
#include "source_paths.h"

#include <system_error>

#include "platform/base/ascii_case.h"

namespace compiler {
namespace fs = std::filesystem;

namespace {

bool IsFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::optional<fs::path> FindIgnoringCase(const fs::path& path) {
  if (IsFile(path)) return path;
  std::error_code error;
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string name = path.filename().string();
  // With the error_code forms a directory that is missing or unreadable ends the loop and gives
  // nullopt; the plain forms would throw.
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    if (base::EqualsIgnoringCase(it->path().filename().string(), name) && IsFile(it->path())) {
      return it->path();
    }
  }
  return std::nullopt;
}

bool HasDriveLetter(std::string_view written) {
  return written.size() >= 2 && written[1] == ':' &&
         ((written[0] >= 'A' && written[0] <= 'Z') || (written[0] >= 'a' && written[0] <= 'z'));
}

}  // namespace

fs::path HostPath(std::string_view written) {
  std::string text(written);
  for (char& c : text) {
    if (c == '\\' || c == '/') c = static_cast<char>(fs::path::preferred_separator);
  }
  return fs::path(text);
}

std::string FileNamePart(std::string_view written) {
  const std::size_t separator = written.find_last_of("\\/");
  return std::string(separator == std::string_view::npos ? written : written.substr(separator + 1));
}

std::optional<fs::path> FindSourceFile(const fs::path& base, std::string_view written,
                                       const fs::path& fallbackDir) {
  if (written.empty()) return std::nullopt;
  // On a host with '/' separators "C:\Titles\a.rtf" would count as relative and be joined to base,
  // so it goes straight to fallbackDir as "a.rtf".
  const bool foreign = HasDriveLetter(written) && fs::path::preferred_separator == '/';
  if (!foreign) {
    const fs::path host = HostPath(written);
    if (auto found = FindIgnoringCase(host.is_absolute() ? host : base / host)) return found;
    if (!host.is_absolute()) return std::nullopt;
  }
  return FindIgnoringCase(fallbackDir / FileNamePart(written));
}

}  // namespace compiler
