// Conditions render names quoted and keep values apart, to be bound when the statement runs.
#include "connection.h"

namespace jet {

using internal::Quote;

Condition Condition::Equals(const std::string& column, Value value) {
  Condition c;
  if (IsNull(value)) {
    c.sql_ = Quote(column) + " IS NULL";  // "= NULL" would never hold
    return c;
  }
  c.sql_ = Quote(column) + " = ?";
  // Each "?" in the SQL has its value in the list at the same place; the other builders keep this
  // order.
  c.parameters_.push_back(std::move(value));
  return c;
}

Condition Condition::EqualsNoCase(const std::string& column, const std::string& text) {
  Condition c;
  // The explicit collation overrides the column's own for this comparison. NOCASE folds ASCII
  // letters only.
  c.sql_ = Quote(column) + " = ? COLLATE NOCASE";
  c.parameters_.push_back(Value(text));
  return c;
}

Condition Condition::In(const std::string& column, const std::string& table,
                        const std::string& selectedColumn, const Condition& where) {
  Condition c;
  c.sql_ = Quote(column) + " IN (SELECT " + Quote(selectedColumn) + " FROM " + Quote(table) +
           " WHERE " + where.sql_ + ")";
  c.parameters_ = where.parameters_;
  // Records the tables the subquery reads, including those nested inside its own condition.
  c.tables_.push_back(table);
  c.tables_.insert(c.tables_.end(), where.tables_.begin(), where.tables_.end());
  return c;
}

Condition Condition::All() {
  Condition c;
  // Holds for every row, so a caller with nothing to filter still has text to put after WHERE.
  c.sql_ = "1";
  return c;
}

Condition Condition::And(const Condition& other) const {
  Condition c;
  // The brackets keep each side whole. Values follow the same left-to-right order, so two on the
  // left put the right side's first value third.
  c.sql_ = "(" + sql_ + ") AND (" + other.sql_ + ")";
  c.parameters_ = parameters_;
  c.parameters_.insert(c.parameters_.end(), other.parameters_.begin(), other.parameters_.end());
  c.tables_ = tables_;
  c.tables_.insert(c.tables_.end(), other.tables_.begin(), other.tables_.end());
  return c;
}

}  // namespace jet
