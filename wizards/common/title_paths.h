// The paths of a title, all derived from its project file.
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/paths.h"
#include "wizard_state.h"

namespace wizard {

// The wizards take their whole command line as one path: the arguments joined with blanks.
std::string CommandLineFromArguments(const std::vector<std::string>& arguments);

// The project file a command line names: the line itself, with ".QTP" appended when the
// file-name part holds no "." (so C:\My.Titles\Guide becomes C:\My.Titles\Guide.QTP).
std::string ProjectFileFromCommandLine(const std::string& commandLine,
                                       desktop::PathSyntax syntax = desktop::PathSyntax::Host());

// Sets ProjectFile and every path derived from it: TitleDir, ProjectStem, TitleName, PlayerDir,
// PlayerProjectBase and PlayerExe.
void SetProjectFile(WizardState& state, const std::string& projectFile,
                    desktop::PathSyntax syntax = desktop::PathSyntax::Host());

}  // namespace wizard
