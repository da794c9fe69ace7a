// Inside the engine: one SQLite connection with its cache of prepared statements, the table
// descriptions read from the schema, and the engine's own bookkeeping (named indexes and row
// counts). Nothing outside platform/jet includes this header.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "column_types.h"
#include "jet.h"
#include "platform/base/ascii_case.h"

struct sqlite3_stmt;

namespace jet::internal {

class Connection;

// A prepared statement in use. It is reset when the object goes, so no statement stays open
// between two calls of the engine (an open statement would hold a read lock on the file and
// delay commits of other writers).
class Statement {
 public:
  Statement(Connection* connection, sqlite3_stmt* statement, bool* inUse);
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  ~Statement();

  void Bind(int position, const Value& value);  // positions from 1
  void BindAll(const std::vector<Value>& values, int first = 1);
  bool Step();                    // true: a row is there; throws on failure
  void Run();                     // steps to the end
  Value Column(int index) const;  // indexes from 0
  std::int64_t Integer(int index) const;

 private:
  Connection* connection_;
  sqlite3_stmt* statement_;
  bool* inUse_;  // the cache entry's flag; null for a statement of its own
};

struct ColumnInfo {
  std::string name;  // as the schema spells it
  ColumnType type = ColumnType::Any;
};

struct TableInfo {
  std::string name;
  std::vector<ColumnInfo> columns;
  std::optional<std::size_t> counter;  // the column that aliases the row id, when there is one
  std::map<std::string, std::string, base::IgnoringCaseLess> indexes;  // index name -> column name
  bool counted = false;  // the engine keeps this table's row count

  // Throws Error when the table has no such column.
  const ColumnInfo& Column(const std::string& column) const;
  bool IsCounter(const ColumnInfo& column) const;
};

class Connection {
 public:
  // Opens an existing file; throws Error when it cannot be opened or holds no project schema.
  static std::shared_ptr<Connection> OpenExisting(const std::string& path);
  // Creates (or opens) a file for building a new database; no schema checks.
  static std::shared_ptr<Connection> OpenForCreation(const std::string& path);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* handle() const { return db_; }

  Statement Prepare(const std::string& sql);
  void Execute(const std::string& sql, const std::vector<Value>& parameters = {});
  // Runs the work as one unit: all of its writes are kept, or none when it throws.
  void InSavepoint(const std::function<void()>& work);
  std::int64_t Changes() const;
  std::int64_t LastInsertRowid() const;
  [[noreturn]] void Fail(const std::string& what) const;  // Error with SQLite's own message

  std::shared_ptr<const TableInfo> Table(const std::string& name);
  std::vector<std::string> TableNames();
  std::int32_t RowCount(const TableInfo& table);

 private:
  explicit Connection(sqlite3* db);
  void ReadEngineMetadata(const std::string& path);
  void ForgetStatements();

  struct CachedStatement {
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
  };

  sqlite3* db_;
  std::unordered_map<std::string, CachedStatement> statements_;
  std::map<std::string, std::shared_ptr<const TableInfo>, base::IgnoringCaseLess> tables_;
  // table -> (index name -> column), from the "__Indexes" table
  std::map<std::string, std::map<std::string, std::string, base::IgnoringCaseLess>, base::IgnoringCaseLess> indexes_;
  std::set<std::string, base::IgnoringCaseLess> countedTables_;
};

// The name quoted for SQL text, with inner double quotes doubled. Throws Error for a name that
// holds a zero byte.
std::string Quote(const std::string& identifier);

}  // namespace jet::internal
