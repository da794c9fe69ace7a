// Scrivane.EXE --build PROJECT.QTP: builds the project's title from the command line, as the
// document wizard's closing page does (contents file when the title has one, no kept files,
// compiled), so that authors can build titles in scripts. Uses authoring/store and
// authoring/build; it opens no window.
#pragma once

#include <string>

namespace manager {

inline constexpr const char* kBuildOption = "--build";

// Builds the title of the project file and returns the program's exit status: 0 when the title
// was written without errors, 1 when it was not written or its build had errors (a topic the
// utility library did not write, errors in the compiler's log; the title is still written and its
// path printed), 2 for a missing project name. What went wrong, and every message the build
// shows, is printed on stderr.
int RunBuildCommand(const std::string& projectFile);

}  // namespace manager
