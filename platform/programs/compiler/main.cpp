// MVCC14N.EXE <project.MVP>: compiles the title and writes Project.M14 and Project.LOG beside
// the project file. Exit status 0 when the title was written.
#include <cstdio>

#include "title_compiler.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: MVCC14N.EXE <project.MVP>\n");
    return 2;
  }
  const compiler::CompileResult result = compiler::CompileTitle(argv[1]);
  std::printf("%s: %d errors, %d warnings; %s\n", argv[1], result.errors, result.warnings,
              result.written ? result.titlePath.c_str() : "no title written");
  return result.exitStatus();
}
