/*
 * Prepares SQL, binds values, steps through rows and reads their columns. Parameters count from 1
 * and columns from 0, as in SQLite. A statement that failed to prepare stays empty: Step() then
 * reports misuse and Run() returns false.
 */
#include "sqlite_util.h"

namespace titlefile {

Statement::Statement(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) ==
      SQLITE_OK) {
    stmt_.reset(raw);
  } else {
    sqlite3_finalize(raw);
  }
}

Statement& Statement::Bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_.get(), index, value);
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before the
  // step.
  sqlite3_bind_text64(stmt_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
  // SQLite binds NULL for a null pointer; empty input gets a non-null one to remain a blob of
  // length 0.
  sqlite3_bind_blob64(stmt_.get(), index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                      SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::BindZeroBlob(int index, std::int64_t size) {
  sqlite3_bind_zeroblob64(stmt_.get(), index, static_cast<sqlite3_uint64>(size));
  return *this;
}

int Statement::Step() { return stmt_ ? sqlite3_step(stmt_.get()) : SQLITE_MISUSE; }

bool Statement::Run() {
  if (!stmt_) return false;
  int rc;
  while ((rc = sqlite3_step(stmt_.get())) == SQLITE_ROW) {
  }
  // Also clears the bindings, so each run needs all its values bound again.
  Reset();
  return rc == SQLITE_DONE;
}

void Statement::Reset() {
  if (!stmt_) return;
  sqlite3_reset(stmt_.get());
  sqlite3_clear_bindings(stmt_.get());
}

// The view points into SQLite's memory and ends with the next step or reset.
std::string_view Statement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
  if (!text) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), column))};
}

std::string_view Statement::Blob(int column) const {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_.get(), column));
  // NULL and a zero-length blob both give an empty view; IsNull() tells them apart.
  if (!data) return {};
  return {data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), column))};
}

bool Execute(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace titlefile
