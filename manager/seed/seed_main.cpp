// seed_project <template database> <description file> <project stem>: makes stem + ".QTP" from
// the template database and fills it from the description (format: seed_description.h). Topic
// text files named in the description are read relative to the description file.
#include <cstdio>
#include <exception>

#include "platform/desktop/feedback.h"
#include "platform/desktop/files.h"
#include "platform/desktop/paths.h"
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
  if (const auto problem =
          seed::SeedProjectFile(argv[1], argv[3], description, desktop::DirectoryPart(argv[2]),
                                desktop::ProcessFeedback())) {
    std::fprintf(stderr, "%s: %s\n", argv[2], problem->c_str());
    return 1;
  }
  return 0;
}
