// Transactions: BEGIN IMMEDIATE takes the write lock at once (waiting for it like every other
// call), so the commit never meets a lock upgrade that SQLite would refuse without waiting.
#include <sqlite3.h>

#include "cursor_states.h"

namespace jet {

Transaction::Transaction(std::unique_ptr<State> state) : state_(std::move(state)) {}
Transaction::Transaction(Transaction&&) noexcept = default;

Transaction::~Transaction() {
  if (!state_ || !state_->open) return;
  sqlite3_exec(state_->connection->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
  if (!state_->open) throw Error("the transaction has already ended");
  state_->open = false;
  try {
    state_->connection->Execute("COMMIT");
  } catch (const Error&) {
    if (sqlite3_get_autocommit(state_->connection->handle()) == 0) {
      sqlite3_exec(state_->connection->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    throw;
  }
}

Transaction Database::BeginTransaction() {
  if (sqlite3_get_autocommit(handle()) == 0) {
    throw Error("a transaction is already open on this database");
  }
  state_->connection->Execute("BEGIN IMMEDIATE");
  auto state = std::make_unique<Transaction::State>();
  state->connection = state_->connection;
  return Transaction(std::move(state));
}

}  // namespace jet
