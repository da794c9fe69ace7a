/*
 * Writes text files through a C stream opened in binary mode, so the CR LF that Line appends
 * reaches the disk unchanged on every platform. Failures to open, write or close throw with the
 * file's name, while deletion ignores errors. Writers should end with Close, because the
 * destructor closes the stream without reporting a failure.
 */
#include "text_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace titlebuild {
namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw std::runtime_error("Cannot write " + path + ": " + std::strerror(error));
}

}  // namespace

CrLfTextFile::CrLfTextFile(std::string path) : path_(std::move(path)) {
  file_.reset(std::fopen(path_.c_str(), "wb"));
  if (!file_) Fail(path_, errno);
}

void CrLfTextFile::Line(std::string_view text) {
  if (!file_) throw std::logic_error("the file " + path_ + " is closed");
  if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size() ||
      std::fwrite("\r\n", 1, 2, file_.get()) != 2) {
    Fail(path_, errno);
  }
}

void CrLfTextFile::Close() {
  if (!file_) return;
  const bool failed = std::ferror(file_.get()) != 0;
  // Ownership is released before the result is examined, so a throw from Fail cannot close the
  // stream twice.
  const int closed = std::fclose(file_.release());
  if (failed || closed != 0) Fail(path_, errno);
}

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

void WriteEmptyFile(const std::string& path) { CrLfTextFile(path).Close(); }

void DeleteIfPresent(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path file(path);
  // remove would also delete an empty directory, so directories are left alone; a symbolic link to
  // one is not followed and is itself removed.
  if (std::filesystem::is_directory(std::filesystem::symlink_status(file, ignored))) return;
  std::filesystem::remove(file, ignored);
}

}  // namespace titlebuild
