// A scratch directory and a small database for the engine's tests.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "jet.h"
#include "tests/support/scratch_directory.h"

namespace jet_test {

// "Items" has a counter, a no-case text index with a unique-free key, a long index that holds
// nulls, and one column of each type word; "Plain" has no counter and no index.
inline const char* kItemsSchema = R"sql(
CREATE TABLE "__Indexes" ("Table Name" TEXT NOT NULL, "Index Name" TEXT NOT NULL,
                          "Column Name" TEXT NOT NULL, PRIMARY KEY ("Table Name", "Index Name"));
CREATE TABLE "Items" (
  "Item ID" INTEGER PRIMARY KEY AUTOINCREMENT, "Name" TEXT COLLATE NOCASE, "Group" LONG,
  "Flag" YESNO DEFAULT 0, "Small" INTEGER, "Level" BYTE, "Amount" NUMBER, "When" DATETIME,
  "Note" LONGTEXT);
CREATE INDEX "Items.Name" ON "Items" ("Name");
CREATE INDEX "Items.Group" ON "Items" ("Group");
CREATE TABLE "Plain" ("Text" TEXT);
INSERT INTO "__Indexes" VALUES ('Items', 'PrimaryKey', 'Item ID'), ('Items', 'Name', 'Name'),
                               ('Items', 'Group', 'Group');
)sql";

using test_support::ScratchDirectory;

// Adds one "Items" row through a cursor and returns its counter.
inline std::int64_t AddItem(jet::TableCursor& items, const std::string& name, jet::Value group) {
  items.AddNew();
  items.Set("Name", name);
  items.Set("Group", std::move(group));
  items.Update();
  return items.LastModified();
}

class ItemsDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = scratch_.File("items.db");
    jet::Database::CreateFromScript(path_, kItemsSchema);
    db_.emplace(jet::Database::Open(path_));
  }
  jet::Database& db() { return *db_; }

  // The names met walking the cursor from its first record in its current order.
  static std::vector<std::string> WalkNames(jet::TableCursor& cursor) {
    std::vector<std::string> names;
    for (cursor.MoveFirst(); !cursor.Eof(); cursor.MoveNext()) {
      names.push_back(jet::AsText(cursor.Get("Name")));
    }
    return names;
  }

  ScratchDirectory scratch_;
  std::string path_;
  std::optional<jet::Database> db_;
};

}  // namespace jet_test
