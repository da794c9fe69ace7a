// MVCC14N.EXE <project.MVP>: compiles the title and writes Project.M14 and Project.LOG beside
// the project file. Exit statuses are listed in the usage text and docs/title-compiler.md.
#include <cstdio>
#include <string>

#include "title_compiler.h"

namespace {

constexpr const char* kUsage =
    "usage: MVCC14N.EXE <project.MVP>\n"
    "Compiles the project into project.M14 and writes project.LOG beside it.\n"
    "exit status: 0 title written, no errors; 1 title written, its log lists errors;\n"
    "             2 no title written; 3 wrong command line (no log is written)\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string argument = argc == 2 ? argv[1] : "";
  if (argument == "--help" || argument == "-h" || argument == "/?") {
    std::fputs(kUsage, stdout);
    return compiler::kExitClean;
  }
  // A project name never starts with "-": such an argument is an option this program lacks.
  if (argc != 2 || argument.empty() || argument[0] == '-') {
    std::fputs(kUsage, stderr);
    return compiler::kExitUsage;
  }
  const compiler::CompileResult result = compiler::CompileTitle(argument);
  if (!result.logWritten) {
    std::fprintf(stderr, "MVCC14N.EXE: cannot read the project file %s\n", argument.c_str());
  }
  std::printf("%s: %d errors, %d warnings; %s\n", argument.c_str(), result.errors,
              result.warnings, result.written ? result.titlePath.c_str() : "no title written");
  return result.exitStatus();
}
