/*
 * Opens a SQLite file, checks that it is a project database, and runs statements on it. Prepared
 * statements are cached by their SQL: a Statement borrows an entry by raising its in-use flag and
 * gives it back, reset, when destroyed, so it must not outlive its Connection. OpenExisting loads
 * the named indexes and the set of counted tables, and Table later copies them into the cached
 * description of each table. SQLite failures become Error, mostly through Fail, which adds the
 * handle's latest message.
 */
#include "connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "bookkeeping.h"

namespace jet::internal {
namespace {

constexpr int kBusyWaitMilliseconds = 30000;  // the title manager may hold the file a while
// Bounds what a damaged file can make us read into memory for one value.
constexpr int kLargestValueBytes = 256 * 1024 * 1024;
// Reaching this drops the idle statements; those in use stay, so the cache can grow past it.
constexpr std::size_t kCachedStatementLimit = 256;

// SQLite reads these names as the row id unless a column bears the name, in which case the column
// hides it.
bool IsReservedColumnName(const std::string& name) {
  return base::EqualsIgnoringCase(name, "rowid") || base::EqualsIgnoringCase(name, "_rowid_") || base::EqualsIgnoringCase(name, "oid");
}

void Configure(sqlite3* db) {
  sqlite3_busy_timeout(db, kBusyWaitMilliseconds);
  // With extended codes on, the kind of error is in the low byte, so comparisons must mask it as
  // MeansNotADatabase does.
  sqlite3_extended_result_codes(db, 1);
  // A file is outside input: no schema trick may write behind our back or call unsafe functions.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // A misspelt quoted name must fail, not turn silently into a string literal.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kLargestValueBytes);
}

// SQLite may be built to read names beginning with "file:" as URIs, whose parameters choose
// another file, mode or storage; a path is always just a path here.
std::string PlainPath(const std::string& path) {
  // "file:a.db" becomes "./file:a.db", which names the same relative file but no longer begins
  // like a URI.
  if (path.size() >= 5 && base::EqualsIgnoringCase(path.substr(0, 5), "file:")) return "./" + path;
  return path;
}

sqlite3* OpenHandle(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(PlainPath(path).c_str(), &db, flags, nullptr);
  if (rc == SQLITE_OK) {
    Configure(db);
    return db;
  }
  // SQLite usually hands back a handle even when opening fails. The message belongs to that
  // handle, so it is copied before the close; with no handle the text comes from the code alone.
  const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  sqlite3_close(db);
  throw Error("cannot open the database \"" + path + "\": " + message);
}

// These codes point to the file's content or to a missing table or column. Others, such as a lock
// held by someone else, keep their own message.
bool MeansNotADatabase(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
}

}  // namespace

std::string Quote(const std::string& identifier) {
  // SQLite stops reading at a zero byte, which would cut the statement short in the middle of the
  // name.
  if (identifier.find('\0') != std::string::npos) {
    throw Error("a name may not hold a zero byte");
  }
  std::string quoted = "\"";
  for (char c : identifier) {
    quoted += c;
    // Doubling keeps a quote inside the name: a"b becomes "a""b".
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

// --- Statement ---

Statement::Statement(Connection* connection, sqlite3_stmt* statement, bool* inUse)
    : connection_(connection), statement_(statement), inUse_(inUse) {}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), statement_(other.statement_), inUse_(other.inUse_) {
  // The emptied source makes its destructor do nothing; otherwise both objects would release the
  // same handle.
  other.statement_ = nullptr;
  other.inUse_ = nullptr;
}

Statement::~Statement() {
  if (!statement_) return;
  // Without a flag the handle is not in the cache and belongs to this object alone, so it is
  // finalized here.
  if (!inUse_) {
    sqlite3_finalize(statement_);
    return;
  }
  // A statement left unreset can hold its read lock. Reset keeps the bound values, so they are
  // cleared separately and the next user starts with nulls.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  *inUse_ = false;
}

// Positions count from 1, unlike the result columns, which count from 0.
void Statement::Bind(int position, const Value& value) {
  int rc = SQLITE_OK;
  if (const auto* whole = std::get_if<std::int64_t>(&value)) {
    rc = sqlite3_bind_int64(statement_, position, *whole);
  } else if (const auto* real = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(statement_, position, *real);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the value may be gone before the statement
    // runs.
    rc = sqlite3_bind_text64(statement_, position, text->data(), text->size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8);
  } else {
    rc = sqlite3_bind_null(statement_, position);
  }
  if (rc != SQLITE_OK) connection_->Fail("cannot pass a value to the database");
}

void Statement::BindAll(const std::vector<Value>& values, int first) {
  for (std::size_t i = 0; i < values.size(); ++i) Bind(first + static_cast<int>(i), values[i]);
}

bool Statement::Step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  connection_->Fail("database operation failed");
}

void Statement::Run() {
  // Any rows are thrown away; stepping on to the end is what completes the statement.
  while (Step()) {
  }
}

Value Statement::Column(int index) const {
  switch (sqlite3_column_type(statement_, index)) {
    case SQLITE_INTEGER:
      return Value(static_cast<std::int64_t>(sqlite3_column_int64(statement_, index)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(statement_, index));
    case SQLITE_NULL:
      return Value();
    default: {
      // The text is asked for before its length, since the first call may convert the value and
      // change its size. Blobs come this way too, and the explicit length keeps zero bytes inside
      // the value.
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
      const int length = sqlite3_column_bytes(statement_, index);
      return Value(std::string(bytes ? bytes : "", bytes ? static_cast<std::size_t>(length) : 0));
    }
  }
}

// SQLite converts whatever is stored; a null reads as 0.
std::int64_t Statement::Integer(int index) const { return sqlite3_column_int64(statement_, index); }

// --- TableInfo ---

const ColumnInfo& TableInfo::Column(const std::string& column) const {
  for (const auto& info : columns) {
    if (base::EqualsIgnoringCase(info.name, column)) return info;
  }
  throw Error("no column \"" + column + "\" in table \"" + name + "\"");
}

bool TableInfo::IsCounter(const ColumnInfo& column) const {
  // Compares addresses, not names, so the column must be a reference into this table's own list,
  // as Column returns; a copy would give false.
  return counter && &columns[*counter] == &column;
}

// --- Connection ---

Connection::Connection(sqlite3* db) : db_(db) {}

Connection::~Connection() {
  // sqlite3_close refuses while statements remain, so the cached ones go first. Those still in use
  // are skipped, hence every Statement must be destroyed before this point.
  ForgetStatements();
  sqlite3_close(db_);
}

std::shared_ptr<Connection> Connection::OpenExisting(const std::string& path) {
  // Without the create flag a missing file is an error. If the metadata check throws, the shared
  // pointer closes the handle.
  std::shared_ptr<Connection> connection(
      new Connection(OpenHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX)));
  connection->ReadEngineMetadata(path);
  return connection;
}

std::shared_ptr<Connection> Connection::OpenForCreation(const std::string& path) {
  // The metadata is not read here: a new file has no index table yet and would be turned away.
  return std::shared_ptr<Connection>(new Connection(
      OpenHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX)));
}

