// Table cursors: positions are explained in cursor_states.h and at the top of jet.h.
#include <limits>

#include "cursor_states.h"

namespace jet {
namespace {

using internal::Quote;
using CursorState = internal::CursorState;
using Pending = CursorState::Pending;

// Without an index column the row id is itself the key, and the cursor walks in row id order.
std::string KeyExpression(const CursorState& s) {
  return s.indexColumn ? Quote(*s.indexColumn) : std::string("rowid");
}

// MoveTo reads column 0 as the row id and column 1 as the key, so the order of these two must not
// change.
std::string SelectPosition(const CursorState& s) {
  return "SELECT rowid, " + KeyExpression(s) + " FROM " + Quote(s.table->name);
}

// Moves to the row the query finds; leaves the position alone when it finds none.
bool MoveTo(CursorState& s, const std::string& sql, const std::vector<Value>& parameters) {
  internal::Statement statement = s.connection->Prepare(sql);
  statement.BindAll(parameters);
  // Nothing in the state has changed yet, so each caller decides what a miss means: the edge
  // moves, Seek and MoveNext clear the position, while SetBookmark throws and keeps it.
  if (!statement.Step()) return false;
  // Row id and key are replaced together, since MoveNext compares against them as a pair.
  s.rowid = statement.Integer(0);
  s.key = statement.Column(1);
  s.positioned = true;
  return true;
}

void DropPending(CursorState& s) {
  s.pending = Pending::None;
  s.pendingValues.clear();
}

void RequireCurrent(const CursorState& s) {
  if (!s.positioned) throw Error("No current record.");
}

// A set position does not prove that the row is still there, because another cursor or statement
// may have deleted it.
bool CurrentRowExists(CursorState& s) {
  internal::Statement statement =
      s.connection->Prepare("SELECT 1 FROM " + Quote(s.table->name) + " WHERE rowid = ?");
  statement.Bind(1, Value(s.rowid));
  return statement.Step();
}

void MoveToEdge(CursorState& s, bool last) {
  DropPending(s);
  const std::string direction = last ? " DESC" : "";
  // Both parts are reversed for the last record. If the highest key is 9 on rows 3 and 8, this
  // lands on row 8, the one from which MoveNext finds nothing more; reversing only the key would
  // land on row 3.
  const std::string order =
      s.indexColumn ? KeyExpression(s) + direction + ", rowid" + direction : "rowid" + direction;
  if (!MoveTo(s, SelectPosition(s) + " ORDER BY " + order + " LIMIT 1", {})) s.positioned = false;
}

void Insert(CursorState& s) {
  std::string sql = "INSERT INTO " + Quote(s.table->name);
  std::vector<Value> values;
  if (s.pendingValues.empty()) {
    // SQLite has no INSERT form with an empty column list, so a record added without any Set takes
    // this form.
    sql += " DEFAULT VALUES";
  } else {
    std::string columns;
    std::string marks;
    for (const auto& [column, value] : s.pendingValues) {
      // Columns and marks grow in step with the values: setting A and B gives ("A", "B") VALUES
      // (?, ?). Columns not set are left out and take their schema defaults.
      columns += (columns.empty() ? "" : ", ") + Quote(column->name);
      marks += marks.empty() ? "?" : ", ?";
      values.push_back(value);
    }
    sql += " (" + columns + ") VALUES (" + marks + ")";
  }
  // The new number is known only after the insert, so the range check runs inside the savepoint
  // and its throw takes the row back out.
  s.connection->InSavepoint([&] {
    s.connection->Execute(sql, values);
    const std::int64_t added = s.connection->LastInsertRowid();
    // A counter must fit in 32 bits: 2147483647 is still accepted, 2147483648 is not. Tables
    // without a counter column are not limited here.
    if (s.table->counter && added > std::numeric_limits<std::int32_t>::max()) {
      throw Error("the counter of table \"" + s.table->name + "\" has run out of numbers");
    }
    // Only the bookmark of the new record is noted; the cursor's own position stays where it was
    // before AddNew.
    s.lastModified = added;
  });
}

void Save(CursorState& s) {
  if (!s.pendingValues.empty()) {
    std::string assignments;
    std::vector<Value> values;
    for (const auto& [column, value] : s.pendingValues) {
      assignments += (assignments.empty() ? "" : ", ") + Quote(column->name) + " = ?";
      values.push_back(value);
    }
    // The row id is bound last because its placeholder follows all those of the SET list.
    values.emplace_back(std::in_place_type<std::int64_t>, s.rowid);
    s.connection->Execute(
        "UPDATE " + Quote(s.table->name) + " SET " + assignments + " WHERE rowid = ?", values);
    // No row matched, so the record was deleted between Edit and Update.
    if (s.connection->Changes() == 0) throw Error("Record is deleted.");
  }
  s.lastModified = s.rowid;
  // The record keeps its place in the order under its new key.
  MoveTo(s, SelectPosition(s) + " WHERE rowid = ?", {Value(s.rowid)});
}

}  // namespace

// Connection and table must already be set in the state, because MoveFirst queries at once. No
// index is chosen yet, so the cursor starts on the lowest row id.
TableCursor::TableCursor(std::unique_ptr<State> state) : state_(std::move(state)) { MoveFirst(); }
TableCursor::TableCursor(TableCursor&&) noexcept = default;
TableCursor& TableCursor::operator=(TableCursor&&) noexcept = default;
TableCursor::~TableCursor() = default;

const std::string& TableCursor::table() const { return state_->table->name; }

void TableCursor::SetIndex(const std::string& indexName) {
  const auto& indexes = state_->table->indexes;
  const auto found = indexes.find(indexName);
  if (found == indexes.end()) {
    throw Error("\"" + indexName + "\" isn't an index of table \"" + table() + "\"");
  }
  state_->indexColumn = state_->table->Column(found->second).name;
  // The stored key belongs to the previous order and would be meaningless in the new one, so a
  // Seek or a move must follow before records can be read.
  state_->positioned = false;
  DropPending(*state_);
}

bool TableCursor::Seek(const Value& key) {
  State& s = *state_;
  if (!s.indexColumn) throw Error("Seek needs an index of table \"" + table() + "\"; none is set");
  DropPending(s);
  const std::string k = KeyExpression(s);
  // Among records with equal keys the lowest row id is found, so MoveNext can then visit the rest.
  // A null key never matches, because in SQL a comparison with null is not true.
  const bool found = MoveTo(
      s, SelectPosition(s) + " WHERE " + k + " = ? ORDER BY " + k + ", rowid LIMIT 1", {key});
  if (!found) s.positioned = false;
  // Only Seek writes this flag, so later moves leave the result of the last Seek readable.
  s.noMatch = !found;
  return found;
}

bool TableCursor::NoMatch() const { return state_->noMatch; }

void TableCursor::MoveFirst() { MoveToEdge(*state_, false); }

void TableCursor::MoveLast() { MoveToEdge(*state_, true); }

void TableCursor::MoveNext() {
  State& s = *state_;
  RequireCurrent(s);
  DropPending(s);
  const std::string from = SelectPosition(s);
  bool moved = false;
  if (!s.indexColumn) {
    // The comparison needs only the number, not the row, so the walk goes on even if the current
    // record has been deleted.
    moved = MoveTo(s, from + " WHERE rowid > ? ORDER BY rowid LIMIT 1", {Value(s.rowid)});
  } else if (IsNull(s.key)) {
    const std::string k = KeyExpression(s);
    // A row comparison with a null key would match nothing, so the nulls are walked by row id
    // first and then the smallest non-null key is taken. With nulls on rows 2 and 5 and key 3 on
    // row 1, the walk goes 2, 5, 1.
    moved = MoveTo(s, from + " WHERE " + k + " IS NULL AND rowid > ? ORDER BY rowid LIMIT 1",
                   {Value(s.rowid)}) ||
            MoveTo(s, from + " WHERE " + k + " IS NOT NULL ORDER BY " + k + ", rowid LIMIT 1", {});
  } else {
    const std::string k = KeyExpression(s);
    // The pair comparison finishes the records with an equal key before going on. From key 5 on
    // row 7, row 9 with key 5 comes next, then row 2 with key 6; comparing keys alone would skip
    // row 9.
    moved = MoveTo(s, from + " WHERE (" + k + ", rowid) > (?, ?) ORDER BY " + k + ", rowid LIMIT 1",
                   {s.key, Value(s.rowid)});
  }
  if (!moved) s.positioned = false;
}

bool TableCursor::Eof() const { return !state_->positioned; }

Value TableCursor::Get(const std::string& column) const {
  State& s = *state_;
  const internal::ColumnInfo& info = s.table->Column(column);
  if (s.pending != Pending::None) {
    for (const auto& [pendingColumn, value] : s.pendingValues) {
      // Comparing addresses is enough, because both pointers lead into the column list of the same
      // TableInfo, which the cursor keeps alive.
      if (pendingColumn == &info) return value;
    }
    // An unset column of a new record reads as null until Update, even if the schema will give it
    // a default.
    if (s.pending == Pending::Add) return Value();
  }
  RequireCurrent(s);
  internal::Statement statement = s.connection->Prepare("SELECT " + Quote(info.name) + " FROM " +
                                                        Quote(s.table->name) + " WHERE rowid = ?");
  statement.Bind(1, Value(s.rowid));
  if (!statement.Step()) throw Error("Record is deleted.");
  return statement.Column(0);
}

void TableCursor::Set(const std::string& column, Value value) {
  State& s = *state_;
  if (s.pending == Pending::None) {
    throw Error("Set on table \"" + table() + "\" needs AddNew or Edit first");
  }
  const internal::ColumnInfo& info = s.table->Column(column);
  // Fitted before the pending list is touched, so a refused value leaves the earlier pending
  // values intact.
  Value fitted = internal::FitToColumn(info.type, value, info.name);  // refuses counters
  for (auto& [pendingColumn, pendingValue] : s.pendingValues) {
    if (pendingColumn == &info) {
      // A second Set of the same column replaces the first, so each column appears once in the
      // generated SQL.
      pendingValue = std::move(fitted);
      return;
    }
  }
  s.pendingValues.emplace_back(&info, std::move(fitted));
}

// Needs no current record, so it also works on an empty table or at EOF.
void TableCursor::AddNew() {
  DropPending(*state_);
  state_->pending = Pending::Add;
}

void TableCursor::Edit() {
  State& s = *state_;
  RequireCurrent(s);
  // Both checks come before the pending work is dropped, so a refused Edit leaves an earlier
  // AddNew or Edit as it was.
  if (!CurrentRowExists(s)) throw Error("Record is deleted.");
  DropPending(s);
  s.pending = Pending::Edit;
}

void TableCursor::Update() {
  State& s = *state_;
  if (s.pending == Pending::None) throw Error("Update without AddNew or Edit.");
  if (s.pending == Pending::Add) {
    Insert(s);
  } else {
    Save(s);
  }
  // Reached only on success. When Insert or Save throws, the pending values stay, and the caller
  // can correct them and call Update again or give up with CancelUpdate.
  DropPending(s);
}

void TableCursor::CancelUpdate() { DropPending(*state_); }

Bookmark TableCursor::GetBookmark() const {
  RequireCurrent(*state_);
  return state_->rowid;
}

void TableCursor::SetBookmark(Bookmark bookmark) {
  State& s = *state_;
  DropPending(s);
  // The query also reads the record's key in the current order, so MoveNext continues correctly
  // from here. On a miss the old position stays, but pending work is already gone.
  if (!MoveTo(s, SelectPosition(s) + " WHERE rowid = ?", {Value(bookmark)})) {
    throw Error("Not a valid bookmark.");
  }
}

// Moves do not clear this, and passing it to SetBookmark is how a caller reaches a record it has
// just added.
Bookmark TableCursor::LastModified() const {
  if (!state_->lastModified) {
    throw Error("No record was added or changed through this cursor of \"" + table() + "\".");
  }
  return *state_->lastModified;
}

std::int32_t TableCursor::RowCount() const { return state_->connection->RowCount(*state_->table); }

std::int32_t RecordCount(TableCursor& cursor) {
  // The count is kept by the engine, so the cursor never has to move to count.
  try {
    return cursor.RowCount();
  } catch (const Error&) {
    return 0;
  }
}

}  // namespace jet
