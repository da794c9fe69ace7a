// The bundled sample title made as the main job makes it: the seeding tool on guide.seed, then
// the staged Scrivane.EXE --build (the title build and MVCC14N.EXE). Built once per test
// program, in a scratch directory of its own: it is the slow part.
#pragma once

#include <string>

namespace sample_test {

struct GuideBuild {
  std::string directory;  // holds Guide.M14 and Guide.LOG
  int seedStatus = -1;
  int buildStatus = -1;
  std::string output;  // both programs' standard output and error
  std::string log;
};

const GuideBuild& BuildGuide();

// A whole file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace sample_test
