// An open project made from the empty project database, and short ways to put rows into it, for
// the tests of the store operations.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "authoring/store/project.h"
#include "platform/desktop/feedback.h"
#include "platform/desktop/messages.h"
#include "platform/desktop/progress.h"
#include "store_fixture.h"

namespace store_test {

using Row = std::initializer_list<std::pair<const char*, jet::Value>>;

// Adds a record through a cursor of its own and returns its bookmark (the counter, where the
// table has one).
inline jet::Bookmark AddRow(store::OpenProjectState& project, store::Table table, Row values) {
  jet::TableCursor cursor = project.database.OpenTable(store::TableName(table));
  cursor.AddNew();
  for (const auto& [column, value] : values) cursor.Set(column, value);
  cursor.Update();
  return cursor.LastModified();
}

inline std::int32_t CountRows(store::OpenProjectState& project, store::Table table) {
  jet::TableCursor cursor = project.database.OpenTable(store::TableName(table));
  return jet::RecordCount(cursor);
}

inline jet::Value Int(std::int64_t value) { return jet::Value(value); }
inline jet::Value Text(const std::string& value) { return jet::Value(value); }

class OpenStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    CreateProject();
    ASSERT_EQ(store::OpenProject(project_, stem_, desktop::ProcessFeedback()), store::OpenProjectResult::Opened);
    desktop::CloseProgress();
  }

  store::OpenProjectState& Open() { return project_.Open(); }

  desktop::ScriptedMessages messages_;
  store::Project project_;
};

}  // namespace store_test
