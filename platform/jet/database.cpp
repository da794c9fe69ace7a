// Opening and creating databases, and the statements that work on many rows at once.
#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "bookkeeping.h"
#include "cursor_states.h"

namespace jet {
namespace {

using internal::Quote;

// Looks up each table named in the condition before its SQL is used, so an unknown table is
// reported as the engine's own Error and not as an SQLite prepare failure.
void RequireTables(internal::Connection& connection, const Condition& where) {
  for (const std::string& table : where.tables()) connection.Table(table);
}

// sqlite3_exec runs all the statements of the script in turn and stops at the first that fails;
// statements before it have already taken effect, so undoing them is left to the caller's
// savepoint.
void RunScript(internal::Connection& connection, const std::string& script) {
  char* message = nullptr;
  if (sqlite3_exec(connection.handle(), script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "unknown failure";
    // SQLite allocated the message, so it is copied into text first and then released with
    // sqlite3_free.
    sqlite3_free(message);
    throw Error("the database script failed: " + text);
  }
}

}  // namespace

Database::Database(std::shared_ptr<State> state) : state_(std::move(state)) {}
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

Database Database::Open(const std::string& path) {
  auto state = std::make_shared<State>();
  state->connection = internal::Connection::OpenExisting(path);
  return Database(std::move(state));
}

void Database::CreateFromScript(const std::string& path, const std::string& script) {
  // Built beside the target and renamed into place, so a failure never leaves half a database.
  const std::string partial = path + ".partial";
  std::error_code ignored;
  // Clears what an interrupted earlier run may have left, because OpenForCreation would open an
  // existing file and the script would then meet its old tables. A missing file is no error here.
  std::filesystem::remove(partial, ignored);
  try {
    {
      // The inner scope drops this function's hold on the connection before the rename below, so
      // the file is no longer open here when it is moved.
      auto connection = internal::Connection::OpenForCreation(partial);
      // Set before the savepoint, because SQLite cannot switch into or out of WAL mode inside a
      // transaction.
      connection->Execute("PRAGMA journal_mode = DELETE");
      // Script, index check and row counts succeed or fail as one unit. The script comes first
      // because the other two steps work on the tables it creates. It must not contain its own
      // BEGIN, which SQLite refuses inside a savepoint.
      connection->InSavepoint([&] {
        RunScript(*connection, script);
        internal::CheckNamedIndexes(*connection);
        internal::InstallRowCounts(*connection);
      });
    }
    // An existing file at the target path is replaced by the rename.
    std::filesystem::rename(partial, path);
  } catch (const std::filesystem::filesystem_error& error) {
    std::filesystem::remove(partial, ignored);
    throw Error("cannot write the database \"" + path + "\": " + error.code().message());
  } catch (...) {
    std::filesystem::remove(partial, ignored);
    throw;
  }
}

TableCursor Database::OpenTable(const std::string& table) {
  auto cursor = std::make_unique<TableCursor::State>();
  // The cursor shares ownership of the connection, so it stays usable after the Database object is
  // gone.
  cursor->connection = state_->connection;
  cursor->table = state_->connection->Table(table);
  return TableCursor(std::move(cursor));
}

Selection Database::Select(const std::string& table, const Condition& where,
                           const std::vector<std::string>& orderBy) {
  internal::Connection& connection = *state_->connection;
  auto selection = std::make_unique<Selection::State>();
  selection->connection = state_->connection;
  selection->table = connection.Table(table);
  RequireTables(connection, where);
  std::string order;
  for (const std::string& column : orderBy) {
    // Each name goes through Column, so an unknown one throws. Ordering by A and B gives "A", "B",
    // rowid: the closing rowid settles ties and is the whole order when orderBy is empty.
    order += Quote(selection->table->Column(column).name) + ", ";
  }
  internal::Statement statement =
      connection.Prepare("SELECT rowid FROM " + Quote(selection->table->name) + " WHERE " +
                         where.sql() + " ORDER BY " + order + "rowid");
  statement.BindAll(where.parameters());
  while (statement.Step()) selection->rowids.push_back(statement.Integer(0));
  return Selection(std::move(selection));
}

std::int64_t Database::SetColumn(const std::string& table, const std::string& column, Value value,
                                 const Condition& where) {
  internal::Connection& connection = *state_->connection;
  const auto info = connection.Table(table);
  const internal::ColumnInfo& target = info->Column(column);
  // The new value goes first because the SET placeholder stands before those of the WHERE clause.
  // Setting a column to 5 where another equals 7 binds 5, then 7.
  std::vector<Value> parameters{internal::FitToColumn(target.type, value, target.name)};
  RequireTables(connection, where);
  parameters.insert(parameters.end(), where.parameters().begin(), where.parameters().end());
  connection.Execute(
      "UPDATE " + Quote(info->name) + " SET " + Quote(target.name) + " = ? WHERE " + where.sql(),
      parameters);
  // Must be read directly after the UPDATE, before another write on this connection replaces the
  // number.
  return connection.Changes();
}

// With the default condition this empties the table; the table itself stays.
std::int64_t Database::DeleteAll(const std::string& table, const Condition& where) {
  internal::Connection& connection = *state_->connection;
  const auto info = connection.Table(table);
  RequireTables(connection, where);
  connection.Execute("DELETE FROM " + Quote(info->name) + " WHERE " + where.sql(),
                     where.parameters());
  return connection.Changes();
}

std::vector<std::string> Database::TableNames() const { return state_->connection->TableNames(); }

sqlite3* Database::handle() const { return state_->connection->handle(); }

}  // namespace jet
