// Each path rule is one table written in the Windows syntax and run in both syntaxes: the POSIX
// form of a row swaps "C:\" for "/" and every other backslash for "/".
#include "paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"

namespace desktop {
namespace {

// A marker for rows whose result is known only at run time; CheckRows puts CurrentDirectory() in
// its place.
constexpr const char* kCurrentDirectory = "<current directory>";

struct Row {
  std::string path;
  std::string expected;
  bool windowsOnly = false;  // a drive-relative form with no POSIX counterpart
};

// Only a "C:\" at the very start is a root, and it is replaced before the backslashes are:
// "C:\T\ab" becomes "/T\ab" and then "/T/ab". A drive-relative "C:Guide" would pass through
// unchanged, which is why such rows are marked windowsOnly.
std::string ToPosix(std::string text) {
  if (text.rfind("C:\\", 0) == 0) text.replace(0, 3, "/");
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

struct SyntaxCase {
  const char* name;
  PathSyntax syntax;
};

const std::vector<SyntaxCase>& BothSyntaxes() {
  static const std::vector<SyntaxCase> syntaxes{{"Windows", PathSyntax::Windows()},
                                                {"POSIX", PathSyntax::Posix()}};
  return syntaxes;
}

// Calls the rule with a path and a syntax for each row that applies, first as written and then in
// POSIX form. The rule is a template parameter so that each test can pass its own lambda.
template <typename Rule>
void CheckRows(const std::vector<Row>& rows, Rule rule) {
  for (const SyntaxCase& syntax : BothSyntaxes()) {
    const bool posix = !syntax.syntax.hasDrives;
    for (const Row& row : rows) {
      if (posix && row.windowsOnly) continue;
      const std::string path = posix ? ToPosix(row.path) : row.path;
      std::string expected = posix ? ToPosix(row.expected) : row.expected;
      // Tests the row's own text and not the translated one. The directory comes from the host as
      // it is and must not go through ToPosix.
      if (row.expected == kCurrentDirectory) expected = CurrentDirectory();
      // The rows share one EXPECT line, so the trace is what tells which row and syntax failed.
      SCOPED_TRACE(std::string(syntax.name) + " syntax, path " + path);
      EXPECT_EQ(rule(path, syntax.syntax), expected);
    }
  }
}

TEST(PathRules, DirectoryPart) {
  // A trailing separator is dropped, as in "C:\T\Sub\", but a root keeps its own: "C:" alone would
  // mean the current directory of the drive. A bare file name yields the current directory, not an
  // empty string.
  CheckRows(
      {
          {"C:\\Guide.QTP", "C:\\"},
          {"C:\\T\\Guide.QTP", "C:\\T"},
          {"Guide.QTP", kCurrentDirectory},
          {"C:\\T\\ab", "C:\\T"},
          {"C:\\Titles\\Guide Player\\Guide.exe", "C:\\Titles\\Guide Player"},
          {"C:\\T\\Sub\\", "C:\\T\\Sub"},
          {"C:\\", "C:\\"},
          {"T\\Guide.QTP", "T"},
      },
      [](const std::string& path, PathSyntax syntax) { return DirectoryPart(path, syntax); });
}

TEST(PathRules, FileNamePart) {
  CheckRows(
      {
          {"C:\\T\\Guide.QTP", "Guide.QTP"},
          {"C:Guide", "Guide", true},
          {"Guide", "Guide"},
          {"C:\\T\\", ""},
          {"C:\\My.Titles\\Guide", "Guide"},
      },
      [](const std::string& path, PathSyntax syntax) { return FileNamePart(path, syntax); });
}

TEST(PathRules, StripExtensionLooksOnlyAtTheFileNamePart) {
  // Only the last dot of the file name counts: "a.b.QTP" loses ".QTP" and keeps ".b", while the
  // dot in the directory "My.Titles" is left alone.
  CheckRows(
      {
          {"C:\\My.Titles\\Guide", "C:\\My.Titles\\Guide"},
          {"C:\\T\\a.b.QTP", "C:\\T\\a.b"},
          {"C:\\T\\Guide.QTP", "C:\\T\\Guide"},
          {"Guide.QTP", "Guide"},
          {"Guide", "Guide"},
          {"C:My.QTP", "C:My", true},
      },
      [](const std::string& path, PathSyntax syntax) { return StripExtension(path, syntax); });
}

TEST(PathRules, JoinPathPutsExactlyOneSeparatorBetween) {
  // A row has room for one path, so a bar marks where the two arguments meet; ToPosix leaves it in
  // place. An empty directory adds no separator, and neither does "C:", where one would turn a
  // drive-relative path into a path from the root.
  const std::vector<Row> rows{
      {"C:\\T|Guide.QTP", "C:\\T\\Guide.QTP"},
      {"C:\\T\\|Guide.QTP", "C:\\T\\Guide.QTP"},
      {"C:\\|Guide.QTP", "C:\\Guide.QTP"},
      {"C:\\T|\\Guide.QTP", "C:\\T\\Guide.QTP"},
      {"|Guide.QTP", "Guide.QTP"},
      {"C:|Guide.QTP", "C:Guide.QTP", true},
  };
  CheckRows(rows, [](const std::string& joined, PathSyntax syntax) {
    const std::size_t bar = joined.find('|');
    return JoinPath(joined.substr(0, bar), joined.substr(bar + 1), syntax);
  });
}

TEST(PathRules, ColonSeparatesOnlyWhereThereAreDrives) {
  EXPECT_TRUE(IsSeparator(':', PathSyntax::Windows()));
  EXPECT_TRUE(IsSeparator('\\', PathSyntax::Windows()));
  // Under the Windows syntax a forward slash is an ordinary character for these rules.
  EXPECT_FALSE(IsSeparator('/', PathSyntax::Windows()));
  EXPECT_FALSE(IsSeparator(':', PathSyntax::Posix()));
  EXPECT_FALSE(IsSeparator('\\', PathSyntax::Posix()));
  EXPECT_TRUE(IsSeparator('/', PathSyntax::Posix()));
  // A colon inside a POSIX name is part of the name.
  EXPECT_EQ(FileNamePart("/T/C:Guide", PathSyntax::Posix()), "C:Guide");
}

TEST(PathRules, AbsolutePathsStartAtARoot) {
  EXPECT_TRUE(IsAbsolutePath("C:\\T", PathSyntax::Windows()));
  // A drive letter alone does not make a path absolute: without the separator it depends on the
  // current directory of that drive.
  EXPECT_FALSE(IsAbsolutePath("C:T", PathSyntax::Windows()));
  EXPECT_FALSE(IsAbsolutePath("T\\x", PathSyntax::Windows()));
  EXPECT_TRUE(IsAbsolutePath("/T", PathSyntax::Posix()));
  EXPECT_FALSE(IsAbsolutePath("T/x", PathSyntax::Posix()));
}

TEST(PathRules, HostSyntaxIsPosixHere) {
#if defined(_WIN32)
  EXPECT_TRUE(PathSyntax::Host().hasDrives);
#else
  EXPECT_EQ(PathSyntax::Host().separator, '/');
  EXPECT_FALSE(PathSyntax::Host().hasDrives);
#endif
}

}  // namespace
}  // namespace desktop
