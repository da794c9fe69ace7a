/*
 * Wraps file and directory operations for callers that use string paths, with drive and separator
 * rules given by a PathSyntax. EnsureDirectoryPath walks a path by changing into each prefix and
 * creating those that are missing, so it works on the process's current directory and puts it back
 * at the end. Directory changes report a result code, while reading and copying throw
 * runtime_error on failure.
 */
#include "files.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "file_handle.h"
#include "platform/base/ascii_case.h"
#include "platform/base/whole_file.h"

namespace desktop {

namespace {

namespace fs = std::filesystem;

// A full root such as "C:\" is required; "C:name" is relative to that drive's own directory and
// does not match.
bool StartsWithDriveRoot(const std::string& path, PathSyntax syntax) {
  return syntax.hasDrives && path.size() >= 3 && path[1] == ':' && path[2] == syntax.separator;
}

bool SameDriveRoot(const std::string& a, const std::string& b) {
  // Compares letter, colon and separator, ignoring case. A string too short to hold a root,
  // including an empty current directory, never matches.
  return a.size() >= 3 && b.size() >= 3 &&
         base::EqualsIgnoringCase(std::string_view(a).substr(0, 3), std::string_view(b).substr(0, 3));
}

bool DriveAvailable(const std::string& driveRoot) {
#if defined(_WIN32)
  std::error_code error;
  return fs::is_directory(driveRoot, error);
#else
  (void)driveRoot;  // this host has no drives at all
  return false;
#endif
}

// The walk below changes directory as it goes, so a relative path is first anchored at the
// directory it was meant relative to; otherwise each prefix would be taken from the last one.
std::string AnchoredPath(const std::string& path, const std::string& current, PathSyntax syntax) {
  if (IsAbsolutePath(path, syntax) || current.empty()) return path;
  // With "C:\work" as the current directory, "\temp" becomes "C:\temp". Reading path[0] relies on
  // the caller having ruled out an empty path.
  if (syntax.hasDrives && path[0] == syntax.separator && StartsWithDriveRoot(current, syntax)) {
    return current.substr(0, 2) + path;  // the root of the current drive
  }
  if (syntax.hasDrives && path.size() >= 2 && path[1] == ':') return path;  // another drive
  return JoinPath(current, path, syntax);
}

}  // namespace

ChangeDirectoryResult ChangeToDirectory(const std::string& path, PathSyntax syntax) {
  // The drive is tested before the change so that a missing drive can be told from a missing
  // directory. The current drive is not tested.
  if (StartsWithDriveRoot(path, syntax) && !SameDriveRoot(path, CurrentDirectory()) &&
      !DriveAvailable(path.substr(0, 3))) {
    return ChangeDirectoryResult::DriveNotAvailable;
  }
  std::error_code error;
  fs::current_path(fs::path(path), error);
  if (!error) return ChangeDirectoryResult::Ok;
  if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
    return ChangeDirectoryResult::PathNotFound;
  }
  return ChangeDirectoryResult::OtherFailure;
}

std::string CurrentDirectory() {
  std::error_code error;
  std::string current = fs::current_path(error).string();
  if (error) return {};
  const PathSyntax host = PathSyntax::Host();
  // Trailing separators are trimmed only down to the root, so a root directory keeps the separator
  // it needs.
  const std::size_t root = RootLength(current, host);
  while (current.size() > root && current.back() == host.separator) current.pop_back();
  return current;
}

void EnsureDirectoryPath(const std::string& path, PathSyntax syntax) {
  if (path.empty()) return;
  const std::string remembered = CurrentDirectory();
  std::string full = AnchoredPath(path, remembered, syntax);
  // The loop acts at separators, so a closing one is needed for the last directory to be handled
  // too.
  if (full.back() != syntax.separator) full += syntax.separator;

  // The separator that ends the root names no directory to create.
  const std::size_t root = RootLength(full, syntax);
  for (std::size_t i = 0; i < full.size(); ++i) {
    if (full[i] != syntax.separator || i < root) continue;
    // Each prefix is tried from the outermost inwards, because create_directory makes one level
    // only. For "/a/b/" with a root of length 1 these are "/a" and then "/a/b".
    const std::string prefix = full.substr(0, i);
    if (prefix.empty()) continue;
    const ChangeDirectoryResult changed = ChangeToDirectory(prefix, syntax);
    if (changed == ChangeDirectoryResult::Ok ||
        changed == ChangeDirectoryResult::DriveNotAvailable) {
      continue;
    }
    std::error_code ignored;  // a directory that cannot be made is left to the caller's next step
    fs::create_directory(fs::path(prefix), ignored);
  }
  // Restores the directory that the walk left. The host syntax is used because the remembered path
  // came from the host, not from the caller.
  if (!remembered.empty()) ChangeToDirectory(remembered, PathSyntax::Host());
}

// True means that the file can be opened for reading now. Directories are ruled out first because
// some systems let fopen open them.
bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  if (fs::is_directory(fs::path(path), error)) return false;
  const FileHandle file(std::fopen(path.c_str(), "rb"));
  return file != nullptr;
}

std::optional<std::string> WhyFileCannotBeRead(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(fs::path(path), error);
  // The type is looked at before the error code, since a missing path may set both. Each text is
  // the rest of a sentence that starts with the file's name.
  if (status.type() == fs::file_type::not_found) return "does not exist.";
  if (status.type() == fs::file_type::directory) return "is a directory, not a file.";
  if (error) return "cannot be read (" + error.message() + ").";
  // Status can succeed on a file that may not be read, so opening it is the last test.
  if (!FileExists(path)) return "cannot be read.";
  return std::nullopt;
}

std::string TextFromBuffer(const char* address, std::int32_t length) {
  // A null address or a length of zero or less gives an empty string; otherwise exactly `length`
  // bytes are copied, zero bytes included.
  if (address == nullptr || length <= 0) return {};
  return std::string(address, static_cast<std::size_t>(length));
}

// Reads up to a CR, then takes one more byte, the LF of a CR LF pair, without looking at its
// value. A lone LF stays in the line. Reaching the end before both bytes are read throws, even if
// some text was already gathered.
std::string ReadTextLine(std::FILE* file) {
  if (file == nullptr) throw std::runtime_error("ReadTextLine: no open file");
  std::string line;
  for (;;) {
    const int c = std::fgetc(file);
    if (c == EOF) throw std::runtime_error("ReadTextLine: read past the end of the file");
    if (c == '\r') break;
    line.push_back(static_cast<char>(c));
  }
  if (std::fgetc(file) == EOF) {
    throw std::runtime_error("ReadTextLine: read past the end of the file");
  }
  return line;
}

// Turns the error result of the base reader into an exception with the same message.
std::string ReadWholeFile(const std::string& path) {
  base::Result<std::string> read = base::ReadWholeFile(path);
  if (!read) throw std::runtime_error(read.error().message);
  return std::move(*read);
}

void CopyFileOver(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::copy_file(fs::path(from), fs::path(to), fs::copy_options::overwrite_existing, error);
  if (error) {
    throw std::runtime_error("Cannot copy " + from + " to " + to + ": " + error.message());
  }
}

}  // namespace desktop
