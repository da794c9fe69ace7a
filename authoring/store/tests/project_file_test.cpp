// The project file as the empty project database makes it, and CreateProjectFile.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store_fixture.h"

namespace {

using store_test::StoreTest;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

class ProjectFile : public StoreTest {};

TEST_F(ProjectFile, ANewProjectHasEveryTableInOrderWithItsIndexes) {
  CreateProject();
  jet::Database db = jet::Database::Open(ProjectPath());
  std::vector<std::string> expected;
  for (store::Table table : store::AllTables()) expected.push_back(store::TableName(table));
  EXPECT_THAT(db.TableNames(), ElementsAreArray(expected));

  const std::pair<const char*, const char*> indexes[] = {
      {"Keyword Groups", "PrimaryKey"}, {"Page Instances", "PrimaryKey"},
      {"Template Panes", "PrimaryKey"}, {"Template Panes", "Template ID"},
      {"Templates", "PrimaryKey"},      {"Panes", "PrimaryKey"},
      {"Topics", "PrimaryKey"},         {"Topics", "Topic Name"},
      {"Media Elements", "PrimaryKey"}, {"Browse Groups", "PrimaryKey"},
      {"Search Groups", "PrimaryKey"},
  };
  for (const auto& [table, index] : indexes) {
    SCOPED_TRACE(std::string(table) + "." + index);
    jet::TableCursor cursor = db.OpenTable(table);
    EXPECT_NO_THROW(cursor.SetIndex(index));
  }
  EXPECT_TRUE(std::filesystem::exists(stem_ + ".LDB"));
}

TEST_F(ProjectFile, OnlyThePlaceholderTopicIsSeeded) {
  CreateProject();
  jet::Database db = jet::Database::Open(ProjectPath());
  for (store::Table table : store::AllTables()) {
    jet::TableCursor cursor = db.OpenTable(store::TableName(table));
    SCOPED_TRACE(store::TableName(table));
    EXPECT_EQ(jet::RecordCount(cursor), table == store::Table::Topics ? 1 : 0);
  }
  // The build skips the first topic in Topic ID order; a topic the wizard adds comes after it.
  jet::TableCursor topics = db.OpenTable("Topics");
  topics.AddNew();
  topics.Set("Topic Name", "Dummy");
  topics.Set("Context String", "homepage");
  topics.Update();
  topics.SetIndex("PrimaryKey");
  topics.MoveFirst();
  EXPECT_EQ(jet::AsText(topics.Get("Topic Name")), "__Placeholder__");
  EXPECT_LT(topics.GetBookmark(), topics.LastModified());
  // Topic names name files: one that differs only in letter case is the same name.
  topics.SetIndex("Topic Name");
  EXPECT_TRUE(topics.Seek(jet::Value("DUMMY")));
  topics.AddNew();
  topics.Set("Topic Name", "dummy");
  EXPECT_THROW(topics.Update(), jet::Error);
}

TEST_F(ProjectFile, CreateProjectFileReplacesAnExistingProject) {
  CreateProject();
  {
    jet::Database db = jet::Database::Open(ProjectPath());
    jet::TableCursor info = db.OpenTable("Wizard Info");
    info.AddNew();
    info.Set("Wizard Name", "Document");
    info.Update();
  }
  CreateProject();
  jet::Database db = jet::Database::Open(ProjectPath());
  jet::TableCursor info = db.OpenTable("Wizard Info");
  EXPECT_EQ(jet::RecordCount(info), 0);
  EXPECT_THROW(store::CreateProjectFile(resourcesDir_ + "missing/", ProjectPath(), stem_),
               std::runtime_error);
}

// A crash can leave a rollback journal beside the old project file. Replayed into the fresh copy
// it would turn the new project back into pages of whatever database wrote it.
TEST_F(ProjectFile, AJournalLeftByTheReplacedFileIsNotReplayedIntoTheNewOne) {
  const std::string other = scratch_.File("other.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA synchronous = OFF; CREATE TABLE t (x);"
                         "INSERT INTO t VALUES (zeroblob(20000));"
                         "BEGIN; DELETE FROM t; INSERT INTO t VALUES (zeroblob(50000));",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::filesystem::copy_file(other + "-journal", ProjectPath() + "-journal");
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);

  CreateProject();
  jet::Database project = jet::Database::Open(ProjectPath());
  EXPECT_EQ(project.TableNames().size(), store::kTableCount);
}

// Replacing the file under a program that is writing it deleted that program's live journal and
// let its commit mix its rows into the new file.
TEST_F(ProjectFile, AProjectInUseIsNotReplacedAndItsWriterKeepsItsWork) {
  CreateProject();
  {
    jet::Database writer = jet::Database::Open(ProjectPath());
    jet::Transaction writing = writer.BeginTransaction();
    jet::TableCursor info = writer.OpenTable("Wizard Info");
    info.AddNew();
    info.Set("Wizard Name", "Document");
    info.Update();
    try {
      CreateProject();
      ADD_FAILURE() << "a project file in use was replaced";
    } catch (const std::runtime_error& error) {
      EXPECT_THAT(error.what(), HasSubstr(ProjectPath() + " is in use"));
    }
    EXPECT_TRUE(std::filesystem::exists(ProjectPath() + "-journal"));
    writing.Commit();
  }
  {
    jet::Database db = jet::Database::Open(ProjectPath());
    jet::TableCursor info = db.OpenTable("Wizard Info");
    EXPECT_EQ(jet::RecordCount(info), 1);
  }
  // A reader in the middle of a read holds the file too.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(ProjectPath().c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM Topics;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_THROW(CreateProject(), std::runtime_error);
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  // Once nobody holds it, it is replaced.
  CreateProject();
  jet::Database db = jet::Database::Open(ProjectPath());
  jet::TableCursor info = db.OpenTable("Wizard Info");
  EXPECT_EQ(jet::RecordCount(info), 0);
}

// The title manager holds the file from a process of its own; its locks are what tell.
TEST_F(ProjectFile, AProjectAnotherProcessIsWritingIsNotReplaced) {
  CreateProject();
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    char byte = 0;
    const bool writing = sqlite3_open(ProjectPath().c_str(), &db) == SQLITE_OK &&
                         sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM Topics;", nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
    byte = writing ? 'w' : 'x';
    if (write(ready[1], &byte, 1) != 1 || read(release[0], &byte, 1) != 1) _exit(2);
    _exit(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
  }
  char state = 0;
  ASSERT_EQ(read(ready[0], &state, 1), 1);
  EXPECT_EQ(state, 'w');
  EXPECT_THROW(CreateProject(), std::runtime_error);
  const char go = 'g';
  ASSERT_EQ(write(release[1], &go, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
  jet::Database db = jet::Database::Open(ProjectPath());
  jet::TableCursor topics = db.OpenTable("Topics");
  EXPECT_EQ(jet::RecordCount(topics), 0) << "the other process's commit stands whole";
}

}  // namespace
