// The program lookup of GetAppPath: the suite's own search order (platform/desktop), answered
// only with a file that is there, as a full path.
#include <system_error>

#include "platform/desktop/process.h"
#include "routines.h"

namespace bramblet_library {

std::optional<std::string> FindAppPath(std::string_view programName) {
  if (programName.empty()) return std::nullopt;
  const std::string found = desktop::FindProgram(std::string(programName));
  if (found.empty()) return std::nullopt;
  const std::filesystem::path path = PathFromUtf8(found);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) return std::nullopt;
  const std::u8string text = full.lexically_normal().u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace bramblet_library
