/*
 * Takes paths apart and joins them as plain text, by the syntax passed to each call. LastSeparator
 * and RootLength find the positions at which DirectoryPart cuts. Nothing here checks that a path
 * exists; DirectoryPart alone looks beyond the string, when it falls back to the current
 * directory.
 */
#include "paths.h"

#include <cctype>

#include "files.h"

namespace desktop {

namespace {

constexpr std::size_t kNone = std::string::npos;

std::size_t LastSeparator(const std::string& path, PathSyntax syntax) {
  // The counter stays one ahead of the index it tests, so the unsigned value can stop at 0; "/a/b"
  // gives 2.
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1], syntax)) return i - 1;
  }
  return kNone;
}

}  // namespace

PathSyntax PathSyntax::Host() {
#if defined(_WIN32)
  return Windows();
#else
  return Posix();
#endif
}

bool IsSeparator(char c, PathSyntax syntax) {
  return c == syntax.separator || (syntax.hasDrives && c == ':');
}

std::size_t RootLength(const std::string& path, PathSyntax syntax) {
  if (!syntax.hasDrives) return !path.empty() && path[0] == syntax.separator ? 1 : 0;
  const bool driveRoot = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
                         path[1] == ':' && path[2] == syntax.separator;
  return driveRoot ? 3 : 0;
}

bool IsAbsolutePath(const std::string& path, PathSyntax syntax) {
  return RootLength(path, syntax) > 0;
}

std::string DirectoryPart(const std::string& path, PathSyntax syntax) {
  const std::size_t last = LastSeparator(path, syntax);
  const std::size_t root = RootLength(path, syntax);
  // For "/usr" the last separator is at 0 and the root length is 1, so the root is returned with
  // its separator, where a plain cut would leave nothing.
  if (last != kNone && last + 1 == root) return path.substr(0, root);
  // A separator in the first place only counts as the POSIX root, handled above.
  if (last == kNone || last == 0) return CurrentDirectory();
  return path.substr(0, last);
}

std::string FileNamePart(const std::string& path, PathSyntax syntax) {
  const std::size_t last = LastSeparator(path, syntax);
  return last == kNone ? path : path.substr(last + 1);
}

std::string StripExtension(const std::string& path, PathSyntax syntax) {
  // Only a dot of the file-name part starts an extension, never one of a directory.
  if (FileNamePart(path, syntax).find('.') == kNone) return path;
  // The check above ensures that the last dot lies in the file name: "a.b/c.tar.gz" gives
  // "a.b/c.tar".
  return path.substr(0, path.rfind('.'));
}

std::string JoinPath(const std::string& directory, const std::string& name, PathSyntax syntax) {
  if (directory.empty()) return name;
  std::size_t nameStart = 0;
  while (nameStart < name.size() && name[nameStart] == syntax.separator) ++nameStart;
  const std::string tail = name.substr(nameStart);
  // "C:a" is relative to the current directory of drive C; a backslash in between would turn it
  // into a path from the root.
  if (syntax.hasDrives && directory.size() == 2 && directory[1] == ':') return directory + tail;

  std::size_t directoryEnd = directory.size();
  while (directoryEnd > 0 && directory[directoryEnd - 1] == syntax.separator) --directoryEnd;
  // A directory of "/" has been stripped to nothing by now, and the separator added here makes
  // "/a" of it and "a".
  return directory.substr(0, directoryEnd) + syntax.separator + tail;
}

}  // namespace desktop
