/*
 * Turns UTF-8 text into paths and replaces files by way of a second file. ReplaceFile takes a
 * fresh name from TemporaryNameBeside, writes and closes that file, then renames it over the
 * target. Staying in the target's directory keeps the rename from crossing file systems.
 */
#include "file_io.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <system_error>

namespace bramblet_library {

std::filesystem::path PathFromUtf8(std::string_view text) {
  // The char8_t string makes the path read the bytes as UTF-8 instead of the host's narrow
  // encoding.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

namespace detail {
namespace {

// A name beside the target that no other writer in this or another process picks at once.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  std::filesystem::path temporary = path;
  // += adds to the file name without a separator, so Intro.RTF becomes Intro.RTF.~ticks-0.
  temporary += ".~" + std::to_string(ticks) + "-" + std::to_string(counter++);
  return temporary;
}

Failure WriteFailure(const std::filesystem::path& path, const std::string& why) {
  return Failure{Code::WriteFailed, "Cannot write " + path.string() + ": " + why};
}

}  // namespace

Status ReplaceFile(const std::filesystem::path& path, std::string_view bytes) {
  if (path.empty()) return Failure{Code::BadArgument, "No file name was given"};
  const std::filesystem::path temporary = TemporaryNameBeside(path);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return WriteFailure(path, "the file cannot be created");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error is seen below, before the rename.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return WriteFailure(path, "writing failed");
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return WriteFailure(path, error.message());
  }
  return Done{};
}

}  // namespace detail
}  // namespace bramblet_library