void Connection::ReadEngineMetadata(const std::string& path) {
  const auto notProjectDatabase = [&](const std::string& why) {
    return Error("\"" + path + "\" is not a project database (" + why + ")");
  };
  struct SchemaEntry {
    std::string type, name, table, sql;
  };
  std::vector<SchemaEntry> schema;
  try {
    Statement rows = Prepare("SELECT type, name, tbl_name, sql FROM sqlite_master");
    while (rows.Step()) {
      schema.push_back({AsText(rows.Column(0)), AsText(rows.Column(1)), AsText(rows.Column(2)),
                        AsText(rows.Column(3))});
    }
  } catch (const Error&) {
    if (MeansNotADatabase(sqlite3_errcode(db_))) throw notProjectDatabase(sqlite3_errmsg(db_));
    throw;
  }
  std::set<std::string, base::IgnoringCaseLess> tables;
  std::map<std::string, int, base::IgnoringCaseLess> countTriggers;
  for (const auto& entry : schema) {
    if (entry.type == "table") tables.insert(entry.name);
    if (entry.type != "trigger") continue;
    // The whole text is compared, name included, so a trigger that differs in any character stops
    // the opening.
    if (entry.sql != CountTriggerSql(entry.table, CountChange::Insert) &&
        entry.sql != CountTriggerSql(entry.table, CountChange::Delete)) {
      throw notProjectDatabase("it holds the unknown trigger \"" + entry.name + "\"");
    }
    ++countTriggers[entry.table];
  }
  // The index table is what marks a file as a project database.
  if (!tables.count(kIndexTable)) throw notProjectDatabase("it has no index table");
  try {
    Statement indexes = Prepare("SELECT \"Table Name\", \"Index Name\", \"Column Name\" FROM " +
                                Quote(kIndexTable));
    while (indexes.Step()) {
      indexes_[AsText(indexes.Column(0))][AsText(indexes.Column(1))] = AsText(indexes.Column(2));
    }
  } catch (const Error&) {
    if (MeansNotADatabase(sqlite3_errcode(db_))) throw notProjectDatabase(sqlite3_errmsg(db_));
    throw;
  }
  if (!tables.count(kCountTable)) return;
  for (const auto& [table, triggers] : countTriggers) {
    // Trigger names are unique in a database and the accepted text fixes them, so 2 means one
    // insert and one delete trigger. A table with only one is left to a full count.
    if (triggers == 2) countedTables_.insert(table);
  }
}

