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
// the suite's program directory (the directory the environment variable TITLESUITE_PROGRAM_DIR
// names, for programs that run outside the staged tree), then PATH. A name with a directory is
// taken as it is. Empty when it is nowhere.
std::string FindProgram(const std::string& name);

// The running program's own executable path and directory.
std::string OwnExecutablePath();
std::string OwnExecutableDirectory();

struct RunResult {
  bool started = false;
  int exitStatus = -1;  // the program's exit status; 128 + the signal number when one ended it
  std::string error;    // why the process could not be started (or its status not be read)
};

// Splits the command line, looks its program up with FindProgram, starts it and waits for the
// process's end without a time limit: the first look at its status comes at once, and between two
// looks the program's pending events run (when an application object exists) and a few
// milliseconds pass.
RunResult RunAndWait(const std::string& commandLine, WindowStyle style);

// Starts the command line (program looked up as above) and returns at once, leaving the process
// to run on its own (the title manager is started this way).
bool StartDetached(const std::string& commandLine, std::string* error = nullptr);

}  // namespace desktop
