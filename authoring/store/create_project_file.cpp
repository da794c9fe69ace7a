// A new project file is a byte copy of the empty project database and its lock-file companion.
// It is copied over the old file (not renamed into place), so a file that cannot be written,
// such as a read-only one, is refused rather than silently replaced.
#include "platform/desktop/files.h"
#include "project.h"
#include "project_file_in_use.h"

namespace store {

void CreateProjectFile(const std::string& resourcesDir, const std::string& projectFile,
                       const std::string& projectStem) {
  ClearWayForProjectFile(projectFile);
  desktop::CopyFileOver(resourcesDir + "BLANK.$$$", projectFile);
  desktop::CopyFileOver(resourcesDir + "BLANK.LDB", projectStem + ".LDB");
}

}  // namespace store
