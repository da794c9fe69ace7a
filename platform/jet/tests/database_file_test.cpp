// Database files: what is refused on opening, how a database is created, and sharing a file with
// another process.
#include <sqlite3.h>

#include <fstream>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "jet_fixture.h"

namespace {

using jet_test::kItemsSchema;
using jet_test::ScratchDirectory;
using ::testing::HasSubstr;

// Tests opening, creating and sharing database files in scratch directories. WriteFile and RunSql
// prepare files without going through the jet classes, so that contents the engine would not
// produce can be offered to it, and OpenFailure turns a refusal into text to compare. The later
// tests build files with CreateFromScript, check that a failed build leaves nothing behind, and
// watch how locks held by another connection or process affect callers.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Returns void because ASSERT_EQ can leave only a void function; a failure there ends this helper,
// while the calling test goes on.
void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
  // sqlite3_exec allocates the message, so the caller has to release it; on success it is null,
  // which sqlite3_free accepts.
  sqlite3_free(message);
  sqlite3_close(db);
}

// A file that opens gives a text that contains none of the expected messages, so an unexpected
// success fails the comparison.
std::string OpenFailure(const std::string& path) {
  try {
    jet::Database::Open(path);
  } catch (const jet::Error& error) {
    return error.what();
  }
  return "(opened)";
}

TEST(DatabaseFile, OpenRefusesWhatIsNoProjectDatabase) {
  ScratchDirectory scratch;
  struct Case {
    const char* name;
    std::string sql;    // run on a fresh SQLite file when set
    std::string bytes;  // written as the file otherwise
    const char* message;
  };
  const std::string pageOfNoise(4096, '\x5a');
  // The noise case begins with the real 16-byte SQLite header, so looking at the header alone
  // would not refuse it. Its zero byte is added separately because converting a literal to
  // std::string stops at the first zero.
  const Case cases[] = {
      {"text", "", "just some text, not a database\n", "not a project database"},
      {"noise", "", "SQLite format 3" + std::string(1, '\0') + pageOfNoise,
       "not a project database"},
      {"empty", "", "", "not a project database"},
      {"plain SQLite", "CREATE TABLE t (a);", "", "not a project database"},
      {"hostile trigger",
       std::string(kItemsSchema) +
           "CREATE TRIGGER sneaky AFTER INSERT ON \"Items\" BEGIN DELETE FROM \"Plain\"; END;",
       "", "unknown trigger \"sneaky\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch.File(std::string(c.name) + ".db");
    // The empty case has neither SQL nor bytes, so it takes this branch and becomes a file of
    // length zero.
    if (c.sql.empty()) {
      WriteFile(path, c.bytes);
    } else {
      RunSql(path, c.sql);
    }
    EXPECT_THAT(OpenFailure(path), HasSubstr(c.message));
  }
  // SQLite by default creates a file that is missing; here opening one has to fail.
  EXPECT_THAT(OpenFailure(scratch.File("missing.db")), HasSubstr("cannot open"));
}

TEST(DatabaseFile, APathThatLooksLikeAUriIsJustAPath) {
  ScratchDirectory scratch;
  const auto previous = std::filesystem::current_path();
  // The name tested must begin with "file:", so it cannot carry a directory in front and is
  // resolved against the current directory instead.
  std::filesystem::current_path(scratch.File(""));
  // Read as a URI, this would ask for a database in memory and leave no file; the check below
  // finds a file under the whole name, question mark included.
  const std::string name = "file:odd.db?mode=memory";
  EXPECT_NO_THROW(jet::Database::CreateFromScript(name, kItemsSchema));
  EXPECT_TRUE(std::filesystem::exists(scratch.File(name)));
  EXPECT_NO_THROW(jet::Database::Open(name).OpenTable("Items"));
  // The current directory belongs to the whole process, so it is put back for the tests that
  // follow.
  std::filesystem::current_path(previous);
}

TEST(DatabaseFile, TablesMustBeRealTables) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("view.db");
  // The view yields rows without end, so a walk or a count over it would never finish. Its
  // presence does not stop the file from opening; the refusal comes when it is used as a table.
  jet::Database::CreateFromScript(path,
                                  std::string(kItemsSchema) +
                                      "CREATE VIEW \"Looping\" AS WITH RECURSIVE n(i) AS "
                                      "(SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n;");
  jet::Database db = jet::Database::Open(path);
  EXPECT_THROW(db.OpenTable("Looping"), jet::Error);
  // The inner table of a condition needs the same check, since the name reaches the statement by
  // another way than OpenTable.
  EXPECT_THROW(
      db.Select("Items", jet::Condition::In("Group", "Looping", "i", jet::Condition::All())),
      jet::Error);
}