void Connection::ForgetStatements() {
  for (auto it = statements_.begin(); it != statements_.end();) {
    // A live Statement points at this entry's handle and flag, so the entry must stay.
    if (it->second.inUse) {
      ++it;
      continue;
    }
    sqlite3_finalize(it->second.statement);
    it = statements_.erase(it);
  }
}

// An idle cached statement is reused. If the same SQL is already running, for instance in an outer
// loop, a separate uncached statement is made, so neither disturbs the other's position.
Statement Connection::Prepare(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found != statements_.end() && !found->second.inUse) {
    found->second.inUse = true;
    return Statement(this, found->second.statement, &found->second.inUse);
  }
  sqlite3_stmt* statement = nullptr;
  const char* rest = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, &rest) !=
      SQLITE_OK) {
    Fail("cannot prepare a statement");
  }
  // SQLite compiles only the first statement and points at what follows. Anything left over is
  // refused instead of being dropped unnoticed, even a blank after the semicolon.
  if (rest && *rest) {
    sqlite3_finalize(statement);
    throw Error("one statement at a time");
  }
  if (found != statements_.end()) return Statement(this, statement, nullptr);
  if (statements_.size() >= kCachedStatementLimit) ForgetStatements();
  auto& entry = statements_[sql];
  entry.statement = statement;
  entry.inUse = true;
  // The Statement keeps the address of this flag, so the map must not move its entries while
  // others are added or erased.
  return Statement(this, statement, &entry.inUse);
}

void Connection::Execute(const std::string& sql, const std::vector<Value>& parameters) {
  Statement statement = Prepare(sql);
  statement.BindAll(parameters);
  statement.Run();
}

void Connection::InSavepoint(const std::function<void()>& work) {
  // Autocommit is on only when no transaction is open; the savepoint below then starts one, and
  // releasing it commits.
  const bool outermost = sqlite3_get_autocommit(db_) != 0;
  const auto undo = [&] {
    // ROLLBACK TO undoes the work but leaves the savepoint standing, so RELEASE must follow.
    // Nested calls may share the name because SQLite picks the most recent one. sqlite3_exec does
    // not throw, so the first error is the one that reaches the caller.
    sqlite3_exec(db_, "ROLLBACK TO jet_unit; RELEASE jet_unit", nullptr, nullptr, nullptr);
    // A failed release can leave the transaction open; never leave one open behind the caller.
    if (outermost && sqlite3_get_autocommit(db_) == 0) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  };
  Execute("SAVEPOINT jet_unit");
  try {
    work();
    // Inside the try because the outermost release is a commit and can itself fail.
    Execute("RELEASE jet_unit");
  } catch (...) {
    undo();
    throw;
  }
}

