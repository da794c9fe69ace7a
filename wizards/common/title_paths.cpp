/*
 * Turns program arguments into a project file name and derives the title's paths from it by text
 * operations alone.
 */
#include "title_paths.h"

namespace wizard {

std::string CommandLineFromArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    // An empty argument after the first still adds its blank: "a", "", "b" gives two blanks
    // between a and b.
    if (!line.empty()) line += ' ';
    line += argument;
  }
  return line;
}

std::string ProjectFileFromCommandLine(const std::string& commandLine, desktop::PathSyntax syntax) {
  if (commandLine.empty()) return commandLine;
  if (desktop::FileNamePart(commandLine, syntax).find('.') != std::string::npos) {
    return commandLine;
  }
  return commandLine + ".QTP";
}

void SetProjectFile(WizardState& state, const std::string& projectFile,
                    desktop::PathSyntax syntax) {
  state.ProjectFile = projectFile;
  state.TitleDir = desktop::DirectoryPart(projectFile, syntax);
  state.ProjectStem = desktop::StripExtension(projectFile, syntax);
  // Taken from the stem, so the extension is already gone; the three player paths below need this
  // name and TitleDir set first.
  state.TitleName = desktop::FileNamePart(state.ProjectStem, syntax);
  state.PlayerDir = desktop::JoinPath(state.TitleDir, state.TitleName + " Player", syntax);
  state.PlayerProjectBase = desktop::JoinPath(state.PlayerDir, state.TitleName, syntax);
  state.PlayerExe = desktop::JoinPath(state.TitleDir, state.TitleName + ".exe", syntax);
}

}  // namespace wizard
