// The database engine of the project file: named tables and columns exactly as the project file
// spells them, table cursors with named index selection, seek and walk, read-only selections and
// update/delete statements, all over SQLite. Identifiers are always quoted and values always
// bound, so no name or value can change what a statement does.
//
// Cursor positions (what "current record" means after each operation):
//   Open            -> on the first record in the current order, or none when the table is empty
//   SetIndex(name)  -> order becomes the index's key order; position is lost (none)
//   Seek(key)       -> on the first record whose key equals the value; none when not found
//   MoveFirst/Last  -> on the first/last record, or none (EOF) when the table is empty
//   MoveNext        -> on the record after the current one in the current order, EOF past the end;
//                      works even when the current record was changed or other cursors wrote
//   AddNew + Update -> stays where it was before AddNew; LastModified() names the new record
//   Edit + Update   -> stays on the edited record
//   a deleted current record -> MoveNext still goes to the record after where it stood
//   any move (MoveFirst/Next/Last, Seek, SetIndex, SetBookmark) drops a pending AddNew or Edit
//
// A table's named indexes are listed in the database's "__Indexes" table (table, index name,
// column); each is backed by an SQLite index or the row id, so every cursor call is one search.
// Row counts are kept by the engine ("__Counts"), so RecordCount never scans or moves.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace jet {

// null, whole number (counters, longs, integers, bytes, yes/no as -1/0), real, text.
// Dates are text in the form "YYYY-MM-DD HH:MM:SS".
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

bool IsNull(const Value& v);
std::int64_t AsInteger(const Value& v);  // null -> 0; text -> its leading number
std::int32_t AsLong(const Value& v);     // AsInteger narrowed to 32 bits; throws Error outside
std::string AsText(const Value& v);      // null -> ""
bool AsBool(const Value& v);             // non-zero -> true; null -> false
Value Bool(bool b);                      // -1 / 0
std::string NowAsDate();                 // the current local time as a date value

// Every failure carries the engine's own message.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Bookmark = std::int64_t;  // stable record identity within a table

// A condition on column values, rendered with quoted names and bound values.
class Condition {
 public:
  static Condition Equals(const std::string& column, Value value);
  static Condition EqualsNoCase(const std::string& column, const std::string& text);
  // column's value is among the values of `column` of the rows of `table` matching `where`.
  static Condition In(const std::string& column, const std::string& table,
                      const std::string& selectedColumn, const Condition& where);
  static Condition All();
  Condition And(const Condition& other) const;

  const std::string& sql() const { return sql_; }
  const std::vector<Value>& parameters() const { return parameters_; }
  const std::vector<std::string>& tables() const { return tables_; }  // tables the text names

 private:
  std::string sql_;
  std::vector<Value> parameters_;
  std::vector<std::string> tables_;
};

class Database;

class TableCursor {
 public:
  TableCursor(TableCursor&&) noexcept;
  TableCursor& operator=(TableCursor&&) noexcept;
  ~TableCursor();

  const std::string& table() const;

  void SetIndex(const std::string& indexName);  // "PrimaryKey", "Topic Name", ...
  bool Seek(const Value& key);                  // false: not found, and no current record
  bool NoMatch() const;                         // the last Seek found nothing

  void MoveFirst();
  void MoveNext();
  void MoveLast();
  bool Eof() const;  // no current record
  bool HasCurrent() const { return !Eof(); }

  Value Get(const std::string& column) const;        // of the current record (or the pending edit)
  void Set(const std::string& column, Value value);  // only between AddNew/Edit and Update

  void AddNew();
  void Edit();
  void Update();  // saves the pending add or edit; counters are assigned here
  void CancelUpdate();

  Bookmark GetBookmark() const;
  void SetBookmark(Bookmark bookmark);
  Bookmark LastModified() const;  // the record most recently added or changed by this cursor

  std::int32_t RowCount() const;

 private:
  friend class Database;
  struct State;
  explicit TableCursor(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Counts the rows and leaves the cursor on the record it stood on (none stays none).
std::int32_t RecordCount(TableCursor& cursor);

class Selection {
 public:
  Selection(Selection&&) noexcept;
  Selection& operator=(Selection&&) noexcept;
  ~Selection();

  // The rows are fixed when the selection is made; their values are read when asked for.
  bool Empty() const;
  std::int32_t Count() const;
  bool Eof() const;
  void MoveFirst();
  void MoveNext();
  void MoveLast();
  Value Get(const std::string& column) const;

 private:
  friend class Database;
  struct State;
  explicit Selection(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Makes the writes made while it lives one unit with one commit: Commit() keeps them all, and
// leaving the scope without Commit() undoes them all. Outside a transaction every Update and
// statement is committed (and synced to disk) by itself, which costs milliseconds each; group
// bulk writes in a transaction. It begins by taking the file's write lock, waiting while another
// process holds it, so no write inside it can fail for a lock another process took meanwhile.
class Transaction {
 public:
  Transaction(Transaction&&) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  void Commit();  // throws Error when the commit fails; the writes are then undone

 private:
  friend class Database;
  struct State;
  explicit Transaction(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

class Database {
 public:
  // Opens an existing database file for shared reading and writing. Another process holding the
  // file makes calls wait, not fail. Throws Error when the file is not a database.
  static Database Open(const std::string& path);
  // Creates a new database from a script of SQL statements (used to make the template database).
  static void CreateFromScript(const std::string& path, const std::string& script);
  // True when any connection, of this process or another, holds a lock on the file (it is
  // reading or writing it). Asks the file locks below the page cache, so a journal a crash left
  // is only looked at, never replayed. A file that is missing or cannot be opened is not in use.
  static bool FileInUse(const std::string& path);

  Database(Database&&) noexcept;
  Database& operator=(Database&&) noexcept;
  ~Database();

  TableCursor OpenTable(const std::string& table);  // throws Error for an unknown table
  Selection Select(const std::string& table, const Condition& where,
                   const std::vector<std::string>& orderBy = {});
  // UPDATE table SET column = value [WHERE condition]; returns the rows changed.
  std::int64_t SetColumn(const std::string& table, const std::string& column, Value value,
                         const Condition& where = Condition::All());
  std::int64_t DeleteAll(const std::string& table, const Condition& where = Condition::All());

  // Throws Error when a transaction is already open on this database.
  Transaction BeginTransaction();

  std::vector<std::string> TableNames() const;
  sqlite3* handle() const;

 private:
  struct State;
  explicit Database(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace jet
