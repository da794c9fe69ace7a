/*
 * Turns command lines into argument lists and back, finds the named program on disk and runs it,
 * either waiting for its end or leaving it alone. Both ways of starting take the same path:
 * SplitCommandLine cuts the string, FindProgram resolves the first argument, and only a non-empty
 * result is started. Failures come back as text, and nothing is kept between calls.
 * JoinCommandLine quotes so that SplitCommandLine gives the same arguments back.
 */
#include "process.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "host_process.h"
#include "paths.h"

namespace desktop {

namespace {

constexpr std::chrono::milliseconds kPollInterval{5};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// An empty argument needs quotes too: written bare it would leave only blanks, and
// SplitCommandLine would lose it.
bool NeedsQuotes(const std::string& argument) {
  return argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
}

// Holds back each backslash run until the next character shows how to write it. For a\"b the run
// of 1 before the quote becomes 2 * 1 + 1 = 3 backslashes, which SplitCommandLine reads back as
// one backslash and a literal quote.
void AppendQuoted(const std::string& argument, std::string* out) {
  out->push_back('"');
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes only escape when a quote follows, so only then are they doubled.
    const std::size_t run = c == '"' ? 2 * backslashes + 1 : backslashes;
    out->append(run, '\\');
    out->push_back(c);
    backslashes = 0;
  }
  out->append(2 * backslashes, '\\');  // they precede the closing quote
  out->push_back('"');
}

bool HasDirectory(const std::string& name) {
  const PathSyntax host = PathSyntax::Host();
  for (const char c : name) {
    if (IsSeparator(c, host) || c == '/') return true;
  }
  return false;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Unset variables and empty PATH entries come through as empty strings, which FindProgram has to
// skip.
std::vector<std::string> SearchDirectories() {
  std::vector<std::string> directories{OwnExecutableDirectory(),
                                       EnvironmentValue("TITLESUITE_PROGRAM_DIR")};
  const std::string path = EnvironmentValue("PATH");
  std::size_t start = 0;
  // With no separator left, end becomes path.size() and start goes one past it, which stops the
  // loop; the <= still lets in the empty piece after a closing separator.
  while (start <= path.size()) {
    std::size_t end = path.find(PathListSeparator(), start);
    if (end == std::string::npos) end = path.size();
    directories.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return directories;
}

bool IsFile(const std::string& path) {
  // The error_code overload gives false for a path it cannot examine instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

void LetPendingEventsRun() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool inQuotes = false;
  std::size_t i = 0;
  while (i < commandLine.size()) {
    const char c = commandLine[i];
    if (IsBlank(c) && !inQuotes) {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
      ++i;
      continue;
    }
    // Set before the quote is looked at, so that "" counts as an argument although it adds no
    // character.
    inArgument = true;
    if (c == '"') {
      inQuotes = !inQuotes;
      ++i;
      continue;
    }
    if (c != '\\') {
      current.push_back(c);
      ++i;
      continue;
    }
    // The whole run is counted first, as its meaning hangs on what follows. In a\\"b c" the run of
    // 2 gives one backslash and the quote opens a group, so the argument is a\b c.
    std::size_t run = 0;
    while (i + run < commandLine.size() && commandLine[i + run] == '\\') ++run;
    i += run;
    if (i == commandLine.size() || commandLine[i] != '"') {
      current.append(run, '\\');
      continue;
    }
    current.append(run / 2, '\\');
    if (run % 2 == 1) {
      current.push_back('"');  // an escaped quote, taken literally
      ++i;
    }
    // With an even run the quote itself is left for the next turn, where it toggles.
  }
  // An unclosed quote is no error: the rest of the line, blanks included, belongs to the last
  // argument.
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line.push_back(' ');
    if (NeedsQuotes(argument)) {
      AppendQuoted(argument, &line);
    } else {
      line += argument;
    }
  }
  return line;
}

std::string FindProgram(const std::string& name) {
  if (name.empty()) return {};
  // Returned without a look at the disk, so a non-empty result does not prove that the file
  // exists.
  if (HasDirectory(name)) return name;
  for (const std::string& directory : SearchDirectories()) {
    if (directory.empty()) continue;  // an empty entry would mean the current directory
    const std::string candidate = JoinPath(directory, name);
    if (IsFile(candidate)) return candidate;
  }
  return {};
}

std::string OwnExecutablePath() { return HostExecutablePath(); }

std::string OwnExecutableDirectory() {
  const std::string own = OwnExecutablePath();
  if (own.empty()) return {};
  return std::filesystem::path(own).parent_path().string();
}

RunResult RunAndWait(const std::string& commandLine, WindowStyle style) {
  RunResult result;
  const std::vector<std::string> arguments = SplitCommandLine(commandLine);
  if (arguments.empty()) {
    result.error = "The command line names no program";
    return result;
  }
  const std::string program = FindProgram(arguments.front());
  if (program.empty()) {
    result.error = "Program not found: " + arguments.front();
    return result;
  }
  const StartOutcome start = StartChild(program, arguments, style);
  if (!start.child) {
    result.error = start.error;
    return result;
  }
  result.started = true;
  for (;;) {
    const ChildStatus status = PollChild(*start.child);
    if (status.ended) {
      result.exitStatus = status.exitStatus;
      result.error = status.error;
      return result;
    }
    // Keeps the application's windows alive during the wait. Event handlers run inside this call,
    // so the caller's objects can be reached again before RunAndWait returns.
    LetPendingEventsRun();
    std::this_thread::sleep_for(kPollInterval);
  }
}

bool StartDetached(const std::string& commandLine, std::string* error) {
  const auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  const std::vector<std::string> arguments = SplitCommandLine(commandLine);
  if (arguments.empty()) return fail("The command line names no program");
  const std::string program = FindProgram(arguments.front());
  if (program.empty()) return fail("Program not found: " + arguments.front());

  QProcess process;
  process.setProgram(QString::fromStdString(program));
  QStringList rest;
  // Starts at 1 because QProcess takes the program apart from its arguments, while StartChild gets
  // the list with the name in front.
  for (std::size_t i = 1; i < arguments.size(); ++i) rest << QString::fromStdString(arguments[i]);
  process.setArguments(rest);
  if (!process.startDetached()) {
    return fail("Cannot start " + program + ": " + process.errorString().toStdString());
  }
  return true;
}

}  // namespace desktop
