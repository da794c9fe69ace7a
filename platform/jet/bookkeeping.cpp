/*
 * Creates and checks the records the engine keeps beside the user's tables. InstallRowCounts
 * stores each table's current count, then adds the two triggers that move it by one for each row
 * inserted or deleted. Connection compares stored triggers with the text from CountTriggerSql when
 * it opens a file. CheckNamedIndexes resolves each named index to a table and column, then asks
 * SQLite's own metadata for a matching index.
 */
#include "bookkeeping.h"

#include <sqlite3.h>

#include <array>

#include "connection.h"
#include "platform/base/ascii_case.h"

namespace jet::internal {
namespace {

// The trigger needs the table name as a literal, because a CREATE TRIGGER statement cannot take
// bound values. Quotes are doubled: O'Neil becomes 'O''Neil'.
std::string Literal(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

std::string DeclaredCollation(Connection& connection, const std::string& table,
                              const std::string& column) {
  const char* collation = nullptr;
  if (sqlite3_table_column_metadata(connection.handle(), "main", table.c_str(), column.c_str(),
                                    nullptr, &collation, nullptr, nullptr, nullptr) != SQLITE_OK) {
    connection.Fail("cannot read column \"" + column + "\" of table \"" + table + "\"");
  }
  return collation ? collation : "BINARY";
}

// True when a full (not partial) SQLite index of the table leads with the column, compared the
// way the column compares.
bool SearchableInKeyOrder(Connection& connection, const TableInfo& table,
                          const ColumnInfo& column) {
  // The counter is the row id itself, which SQLite searches directly and does not show in its
  // index list.
  if (table.IsCounter(column)) return true;
  const std::string collation = DeclaredCollation(connection, table.name, column.name);
  // seqno 0 is an index's first column. Partial indexes are left out because they may lack rows.
  Statement leading = connection.Prepare(
      "SELECT info.name, info.coll FROM pragma_index_list(?) AS list, "
      "pragma_index_xinfo(list.name) AS info WHERE list.partial = 0 AND info.seqno = 0");
  leading.Bind(1, Value(table.name));
  while (leading.Step()) {
    if (base::EqualsIgnoringCase(AsText(leading.Column(0)), column.name) &&
        base::EqualsIgnoringCase(AsText(leading.Column(1)), collation)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Any change to this text, even a space, makes files with the earlier triggers fail the comparison
// on opening. For table "Games" the insert trigger is named "__Counts+Games".
std::string CountTriggerSql(const std::string& table, CountChange change) {
  const bool insert = change == CountChange::Insert;
  return "CREATE TRIGGER " + Quote(std::string(kCountTable) + (insert ? "+" : "-") + table) +
         (insert ? " AFTER INSERT ON " : " AFTER DELETE ON ") + Quote(table) + " BEGIN UPDATE " +
         Quote(kCountTable) + " SET \"Rows\" = \"Rows\" " + (insert ? "+" : "-") +
         " 1 WHERE \"Table Name\" = " + Literal(table) + "; END";
}

void CheckNamedIndexes(Connection& connection) {
  std::vector<std::array<std::string, 3>> named;
  {
    Statement rows = connection.Prepare(
        "SELECT \"Table Name\", \"Index Name\", \"Column Name\" FROM " + Quote(kIndexTable));
    while (rows.Step()) {
      named.push_back({AsText(rows.Column(0)), AsText(rows.Column(1)), AsText(rows.Column(2))});
    }
  }
  for (const auto& [tableName, indexName, columnName] : named) {
    // Table and Column throw on an unknown name, so a record pointing at nothing fails here too.
    const auto table = connection.Table(tableName);
    const ColumnInfo& column = table->Column(columnName);
    if (!SearchableInKeyOrder(connection, *table, column)) {
      throw Error("index \"" + indexName + "\" of table \"" + table->name + "\": no SQLite index " +
                  "leads with column \"" + column.name + "\"");
    }
  }
}

void InstallRowCounts(Connection& connection) {
  connection.Execute("CREATE TABLE " + Quote(kCountTable) +
                     " (\"Table Name\" TEXT PRIMARY KEY NOT NULL, \"Rows\" INTEGER NOT NULL)");
  // TableNames skips names that begin with two underscores, so the count table just created gets
  // no count of its own.
  for (const std::string& table : connection.TableNames()) {
    connection.Execute(
        "INSERT INTO " + Quote(kCountTable) + " SELECT ?, count(*) FROM " + Quote(table),
        {Value(table)});
    connection.Execute(CountTriggerSql(table, CountChange::Insert));
    connection.Execute(CountTriggerSql(table, CountChange::Delete));
  }
}

}  // namespace jet::internal
