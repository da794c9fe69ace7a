// seed_project <template database> <description file> <project stem>: makes stem + ".QTP" from
// the template database and fills it from the description (format: seed_description.h).
#include <cstdio>
#include <exception>

#include "platform/desktop/files.h"
#include "seed_description.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: seed_project <BLANK.$$$> <description> <project stem>\n");
    return 2;
  }
  std::string description;
  try {
    description = desktop::ReadWholeFile(argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  if (const auto problem = seed::SeedProjectFile(argv[1], argv[3], description)) {
    std::fprintf(stderr, "%s: %s\n", argv[2], problem->c_str());
    return 1;
  }
  return 0;
}
