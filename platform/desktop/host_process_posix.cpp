/*
 * Starts child processes and looks at them on POSIX hosts, with the pid as the id of a
 * ChildProcess. StartChild spawns the program with this process's environment and returns without
 * waiting; PollChild is then called with the same id until it reports an end. An exit or a death
 * by signal is reported once, because waitpid reaps the child at that moment and the pid may be
 * reused, so it must not be polled again.
 */
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host_process.h"

extern char** environ;

namespace desktop {

StartOutcome StartChild(const std::string& programFile, const std::vector<std::string>& arguments,
                        WindowStyle style) {
  (void)style;  // there are no window styles to hand on here
  // posix_spawn takes pointers to non-const characters, so argv points into this copy, which has
  // to outlive the call.
  std::vector<std::string> owned = arguments;
  std::vector<char*> argv;
  argv.reserve(owned.size() + 1);
  for (std::string& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int failed = posix_spawn(&pid, programFile.c_str(), nullptr, nullptr, argv.data(), environ);
  if (failed != 0) {
    return {std::nullopt, "Cannot start " + programFile + ": " + std::strerror(failed)};
  }
  return {ChildProcess{static_cast<std::intptr_t>(pid)}, {}};
}

ChildStatus PollChild(const ChildProcess& child) {
  int status = 0;
  const pid_t got = waitpid(static_cast<pid_t>(child.id), &status, WNOHANG);
  if (got == 0 || (got < 0 && errno == EINTR)) return {};
  if (got < 0) {
    return {true, -1, std::string("Cannot read the process status: ") + std::strerror(errno)};
  }
  if (WIFEXITED(status)) return {true, WEXITSTATUS(status), {}};
  // Adds 128 as shells do, so a child killed by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return {true, 128 + WTERMSIG(status), {}};
  return {};  // stopped or continued: still there
}

std::string HostExecutablePath() {
  std::error_code error;
  const std::filesystem::path own = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : own.string();
}

char PathListSeparator() { return ':'; }

}  // namespace desktop
