// Inside the engine: what the engine keeps in a database besides the tables themselves.
//   "__Indexes"("Table Name", "Index Name", "Column Name")  the named indexes cursors select;
//                                                          written by the schema script
//   "__Counts"("Table Name", "Rows")                        each table's row count, kept by two
//                                                          triggers per table, so counting a
//                                                          table costs one indexed read
#pragma once

#include <string>

namespace jet::internal {

class Connection;

inline constexpr const char* kIndexTable = "__Indexes";
inline constexpr const char* kCountTable = "__Counts";

enum class CountChange { Insert, Delete };

// The exact text of the trigger that keeps a table's count; a database holding any trigger but
// these is refused, since a trigger runs inside every write the engine makes.
std::string CountTriggerSql(const std::string& table, CountChange change);

// Checks that every named index names an existing column that SQLite can search in key order
// (the row id itself or the first column of an index with the column's collation); throws
// Error otherwise, so no cursor walk ever falls back to scanning a table.
void CheckNamedIndexes(Connection& connection);

// Creates "__Counts" with the current count of every table and the triggers that keep them.
void InstallRowCounts(Connection& connection);

}  // namespace jet::internal
