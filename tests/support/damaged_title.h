// A damaged copy of a compiled title: the title copied and changed by SQL statements, as the
// damage a disk or a careless tool does. For the tests that check damage is reported, not shown.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace test_support {

// Copies title to copy and runs sql on the copy; the empty text on success, else why not. A
// statement that changes no row is an error too: the damage the test means did not happen.
inline std::string MakeDamagedTitle(const std::string& title, const std::string& copy,
                                    const std::string& sql) {
  std::error_code error;
  std::filesystem::copy_file(title, copy, std::filesystem::copy_options::overwrite_existing, error);
  if (error) return "cannot copy " + title + ": " + error.message();
  sqlite3* db = nullptr;
  std::string problem;
  if (sqlite3_open(copy.c_str(), &db) != SQLITE_OK) {
    problem = "cannot open " + copy;
  } else if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    problem = sql + ": " + sqlite3_errmsg(db);
  } else if (sql.rfind("DROP", 0) != 0 && sqlite3_changes(db) == 0) {
    problem = sql + ": changed nothing";
  }
  sqlite3_close(db);
  return problem;
}

}  // namespace test_support
