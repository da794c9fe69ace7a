// Desktop services of the suite over Qt and POSIX: paths, files, processes, message boxes and
// beeps, the progress window, window placement and units. Nothing here knows the authoring
// library, the wizards or the players.
//
// Path rules of the wizards, written once for two syntaxes: the Windows one (drive, colon,
// backslash) and the POSIX one (slash, no drives). Every function takes the syntax so both can be
// tested with the same examples; callers normally use the host's.
#pragma once

#include <cstddef>
#include <string>

namespace desktop {

struct PathSyntax {
  char separator;  // '\\' on Windows, '/' on POSIX
  bool hasDrives;  // "C:" prefixes and ':' as a separator

  static PathSyntax Windows() { return {'\\', true}; }
  static PathSyntax Posix() { return {'/', false}; }
  static PathSyntax Host();
};

// True for the separator, and for ':' where the syntax has drives.
bool IsSeparator(char c, PathSyntax syntax = PathSyntax::Host());

// The length of the path's root: 3 for "C:\..." (drive letter, colon, backslash), 1 for "/..." on
// POSIX, else 0.
std::size_t RootLength(const std::string& path, PathSyntax syntax = PathSyntax::Host());

// True when the path starts at a root ("C:\" or "/"), so it does not depend on the current
// directory.
bool IsAbsolutePath(const std::string& path, PathSyntax syntax = PathSyntax::Host());

// Everything before the last separator at the second character or later; the root ("C:\", and
// "/" on POSIX) when that separator ends the root; the current directory when there is none.
std::string DirectoryPart(const std::string& path, PathSyntax syntax = PathSyntax::Host());

// Everything after the last separator; the whole path when it has none.
std::string FileNamePart(const std::string& path, PathSyntax syntax = PathSyntax::Host());

// Everything before the last "." of the path when the file-name part holds one; else the path.
std::string StripExtension(const std::string& path, PathSyntax syntax = PathSyntax::Host());

// The path joined to a name with exactly one separator between them; the name alone when the
// directory is empty, and no separator after a bare drive ("C:").
std::string JoinPath(const std::string& directory, const std::string& name,
                     PathSyntax syntax = PathSyntax::Host());

}  // namespace desktop