TEST(DatabaseFile, CreateFromScriptMakesAllOrNothing) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("made.db");
  jet::Database::CreateFromScript(path, kItemsSchema);
  jet::Database made = jet::Database::Open(path);
  // The table that describes the indexes is not listed among the tables.
  EXPECT_THAT(made.TableNames(), ::testing::ElementsAre("Items", "Plain"));

  const std::string broken = scratch.File("broken.db");
  // The first statement is valid and the second is not, so the table already made must vanish
  // along with the file.
  EXPECT_THROW(jet::Database::CreateFromScript(broken, "CREATE TABLE a (x); THIS IS NOT SQL;"),
               jet::Error);
  EXPECT_FALSE(std::filesystem::exists(broken));
  EXPECT_FALSE(std::filesystem::exists(broken + ".partial"));

  // A named index that SQLite cannot search would make every walk a scan: refused at build time.
  const std::string unindexed =
      std::string(kItemsSchema) + "INSERT INTO \"__Indexes\" VALUES ('Items', 'By Note', 'Note');";
  // The path already holds the good database made above, so a failed build must not replace it.
  EXPECT_THROW(jet::Database::CreateFromScript(path, unindexed), jet::Error);
  EXPECT_NO_THROW(jet::Database::Open(path)) << "the earlier file is left as it was";
  // The column compares without letter case but its index is ordered by bytes, so SQLite cannot
  // use the index for the column's own comparison. An index on the right column is therefore not
  // enough.
  const std::string wrongCase =
      "CREATE TABLE \"__Indexes\" (\"Table Name\", \"Index Name\", \"Column Name\");"
      "CREATE TABLE t (k TEXT COLLATE NOCASE); CREATE INDEX i ON t (k COLLATE BINARY);"
      "INSERT INTO \"__Indexes\" VALUES ('t', 'K', 'k');";
  EXPECT_THROW(jet::Database::CreateFromScript(scratch.File("collation.db"), wrongCase),
               jet::Error);
}

// A file is in use while any connection reads or writes it; a closed one, a missing one and one
// that is no database are not.
TEST(DatabaseFile, FileInUseWhileAConnectionHoldsIt) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("held.db");
  EXPECT_FALSE(jet::Database::FileInUse(path)) << "missing";
  WriteFile(scratch.File("text.db"), "not a database");
  EXPECT_FALSE(jet::Database::FileInUse(scratch.File("text.db")));
  jet::Database::CreateFromScript(path, kItemsSchema);
  EXPECT_FALSE(jet::Database::FileInUse(path)) << "made and closed";

  jet::Database holder = jet::Database::Open(path);
  EXPECT_FALSE(jet::Database::FileInUse(path)) << "open but idle holds no lock";
  {
    jet::Transaction writing = holder.BeginTransaction();
    // The delete takes the write lock, which stays held until the transaction ends.
    holder.DeleteAll("Items");
    EXPECT_TRUE(jet::Database::FileInUse(path)) << "writing";
    writing.Commit();
  }
  EXPECT_FALSE(jet::Database::FileInUse(path)) << "the write has ended";
  {
    // Inside a transaction the lock taken by a read outlasts the call that read; this one is never
    // committed and ends with the block.
    jet::Transaction reading = holder.BeginTransaction();
    jet::TableCursor items = holder.OpenTable("Items");
    items.MoveFirst();
    EXPECT_TRUE(jet::Database::FileInUse(path)) << "reading";
  }
}

#ifndef _WIN32
// A child process holds the file locked for writing; opening and writing in this process wait
// for it instead of failing, and the child's write is in the file first.
TEST(DatabaseFile, AnotherProcessHoldingTheFileMakesCallsWait) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("shared.db");
  jet::Database::CreateFromScript(path, kItemsSchema);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The parent opens its long-lived connection only after this point, because an SQLite connection
  // must not be carried across a fork.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    int failed = sqlite3_open(path.c_str(), &db) != SQLITE_OK;
    // EXCLUSIVE takes the lock at once, so the file is locked before the child signals.
    failed |=
        sqlite3_exec(db, "BEGIN EXCLUSIVE; INSERT INTO \"Items\" (\"Name\") VALUES ('child');",
                     nullptr, nullptr, nullptr) != SQLITE_OK;
    const char signal = 'x';
    failed |= write(ready[1], &signal, 1) != 1;
    // Holds the lock for 700 ms after the signal, so that the parent's calls run into it.
    usleep(700 * 1000);
    failed |= sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK;
    sqlite3_close(db);
    // _exit skips the test framework's and the parent's exit handlers in the child; the status
    // tells the parent whether a step failed.
    _exit(failed);
  }
  // With the parent's write end closed, a child that dies early makes the read return 0 instead of
  // blocking for good.
  close(ready[1]);
  char signal = 0;
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  close(ready[0]);

  jet::Database db = jet::Database::Open(path);
  jet::TableCursor items = db.OpenTable("Items");
  jet_test::AddItem(items, "parent", jet::Value());

  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  jet::Selection rows = db.Select("Items", jet::Condition::All());
  ASSERT_EQ(rows.Count(), 2);
  // The child's row was committed before the parent could add its own, so it has the lower row id
  // and comes first.
  EXPECT_EQ(jet::AsText(rows.Get("Name")), "child");
  EXPECT_EQ(jet::RecordCount(items), 2);
}
#endif

}  // namespace
