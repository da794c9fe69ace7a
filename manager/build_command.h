// Scrivane.EXE --build PROJECT.QTP: builds the project's title from the command line, as the
// document wizard's closing page does (contents file when the title has one, no kept files,
// compiled), so that authors can build titles in scripts. Uses authoring/store and
// authoring/build; it opens no window.
#pragma once

#include <string>

namespace manager {

inline constexpr const char* kBuildOption = "--build";

// Builds the title of the project file and returns the program's exit status: 0 when the title
// was written, 1 when it was not (what went wrong is on stderr), 2 for a missing project name.
int RunBuildCommand(const std::string& projectFile);

}  // namespace manager
