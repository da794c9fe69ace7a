/*
 * Checks how a command line becomes a project file and how the title's other paths follow from it.
 * Arguments are joined into one line, the line is turned into a project file name, and
 * SetProjectFile fills the state from that name. The path syntax is passed explicitly, so Windows
 * and POSIX forms are both tested on either host.
 */
#include "title_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using desktop::PathSyntax;

// One row: a command line and the seven state fields expected from it. The rows are filled by
// position, so the order of the members matters.
struct PathCase {
  PathSyntax syntax;
  const char* commandLine;
  const char* projectFile;
  const char* titleDir;
  const char* projectStem;
  const char* titleName;
  const char* playerDir;
  const char* playerProjectBase;
  const char* playerExe;
};

TEST(TitlePaths, DerivedFromTheCommandLineInBothSyntaxes) {
  // The "My.Titles" rows show that a dot in a directory is no extension, "a.b.QTP" that only the
  // last extension is removed, and "C:\Guide.QTP" that a root keeps its backslash without doubling
  // it in the joined paths.
  const PathCase cases[] = {
      {PathSyntax::Windows(), R"(C:\T\Guide)", R"(C:\T\Guide.QTP)", R"(C:\T)", R"(C:\T\Guide)",
       "Guide", R"(C:\T\Guide Player)", R"(C:\T\Guide Player\Guide)", R"(C:\T\Guide.exe)"},
      {PathSyntax::Windows(), R"(C:\My.Titles\Guide)", R"(C:\My.Titles\Guide.QTP)",
       R"(C:\My.Titles)", R"(C:\My.Titles\Guide)", "Guide", R"(C:\My.Titles\Guide Player)",
       R"(C:\My.Titles\Guide Player\Guide)", R"(C:\My.Titles\Guide.exe)"},
      {PathSyntax::Windows(), R"(C:\Titles\Guide.QTP)", R"(C:\Titles\Guide.QTP)", R"(C:\Titles)",
       R"(C:\Titles\Guide)", "Guide", R"(C:\Titles\Guide Player)",
       R"(C:\Titles\Guide Player\Guide)", R"(C:\Titles\Guide.exe)"},
      {PathSyntax::Windows(), R"(C:\Guide.QTP)", R"(C:\Guide.QTP)", R"(C:\)", R"(C:\Guide)",
       "Guide", R"(C:\Guide Player)", R"(C:\Guide Player\Guide)", R"(C:\Guide.exe)"},
      {PathSyntax::Windows(), R"(C:\T\a.b.QTP)", R"(C:\T\a.b.QTP)", R"(C:\T)", R"(C:\T\a.b)", "a.b",
       R"(C:\T\a.b Player)", R"(C:\T\a.b Player\a.b)", R"(C:\T\a.b.exe)"},
      {PathSyntax::Posix(), "/T/Guide", "/T/Guide.QTP", "/T", "/T/Guide", "Guide",
       "/T/Guide Player", "/T/Guide Player/Guide", "/T/Guide.exe"},
      {PathSyntax::Posix(), "/My.Titles/Guide", "/My.Titles/Guide.QTP", "/My.Titles",
       "/My.Titles/Guide", "Guide", "/My.Titles/Guide Player", "/My.Titles/Guide Player/Guide",
       "/My.Titles/Guide.exe"},
      {PathSyntax::Posix(), "/home/a/My Titles/Guide", "/home/a/My Titles/Guide.QTP",
       "/home/a/My Titles", "/home/a/My Titles/Guide", "Guide", "/home/a/My Titles/Guide Player",
       "/home/a/My Titles/Guide Player/Guide", "/home/a/My Titles/Guide.exe"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.commandLine);
    // A new state for each row, so that no path left by the row before can make a check pass.
    wizard::WizardState state;
    wizard::SetProjectFile(state, wizard::ProjectFileFromCommandLine(c.commandLine, c.syntax),
                           c.syntax);
    EXPECT_EQ(state.ProjectFile, c.projectFile);
    EXPECT_EQ(state.TitleDir, c.titleDir);
    EXPECT_EQ(state.ProjectStem, c.projectStem);
    EXPECT_EQ(state.TitleName, c.titleName);
    EXPECT_EQ(state.PlayerDir, c.playerDir);
    EXPECT_EQ(state.PlayerProjectBase, c.playerProjectBase);
    EXPECT_EQ(state.PlayerExe, c.playerExe);
  }
}

// The result must stay empty; appending the extension would give ".QTP", which looks like a real
// file name.
TEST(TitlePaths, AnEmptyCommandLineNamesNoProject) {
  EXPECT_EQ(wizard::ProjectFileFromCommandLine("", PathSyntax::Windows()), "");
}

// An unquoted path with a blank arrives as two arguments and has to come out whole.
TEST(TitlePaths, ArgumentsAreJoinedWithBlanksIntoOnePath) {
  EXPECT_EQ(wizard::CommandLineFromArguments({"/home/a/My", "Titles/Guide"}),
            "/home/a/My Titles/Guide");
  EXPECT_EQ(wizard::CommandLineFromArguments({}), "");
}

}  // namespace
