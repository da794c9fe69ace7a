// Directories, files and text lines as the wizards use them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "paths.h"

namespace desktop {

enum class ChangeDirectoryResult { Ok, PathNotFound, DriveNotAvailable, OtherFailure };

// Makes the path the current directory (on Windows syntax first its drive, when it differs). A
// missing path, or one that is not a directory, is PathNotFound; a drive path on a host without
// drives is DriveNotAvailable.
ChangeDirectoryResult ChangeToDirectory(const std::string& path,
                                        PathSyntax syntax = PathSyntax::Host());

// The process's current directory, without a trailing separator (except a root).
std::string CurrentDirectory();

// Creates every missing directory of the path in order (a relative path below the current
// directory); never fails, and leaves the current directory as it was.
void EnsureDirectoryPath(const std::string& path, PathSyntax syntax = PathSyntax::Host());

// True when the path names a file that can be opened for reading (not a directory, not empty).
bool FileExists(const std::string& path);

// Why the file cannot be opened for reading, as the end of a sentence about it ("does not
// exist.", "is a directory, not a file.", "cannot be read (<reason>)."); nothing when it can.
// "does not exist" is said only of a missing path.
std::optional<std::string> WhyFileCannotBeRead(const std::string& path);

// Empty text for a null address; otherwise the length bytes found there.
std::string TextFromBuffer(const char* address, std::int32_t length);

// The 8.3 form of an existing path where the host has such names; on POSIX the path as written.
// A path without any separator gives empty text.
std::string ShortPathForm(const std::string& path, PathSyntax syntax = PathSyntax::Host());

// Reads up to a carriage return and the character after it (the line feed); returns the text
// before the carriage return. Reading past the end of the file throws std::runtime_error.
std::string ReadTextLine(std::FILE* file);

// The whole file as bytes (base::ReadWholeFile); throws std::runtime_error with its message.
std::string ReadWholeFile(const std::string& path);

// Copies a file over another; throws std::runtime_error naming both when it fails.
void CopyFileOver(const std::string& from, const std::string& to);

}  // namespace desktop