// Counts the latest insert, update or delete only; rows changed by triggers, such as the count
// updates, are not included.
std::int64_t Connection::Changes() const { return sqlite3_changes64(db_); }

std::int64_t Connection::LastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }

// Must come directly after the failed call, since another call on the handle can replace the
// message.
void Connection::Fail(const std::string& what) const {
  throw Error(what + ": " + sqlite3_errmsg(db_));
}

std::shared_ptr<const TableInfo> Connection::Table(const std::string& name) {
  if (auto found = tables_.find(name); found != tables_.end()) return found->second;
  auto info = std::make_shared<TableInfo>();
  {
    Statement lookup =
        Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    lookup.Bind(1, Value(name));
    if (!lookup.Step()) throw Error("no table \"" + name + "\" in the database");
    // The stored spelling replaces the caller's. RowCount needs it, because it looks up the table
    // name with exact letter case.
    info->name = AsText(lookup.Column(0));
  }
  std::vector<std::pair<std::string, std::string>> declared;  // name, type
  int keyColumns = 0;
  std::optional<std::size_t> integerKey;
  {
    Statement columns = Prepare("SELECT name, type, pk FROM pragma_table_info(?)");
    columns.Bind(1, Value(info->name));
    while (columns.Step()) {
      declared.emplace_back(AsText(columns.Column(0)), AsText(columns.Column(1)));
      // pk is 0 outside the primary key, otherwise the column's place in it, from 1.
      if (columns.Integer(2) == 0) continue;
      ++keyColumns;
      if (base::EqualsIgnoringCase(declared.back().second, "INTEGER")) integerKey = declared.size() - 1;
    }
  }
  for (const auto& [column, type] : declared) {
    if (IsReservedColumnName(column)) {
      throw Error("table \"" + info->name + "\" has a column named " + column +
                  ", which the engine reserves for row identity");
    }
  }
  Prepare("SELECT rowid FROM " + Quote(info->name) + " LIMIT 0");  // refuses WITHOUT ROWID tables
  // SQLite makes a column the row id only when it is the whole key and declared exactly INTEGER. A
  // key over two columns gives no counter.
  if (keyColumns == 1 && integerKey) info->counter = integerKey;
  for (std::size_t i = 0; i < declared.size(); ++i) {
    info->columns.push_back(
        {declared[i].first, ColumnTypeFromDeclared(declared[i].second, info->counter == i)});
  }
  if (auto indexes = indexes_.find(info->name); indexes != indexes_.end()) {
    info->indexes = indexes->second;
  }
  info->counted = countedTables_.count(info->name) > 0;
  // Cached only after the checks have passed, so a refused table is refused again next time.
  tables_[info->name] = info;
  return info;
}

std::vector<std::string> Connection::TableNames() {
  std::vector<std::string> names;
  // An underscore matches any character in LIKE, so it is escaped to leave out just names that
  // begin with "sqlite_" or "__".
  Statement tables = Prepare(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
      "ESCAPE '\\' AND name NOT LIKE '\\_\\_%' ESCAPE '\\' ORDER BY rowid");
  while (tables.Step()) names.push_back(AsText(tables.Column(0)));
  return names;
}

std::int32_t Connection::RowCount(const TableInfo& table) {
  std::int64_t rows = 0;
  bool found = false;
  if (table.counted) {
    Statement count =
        Prepare("SELECT \"Rows\" FROM " + Quote(kCountTable) + " WHERE \"Table Name\" = ?");
    count.Bind(1, Value(table.name));
    found = count.Step();
    if (found) rows = count.Integer(0);
  }
  // Reached with nothing found when the table has no count triggers or its row in the count table
  // is missing; then the rows themselves are counted.
  if (!found) {
    Statement count = Prepare("SELECT count(*) FROM " + Quote(table.name));
    count.Step();
    rows = count.Integer(0);
  }
  // The stored number comes from the file, so it is checked before being narrowed to 32 bits.
  if (rows < 0 || rows > std::numeric_limits<std::int32_t>::max()) {
    throw Error("the row count of table \"" + table.name + "\" is damaged");
  }
  return static_cast<std::int32_t>(rows);
}

}  // namespace jet::internal
