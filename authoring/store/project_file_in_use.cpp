// The in-use test asks the engine's own file locks, below its page cache, so a journal left by
// a crash is only looked at, never replayed into the file being tested.
#include "project_file_in_use.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace store {
namespace {

// Takes the file's locks step by step up to exclusive, as a writer would, without waiting: any
// step refused means another connection holds the file.
bool LocksRefused(sqlite3_file* file) {
  const sqlite3_io_methods& io = *file->pMethods;
  bool refused = false;
  for (const int level : {SQLITE_LOCK_SHARED, SQLITE_LOCK_RESERVED, SQLITE_LOCK_EXCLUSIVE}) {
    if (io.xLock(file, level) != SQLITE_OK) {
      refused = true;
      break;
    }
  }
  io.xUnlock(file, SQLITE_LOCK_NONE);
  return refused;
}

}  // namespace

bool ProjectFileInUse(const std::string& projectFile) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(projectFile, ignored)) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(projectFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;  // a file the engine cannot open for writing: the copy over it decides
  }
  sqlite3_file* file = nullptr;
  const bool inUse =
      sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
      file->pMethods && LocksRefused(file);
  sqlite3_close(db);
  return inUse;
}

void ClearWayForProjectFile(const std::string& projectFile) {
  if (ProjectFileInUse(projectFile)) {
    throw std::runtime_error("The project file " + projectFile +
                             " is in use by another program. Close it there and try again.");
  }
  std::error_code ignored;
  std::filesystem::remove(projectFile + "-journal", ignored);
}

}  // namespace store
