// Internal to the desktop folder: the host's way of starting a process and looking at its status,
// one small file per host, so the waiting loop and the lookups stay shared.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "process.h"

namespace desktop {

// A started child: the POSIX pid, or the Windows process handle as an integer.
struct ChildProcess {
  std::intptr_t id = 0;
};

struct StartOutcome {
  std::optional<ChildProcess> child;
  std::string error;
};

// Starts the program file (already looked up) with the arguments, the first being the program's
// name as the command line wrote it.
StartOutcome StartChild(const std::string& programFile, const std::vector<std::string>& arguments,
                        WindowStyle style);

struct ChildStatus {
  bool ended = false;
  int exitStatus = -1;
  std::string error;  // set when the status could not be read; the child then counts as ended
};

// One look at the child's status, without waiting; an ended child is released.
ChildStatus PollChild(const ChildProcess& child);

std::string HostExecutablePath();

// The separator of the PATH variable.
char PathListSeparator();

}  // namespace desktop
