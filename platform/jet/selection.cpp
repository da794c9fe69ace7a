// Read-only selections: the row ids are taken when the selection is made, the values are read
// from the table when asked for, one indexed lookup each.
#include <limits>

#include "cursor_states.h"

namespace jet {

Selection::Selection(std::unique_ptr<State> state) : state_(std::move(state)) {}
Selection::Selection(Selection&&) noexcept = default;
Selection& Selection::operator=(Selection&&) noexcept = default;
Selection::~Selection() = default;

bool Selection::Empty() const { return state_->rowids.empty(); }

std::int32_t Selection::Count() const {
  const std::size_t count = state_->rowids.size();
  // Beyond 2147483647 rows the cast would give a wrong number, so the call throws instead.
  if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw Error("the selection has too many rows to count");
  }
  return static_cast<std::int32_t>(count);
}

// A position equal to the size means past the end, so an empty selection is at its end from the
// start.
bool Selection::Eof() const { return state_->position >= state_->rowids.size(); }

void Selection::MoveFirst() { state_->position = 0; }

void Selection::MoveNext() {
  // With three rows the position may go 0, 1, 2, 3; at 3 Eof is true and a further call throws.
  if (Eof()) throw Error("No current record.");
  ++state_->position;
}

void Selection::MoveLast() {
  // The size is unsigned, so subtracting 1 from zero would wrap to a huge position; an empty
  // selection stays at 0.
  state_->position = state_->rowids.empty() ? 0 : state_->rowids.size() - 1;
}

Value Selection::Get(const std::string& column) const {
  if (Eof()) throw Error("No current record.");
  const internal::ColumnInfo& info = state_->table->Column(column);
  internal::Statement statement =
      state_->connection->Prepare("SELECT " + internal::Quote(info.name) + " FROM " +
                                  internal::Quote(state_->table->name) + " WHERE rowid = ?");
  statement.Bind(1, Value(state_->rowids[state_->position]));
  // The row was deleted after the selection was made. Its id still counts and still takes a step
  // of the walk, so only reading it fails.
  if (!statement.Step()) throw Error("Record is deleted.");
  return statement.Column(0);
}

}  // namespace jet
