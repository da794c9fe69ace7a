// make_sample_project <path.QTP> <Ambrel.exe|Corvex.exe> [<empty template database>]
// Writes a project file as the named wizard would leave it after its first run, so that the
// wizard's redesign start and the title manager can be tried on it.
#include <iostream>
#include <string>

#include "sample_project.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: make_sample_project <path.QTP> <Ambrel.exe|Corvex.exe> "
                 "[<empty template database>]\n";
    return 2;
  }
  const std::string resourcesDir = SUITE_RESOURCES_DIR;
  const std::string templateDatabase = argc == 4 ? argv[3] : resourcesDir + "BLANK.$$$";
  const std::string error = wizard_tools::MakeSampleProject(
      argv[1], wizard_tools::OwnerOfProgram(argv[2]), templateDatabase, resourcesDir);
  if (!error.empty()) {
    std::cerr << "make_sample_project: " << error << '\n';
    return 1;
  }
  std::cout << argv[1] << '\n';
  return 0;
}
