// Read-only selections, update and delete statements, and names and values that try to change
// what a statement does.
#include "jet_fixture.h"

namespace {

using jet::Condition;
using jet::Value;
using jet_test::AddItem;
using jet_test::ItemsDatabase;
using ::testing::ElementsAre;

// Tests selections, column updates, deletes, quoting and transactions. The fixture gives Items
// four rows with groups 1, 2, 1 and null, and Plain the texts 1 and 3, so that conditions can
// match within one table or across both. Conditions are built as values and handed to Select,
// SetColumn or DeleteAll, and the results are checked by name or by count. The quoting test builds
// its own file, and the transaction test starts from empty tables.
class Selections : public ItemsDatabase {
 protected:
  void SetUp() override {
    ItemsDatabase::SetUp();
    jet::TableCursor items = db().OpenTable("Items");
    AddItem(items, "Red", Value(std::int64_t{1}));
    AddItem(items, "green", Value(std::int64_t{2}));
    AddItem(items, "Blue", Value(std::int64_t{1}));
    AddItem(items, "none", Value());
    jet::TableCursor plain = db().OpenTable("Plain");
    for (const char* text : {"1", "3"}) {
      plain.AddNew();
      plain.Set("Text", text);
      plain.Update();
    }
  }

  // Takes the selection by value and walks it to its end, so callers pass a temporary or move
  // theirs in. It starts from the current record, without MoveFirst.
  static std::vector<std::string> Names(jet::Selection selection) {
    std::vector<std::string> names;
    for (; !selection.Eof(); selection.MoveNext())
      names.push_back(jet::AsText(selection.Get("Name")));
    return names;
  }
};

TEST_F(Selections, SelectRowsByCondition) {
  struct Case {
    const char* what;
    Condition where;
    std::vector<std::string> names;
  };
  // Equality with a null value has to find the null rows, which a plain SQL "= NULL" would not. In
  // the two cases using Plain, the text 1 must match the number 1, while 3 matches no group.
  const Case cases[] = {
      {"equality", Condition::Equals("Group", Value(std::int64_t{1})), {"Red", "Blue"}},
      {"null", Condition::Equals("Group", Value()), {"none"}},
      {"no case", Condition::EqualsNoCase("Name", "RED"), {"Red"}},
      {"in another table",
       Condition::In("Group", "Plain", "Text", Condition::All()),
       {"Red", "Blue"}},
      {"in a narrowed table",
       Condition::In("Group", "Plain", "Text", Condition::Equals("Text", Value("3"))),
       {}},
      {"and",
       Condition::Equals("Group", Value(std::int64_t{1}))
           .And(Condition::EqualsNoCase("Name", "blue")),
       {"Blue"}},
      {"all", Condition::All(), {"Red", "green", "Blue", "none"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jet::Selection selection = db().Select("Items", c.where);
    // Empty and Count are asked first because the selection is moved away two lines below.
    EXPECT_EQ(selection.Empty(), c.names.empty());
    EXPECT_EQ(selection.Count(), static_cast<std::int32_t>(c.names.size()));
    EXPECT_EQ(Names(std::move(selection)), c.names);
  }
}

TEST_F(Selections, OrderMovesAndRowsGoneSinceSelecting) {
  // Group decides first and Name breaks ties: none has a null group, Blue and Red share 1, and
  // green has 2.
  jet::Selection selection = db().Select("Items", Condition::All(), {"Group", "Name"});
  EXPECT_THAT(Names(db().Select("Items", Condition::All(), {"Group", "Name"})),
              ElementsAre("none", "Blue", "Red", "green"));
  selection.MoveLast();
  EXPECT_EQ(jet::AsText(selection.Get("Name")), "green");
  selection.MoveFirst();
  // Removes the row named none, which is the current record of the selection made earlier.
  db().DeleteAll("Items", Condition::Equals("Group", Value()));
  EXPECT_THROW(selection.Get("Name"), jet::Error) << "the row went after the selection was made";
  // The selection keeps its place although that row is gone, so the move leads to the second row
  // chosen.
  selection.MoveNext();
  EXPECT_EQ(jet::AsText(selection.Get("Name")), "Blue");
  EXPECT_THROW(db().Select("Items", Condition::All(), {"Nothing"}), jet::Error);
  EXPECT_THROW(db().Select("Nothing", Condition::All()), jet::Error);
  jet::Selection empty = db().Select("Items", Condition::Equals("Name", Value("x")));
  EXPECT_THROW(empty.Get("Name"), jet::Error);
  EXPECT_THROW(empty.MoveNext(), jet::Error);
}

TEST_F(Selections, StatementsSetOneColumnOrDeleteRows) {
  // The result is the number of rows changed, here Red and Blue.
  EXPECT_EQ(db().SetColumn("Items", "Flag", Value(std::int64_t{1}),
                           Condition::Equals("Group", Value(std::int64_t{1}))),
            2);
  EXPECT_EQ(db().Select("Items", Condition::Equals("Flag", jet::Bool(true))).Count(), 2)
      << "yes/no is stored as -1";
  // Without a condition the statement applies to the whole table.
  EXPECT_EQ(db().SetColumn("Items", "Note", Value("all")), 4);
  EXPECT_EQ(db().Select("Items", Condition::Equals("Note", Value("all"))).Count(), 4);
  EXPECT_THROW(db().SetColumn("Items", "Item ID", Value(std::int64_t{1})), jet::Error);
  // 70000 does not fit in 16 bits; the value is refused rather than cut down.
  EXPECT_THROW(db().SetColumn("Items", "Small", Value(std::int64_t{70000})), jet::Error);
  EXPECT_EQ(db().DeleteAll("Items", Condition::EqualsNoCase("Name", "GREEN")), 1);
  // One of the four rows went in the line above, so three remain to be deleted.
  EXPECT_EQ(db().DeleteAll("Items"), 3);
  jet::TableCursor items = db().OpenTable("Items");
  EXPECT_EQ(jet::RecordCount(items), 0);
}

TEST(Quoting, HostileNamesAndValuesStayNamesAndValues) {
  jet_test::ScratchDirectory scratch;
  const std::string path = scratch.File("hostile.db");
  // Placed between double quotes as it stands, this name would end the quoted part and run a DROP;
  // each inner quote has to be doubled.
  const std::string table = R"(x"; DROP TABLE "Keep"; --)";
  const std::string column = R"(a"b)";
  // The same names are written by hand here: with doubled quotes where they are identifiers, but
  // unchanged in the INSERT, where they are plain text values.
  jet::Database::CreateFromScript(path, R"sql(
    CREATE TABLE "__Indexes" ("Table Name" TEXT, "Index Name" TEXT, "Column Name" TEXT);
    CREATE TABLE "Keep" ("Text" TEXT);
    CREATE TABLE "x""; DROP TABLE ""Keep""; --" ("a""b" TEXT);
    CREATE INDEX "by a""b" ON "x""; DROP TABLE ""Keep""; --" ("a""b");
    INSERT INTO "__Indexes" VALUES ('x"; DROP TABLE "Keep"; --', 'Odd Index', 'a"b');
  )sql");
  jet::Database db = jet::Database::Open(path);
  const std::string value = "'); DROP TABLE x; --";
  jet::TableCursor cursor = db.OpenTable(table);
  cursor.AddNew();
  cursor.Set(column, value);
  cursor.Update();
  cursor.SetIndex("Odd Index");
  ASSERT_TRUE(cursor.Seek(Value(value)));
  EXPECT_EQ(jet::AsText(cursor.Get(column)), value);
  EXPECT_EQ(db.Select(table, Condition::Equals(column, Value(value))).Count(), 1);
  EXPECT_EQ(db.SetColumn(table, column, Value(value + "\"")), 1);
  // The text must be taken as one column name, which the table does not have; read as SQL it would
  // match all rows.
  EXPECT_THROW(db.Select(table, Condition::Equals(R"(a" OR 1 = 1 --)", Value(""))), jet::Error);
  // The length of 6 keeps the zero byte in the name. Cut at that byte it would read Keep, a table
  // that does exist, so the whole string has to be checked.
  EXPECT_THROW(db.OpenTable(std::string("Keep\0x", 6)), jet::Error);
  // Keep is still listed, so none of the embedded DROP texts was run.
  EXPECT_THAT(db.TableNames(), ElementsAre("Keep", table));
}

}  // namespace

namespace {

// Adds no rows, so the counts below come only from the test itself.
class Transactions : public jet_test::ItemsDatabase {};

TEST_F(Transactions, KeepAllTheirWritesOrNone) {
  jet::TableCursor items = db().OpenTable("Items");
  {
    // Leaving the block without a Commit undoes both the added row and the changed column.
    jet::Transaction undone = db().BeginTransaction();
    AddItem(items, "gone", Value());
    db().SetColumn("Items", "Note", Value("changed"));
    EXPECT_EQ(jet::RecordCount(items), 1);
    // The refused second transaction must not end the first, whose writes are still undone
    // afterwards.
    EXPECT_THROW(db().BeginTransaction(), jet::Error) << "one at a time";
  }
  EXPECT_EQ(jet::RecordCount(items), 0) << "the count went back with the rows";
  {
    jet::Transaction kept = db().BeginTransaction();
    AddItem(items, "one", Value());
    AddItem(items, "two", Value());
    kept.Commit();
    // A transaction can be committed once; after that it has nothing left to commit.
    EXPECT_THROW(kept.Commit(), jet::Error);
  }
  EXPECT_EQ(jet::RecordCount(items), 2);
  // A separate connection sees only what has been committed, so it shows that the rows reached the
  // file.
  jet::Database other = jet::Database::Open(path_);
  EXPECT_EQ(other.Select("Items", Condition::All()).Count(), 2) << "committed to the file";
}

}  // namespace
