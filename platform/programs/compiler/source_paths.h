// Where the files an MVP file names are on this host: names may use backslashes (as the build
// writes them on every host) or slashes, and resolve against the MVP file's directory and ROOT.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace compiler {

// The written name with both separators read as the host's.
std::filesystem::path HostPath(std::string_view written);

// The file the name refers to: relative names resolve against `base`; a name that is not found
// as written is looked up without regard to letter case in its directory, and an absolute name
// from another machine (a drive letter, or a directory that is not there) by its file name in
// `fallbackDir`. nullopt when nothing is found.
std::optional<std::filesystem::path> FindSourceFile(const std::filesystem::path& base,
                                                    std::string_view written,
                                                    const std::filesystem::path& fallbackDir);

// The file-name part of a written name, after its last separator.
std::string FileNamePart(std::string_view written);

}  // namespace compiler
