/*
 * Wraps the repeated steps of finding records and reading their ids: SeekPrimaryKey moves the
 * table's shared cursor, while SelectEqual queries the database without using that cursor, so a
 * walk in progress is not disturbed.
 */
#include "lookups.h"

namespace store {

bool SeekPrimaryKey(OpenProjectState& project, Table table, std::int32_t id) {
  jet::TableCursor& cursor = project.Cursor(table);
  cursor.SetIndex("PrimaryKey");
  return cursor.Seek(jet::Value(std::int64_t{id}));
}

jet::Selection SelectEqual(OpenProjectState& project, Table table, const std::string& column,
                           const jet::Value& value) {
  return project.database.Select(TableName(table), jet::Condition::Equals(column, value));
}

std::int32_t IdOf(const jet::TableCursor& cursor, const std::string& column) {
  return jet::AsLong(cursor.Get(column));
}

std::int32_t IdOf(const jet::Selection& selection, const std::string& column) {
  return jet::AsLong(selection.Get(column));
}

}  // namespace store
