/*
 * Reads a regular file into a string and turns failures into messages that name the path. ReadInto
 * does the work: it classifies the path, opens it, then reads into a buffer that doubles when it
 * fills. ReadWholeFileInto adds the cleanup after a failure, and ReadWholeFile wraps that with a
 * fresh string.
 */
#include "whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace base {
namespace {

namespace fs = std::filesystem;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// Only exact multiples are given in MiB, so no limit is rounded: 1048576 gives "1 MiB", 1048577
// gives "1048577 bytes".
std::string SizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

Error TooLarge(const fs::path& path, std::uint64_t maxBytes) {
  return Error{Quoted(path) + " is larger than " + SizeText(maxBytes)};
}

Error CannotRead(const fs::path& path, const std::string& reason) {
  return Error{"cannot read " + Quoted(path) + ": " + reason};
}

Status ReadInto(const fs::path& path, std::uint64_t maxBytes, std::string& bytes) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Tested before the error code, which may also be set for a missing file and would give the less
  // exact "cannot read" message.
  if (status.type() == fs::file_type::not_found) return Error{Quoted(path) + " does not exist"};
  if (error) return CannotRead(path, error.message());
  if (fs::is_directory(status)) return Error{Quoted(path) + " is a directory, not a file"};
  if (fs::is_character_file(status) || fs::is_block_file(status)) {
    return Error{Quoted(path) + " is a device, not a file"};
  }
  // Pipes and sockets stop here, before fopen, which can block on a pipe that has no writer.
  if (!fs::is_regular_file(status)) return Error{Quoted(path) + " is not a regular file"};
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return CannotRead(path, std::strerror(errno));

  // The size told beforehand is only a hint: the file may grow or shrink while it is read.
  const std::uint64_t told = fs::file_size(path, error);
  if (!error && told > maxBytes) return TooLarge(path, maxBytes);
  std::size_t done = 0;
  // The extra byte lets an unchanged file finish in one pass: 5 bytes told gives a buffer of 6,
  // and reading 5 ends the loop. It also keeps the buffer from being empty, which doubling could
  // not grow.
  bytes.resize(error ? std::size_t{64} << 10 : static_cast<std::size_t>(told) + 1);
  for (;;) {
    done += std::fread(bytes.data() + done, 1, bytes.size() - done, file.get());
    if (done < bytes.size()) break;
    if (done > maxBytes) return TooLarge(path, maxBytes);
    bytes.resize(bytes.size() * 2);
  }
  // A short read means either the end of the file or an error; only ferror tells them apart.
  if (std::ferror(file.get())) return CannotRead(path, std::strerror(errno));
  bytes.resize(done);
  return {};
}

}  // namespace

Status ReadWholeFileInto(const fs::path& path, std::uint64_t maxBytes, std::string& bytes) {
  Status read = ReadInto(path, maxBytes, bytes);
  // An early failure leaves the previous file's text in the buffer and a later one leaves a
  // partial read; both are dropped here.
  if (!read) bytes.clear();
  return read;
}

Result<std::string> ReadWholeFile(const fs::path& path, std::uint64_t maxBytes) {
  std::string bytes;
  Status read = ReadWholeFileInto(path, maxBytes, bytes);
  if (!read) return read.error();
  return bytes;
}

}  // namespace base
