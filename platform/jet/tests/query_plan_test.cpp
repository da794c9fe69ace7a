// Every statement a cursor runs is answered from an index: none sorts and none scans a table to
// find a row, so each call costs one search however large the table grows.
#include <sqlite3.h>

#include <set>

#include "jet_fixture.h"

namespace {

using jet::Value;
using jet_test::AddItem;

// Records the SQL that cursor calls run, then has SQLite explain each statement and fails on a
// sort or on a scan used to find a row. Collect is the trace callback and fills the set passed as
// its context; PlanOf returns the steps of one plan. The trace has to be switched off before the
// plans are read, or the explaining statements would be collected too.
int Collect(unsigned, void* context, void* statement, void*) {
  auto* statements = static_cast<std::set<std::string>*>(context);
  // sqlite3_sql returns the text with its parameters unfilled, so calls differing only in bound
  // values make one entry.
  statements->insert(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
  return 0;
}

std::vector<std::string> PlanOf(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  std::vector<std::string> steps;
  if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &statement, nullptr) !=
      SQLITE_OK) {
    // A failure is returned as a step of its own, which the test rejects, so it cannot pass as an
    // empty plan.
    return {std::string("cannot explain: ") + sqlite3_errmsg(db)};
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    steps.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
  }
  sqlite3_finalize(statement);
  return steps;
}

class QueryPlans : public jet_test::ItemsDatabase {};

TEST_F(QueryPlans, CursorCallsSearchIndexes) {
  std::set<std::string> statements;
  jet::TableCursor items = db().OpenTable("Items");
  // Only three group values for twenty rows, so the Group walk passes through many equal keys.
  for (int i = 0; i < 20; ++i) AddItem(items, "n" + std::to_string(i), Value(std::int64_t{i % 3}));
  AddItem(items, "null group", Value());
  jet::TableCursor plain = db().OpenTable("Plain");  // no index: row id order
  sqlite3_trace_v2(db().handle(), SQLITE_TRACE_STMT, Collect, &statements);
  for (const char* index : {"PrimaryKey", "Name", "Group"}) {
    items.SetIndex(index);
    for (items.MoveFirst(); !items.Eof(); items.MoveNext()) items.Get("Note");
    items.MoveLast();
    // Whether these find anything does not matter; only the statements they run are examined.
    items.Seek(Value(std::int64_t{1}));
    items.Seek(Value("n3"));
  }
  items.MoveFirst();
  items.Edit();
  items.Set("Note", "x");
  items.Update();
  items.SetBookmark(items.LastModified());
  jet::RecordCount(items);
  plain.AddNew();
  plain.Update();
  plain.MoveFirst();
  plain.MoveNext();
  sqlite3_trace_v2(db().handle(), 0, nullptr, nullptr);

  // Without this a trace that caught nothing would pass the loop below.
  ASSERT_GT(statements.size(), 10u);
  for (const std::string& sql : statements) {
    if (sql.rfind("SELECT", 0) != 0 && sql.rfind("UPDATE", 0) != 0) continue;
    // A statement with no WHERE may scan, since reading rows in index order is reported as a scan
    // too.
    const bool filters = sql.find(" WHERE ") != std::string::npos;
    for (const std::string& step : PlanOf(db().handle(), sql)) {
      SCOPED_TRACE(sql + "  ->  " + step);
      EXPECT_EQ(step.find("TEMP B-TREE"), std::string::npos) << "sorts";
      EXPECT_EQ(step.find("cannot explain"), std::string::npos);
      if (filters) {
        EXPECT_NE(step.rfind("SCAN", 0), 0u) << "scans to find a row";
      }
    }
  }
}

}  // namespace
