// Opens arbitrary bytes as a database and reads every table it offers through cursors and
// selections: a damaged or hostile file must give jet::Error, never a crash or a hang.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "jet.h"

namespace {

// Writes each fuzz input to a temporary file, opens it as a database, and reads the listed tables
// first through a cursor and then through a selection. ReadTable asks ColumnsOf for the column
// names, so the names too come from the input. A jet::Error is an accepted outcome; a crash, a
// hang or another exception is a finding.
constexpr int kRowsPerTable = 64;

std::vector<std::string> ColumnsOf(jet::Database& db, const std::string& table) {
  std::vector<std::string> columns;
  sqlite3_stmt* statement = nullptr;
  // The table name is bound as a parameter, so a strange one cannot alter the statement. On
  // failure the list is empty and the rows are walked without reading columns.
  if (sqlite3_prepare_v2(db.handle(), "SELECT name FROM pragma_table_info(?)", -1, &statement,
                         nullptr) != SQLITE_OK) {
    return columns;
  }
  sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (name) columns.emplace_back(name);
  }
  sqlite3_finalize(statement);
  return columns;
}

void ReadTable(jet::Database& db, const std::string& table) {
  const std::vector<std::string> columns = ColumnsOf(db, table);
  jet::TableCursor cursor = db.OpenTable(table);
  jet::RecordCount(cursor);
  int rows = 0;
  // The cap keeps one input with many rows from slowing the run.
  for (cursor.MoveFirst(); !cursor.Eof() && rows < kRowsPerTable; cursor.MoveNext(), ++rows) {
    for (const std::string& column : columns) cursor.Get(column);
  }
  jet::Selection all = db.Select(table, jet::Condition::All());
  for (rows = 0; !all.Eof() && rows < kRowsPerTable; all.MoveNext(), ++rows) {
    for (const std::string& column : columns) all.Get(column);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The process id keeps fuzzers running side by side off each other's file.
  const std::string path = "/tmp/fuzz_open_database_" + std::to_string(getpid()) + ".db";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  try {
    jet::Database db = jet::Database::Open(path);
    for (const std::string& table : db.TableNames()) {
      // Caught for each table, so one damaged table does not keep the rest from being read.
      try {
        ReadTable(db, table);
      } catch (const jet::Error&) {
      }
    }
  } catch (const jet::Error&) {
  }
  std::remove(path.c_str());
  // A leftover journal could be rolled back into the next input, which uses the same path.
  std::remove((path + "-journal").c_str());
  return 0;
}
