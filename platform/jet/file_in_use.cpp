// Whether another connection holds a database file: the locks a writer would take, tried without
// waiting, below the page cache.
#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "jet.h"

namespace jet {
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

bool Database::FileInUse(const std::string& path) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;  // a file the engine cannot open for writing: whoever writes it next decides
  }
  sqlite3_file* file = nullptr;
  const bool inUse =
      sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
      file->pMethods && LocksRefused(file);
  sqlite3_close(db);
  return inUse;
}

}  // namespace jet
