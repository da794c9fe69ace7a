// A new project file is a byte copy of the empty project database and its lock-file companion.
#include <filesystem>
#include <system_error>

#include "platform/desktop/files.h"
#include "project.h"

namespace store {

void CreateProjectFile(const std::string& resourcesDir, const std::string& projectFile,
                       const std::string& projectStem) {
  desktop::CopyFileOver(resourcesDir + "BLANK.$$$", projectFile);
  // A rollback journal left beside the old file by a crash belongs to the old content; the
  // engine would replay it into the fresh copy and damage it.
  std::error_code ignored;
  std::filesystem::remove(projectFile + "-journal", ignored);
  desktop::CopyFileOver(resourcesDir + "BLANK.LDB", projectStem + ".LDB");
}

}  // namespace store
