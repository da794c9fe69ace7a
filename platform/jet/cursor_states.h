// Inside the engine: what a table cursor, a selection and a database hold.
//
// A cursor keeps no SQLite statement open. Its position is the current record's key in the
// current order and its row id; every move is one indexed query that starts from that pair:
//
//   order (index column k, or the row id)   key: k of the current record (may be null)
//   first      ORDER BY k, rowid LIMIT 1      (nulls come first, as SQLite sorts them)
//   next       k IS NULL AND rowid > r,  then k IS NOT NULL, ORDER BY k, rowid LIMIT 1   (key null)
//              (k, rowid) > (key, r) ORDER BY k, rowid LIMIT 1                             (key
//              set)
//   last       ORDER BY k DESC, rowid DESC LIMIT 1
//   seek       k = value ORDER BY k, rowid LIMIT 1
//
// So a walk survives edits, adds and deletes made through any cursor or statement, and each call
// costs one search of an index.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "connection.h"
#include "jet.h"

namespace jet {
namespace internal {

struct CursorState {
  enum class Pending { None, Add, Edit };

  std::shared_ptr<Connection> connection;
  std::shared_ptr<const TableInfo> table;
  std::optional<std::string> indexColumn;  // none: the row id order
  bool positioned = false;                 // false: no current record (EOF)
  Value key;                               // the index column's value of the current record
  std::int64_t rowid = 0;
  bool noMatch = false;
  Pending pending = Pending::None;
  std::vector<std::pair<const ColumnInfo*, Value>> pendingValues;
  std::optional<std::int64_t> lastModified;
};

struct SelectionState {
  std::shared_ptr<Connection> connection;
  std::shared_ptr<const TableInfo> table;
  std::vector<std::int64_t> rowids;
  std::size_t position = 0;
};

}  // namespace internal

struct Database::State {
  std::shared_ptr<internal::Connection> connection;
};
struct TableCursor::State : internal::CursorState {};
struct Selection::State : internal::SelectionState {};
struct Transaction::State {
  std::shared_ptr<internal::Connection> connection;
  bool open = true;
};

}  // namespace jet
