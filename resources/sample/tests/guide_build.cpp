/*
 * Runs the seeding tool and then the title build through the shell, on the first call only; later
 * callers share the one static result with its statuses, combined output and log.
 */
#include "guide_build.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace sample_test {

namespace {

// Words are single-quoted for the shell, so they must not contain a single quote. Output is
// appended, which keeps the first program's text when the second runs.
int Run(const std::vector<std::string>& command, const std::string& outputFile) {
  std::string line;
  for (const std::string& word : command) line += "'" + word + "' ";
  line += ">>'" + outputFile + "' 2>&1";
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

const GuideBuild& BuildGuide() {
  static const GuideBuild build = [] {
    GuideBuild made;
    // Static, so the directory outlives this lambda and tests can still open the title in it.
    static const test_support::ScratchDirectory scratch("sample_title");
    made.directory = scratch.path().string();
    const std::string stem = made.directory + "/Guide";
    const std::string output = made.directory + "/programs.txt";
    made.seedStatus =
        Run({SEED_TOOL, SUITE_RESOURCES_DIR "BLANK.$$$", SAMPLE_DIR "/guide.seed", stem}, output);
    if (made.seedStatus == 0) {
      made.buildStatus = Run({SUITE_STAGE_ROOT "/Scrivane.EXE", "--build", stem + ".QTP"}, output);
    }
    made.output = ReadFile(output);
    made.log = ReadFile(stem + ".LOG");
    return made;
  }();
  return build;
}

}  // namespace sample_test
