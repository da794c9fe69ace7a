// Path rules of the wizards, written once for two syntaxes: the Windows one (drive, colon,
// backslash) and the POSIX one (slash, no drives). Every function takes the syntax so both can be
// tested with the same examples; callers normally use the host's.
#pragma once

#include <string>

namespace desktop {

struct PathSyntax {
  char separator;   // '\\' on Windows, '/' on POSIX
  bool hasDrives;   // "C:" prefixes and ':' as a separator

  static PathSyntax Windows() { return {'\\', true}; }
  static PathSyntax Posix() { return {'/', false}; }
  static PathSyntax Host();
};

// True for the separator, and for ':' where the syntax has drives.
bool IsSeparator(char c, PathSyntax syntax = PathSyntax::Host());

// Everything before the last separator at the second character or later; the drive root
// ("C:\") when that separator follows the drive; the current directory when there is none.
std::string DirectoryPart(const std::string& path, PathSyntax syntax = PathSyntax::Host());

// Everything after the last separator; the whole path when it has none.
std::string FileNamePart(const std::string& path, PathSyntax syntax = PathSyntax::Host());

// Everything before the last "." of the path when the file-name part holds one; else the path.
std::string StripExtension(const std::string& path, PathSyntax syntax = PathSyntax::Host());

// The path joined to a name with exactly one separator between them.
std::string JoinPath(const std::string& directory, const std::string& name,
                     PathSyntax syntax = PathSyntax::Host());

}  // namespace desktop
