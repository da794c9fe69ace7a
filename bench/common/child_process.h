// Runs a benchmark's contender as its own process, so its time and peak memory are its own.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time of the process and all its threads
  long peakKib = 0;       // the child's maximum resident set
  bool ok = false;        // exited with 0
};

// Runs args[0] (a path) with the arguments and waits for it. outputPath, when given, receives
// the child's standard output.
Run SpawnOnce(const std::vector<std::string>& args, const std::string& outputPath = {});

}  // namespace bench
