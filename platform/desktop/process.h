// Starting other programs the way the suite's command lines expect.
#pragma once

#include <string>
#include <vector>

namespace desktop {

enum class WindowStyle { Hidden, Normal };  // a hint only on this host

// Splits a command line by the Windows rules: blanks separate, double quotes group (and are
// dropped), a backslash run before a quote escapes as the usual rules say.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Rebuilds one command-line string from arguments, quoting those that hold blanks or quotes.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// Where a program named without a directory is found: the running program's own directory, then
// the suite's program directory, then PATH. Empty when it is nowhere.
std::string FindProgram(const std::string& name);

// The running program's own executable path and directory.
std::string OwnExecutablePath();
std::string OwnExecutableDirectory();

struct RunResult {
  bool started = false;
  int exitStatus = -1;
  std::string error;  // why the process could not be started
};

// Starts the command line and waits for the process's end without a time limit, handling the
// program's pending events between two looks at its status.
RunResult RunAndWait(const std::string& commandLine, WindowStyle style);

// Starts the command line and returns at once (the title manager is started this way).
bool StartDetached(const std::string& commandLine, std::string* error = nullptr);

}  // namespace desktop
