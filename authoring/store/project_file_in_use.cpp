/*
 * Clears a path for a new project file in two steps, and stops before deleting anything when a
 * connection still holds the old file.
 */
#include "project_file_in_use.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/jet/jet.h"

namespace store {

void ClearWayForProjectFile(const std::string& projectFile) {
  if (jet::Database::FileInUse(projectFile)) {
    throw std::runtime_error("The project file " + projectFile +
                             " is in use by another program. Close it there and try again.");
  }
  // A journal that is missing or cannot be deleted is no error here: this overload reports into
  // the code and does not throw.
  std::error_code ignored;
  std::filesystem::remove(projectFile + "-journal", ignored);
}

}  // namespace store
