// What a table cursor's position is after each operation.
#include <sqlite3.h>

#include <limits>

#include "jet_fixture.h"

namespace {

using jet::Value;
using jet_test::AddItem;
using jet_test::ItemsDatabase;
using ::testing::ElementsAre;

// Checks where a table cursor stands after it opens, walks, seeks, edits, adds, or meets changes
// made elsewhere. The fixture adds five rows to Items through one cursor and keeps their counters,
// and each test then opens its own cursors on that database. A test places the cursor by a move, a
// Seek or a bookmark, performs the operation, and reads the name or the bookmark back to tell
// which record is current. Failing calls are tested too, because several of them must leave the
// position or the table unchanged.
class Cursor : public ItemsDatabase {
 protected:
  // Rows in row id order: (b,2) (a,null) (d,2) (c,1) (B2,null)
  void SetUp() override {
    // The base must run first: it creates the file and fills the optional that db() dereferences.
    ItemsDatabase::SetUp();
    jet::TableCursor items = db().OpenTable("Items");
    // Elements of a braced list are evaluated left to right, so the rows are added in the order
    // written and their counters ascend.
    ids_ = {AddItem(items, "b", Value(std::int64_t{2})), AddItem(items, "a", Value()),
            AddItem(items, "d", Value(std::int64_t{2})),
            AddItem(items, "c", Value(std::int64_t{1})), AddItem(items, "B2", Value())};
  }
  // Counters in order of adding: ids_[0] is b, ids_[3] is c and ids_[4] is B2.
  std::vector<std::int64_t> ids_;
};

TEST_F(Cursor, OpensOnTheFirstRecordOrOnNoneWhenEmpty) {
  jet::TableCursor items = db().OpenTable("Items");
  ASSERT_FALSE(items.Eof());
  EXPECT_EQ(jet::AsText(items.Get("Name")), "b");
  jet::TableCursor plain = db().OpenTable("Plain");
  EXPECT_TRUE(plain.Eof());
  // With no current record both reading and moving on throw, so a walk has to test Eof before each
  // of them.
  EXPECT_THROW(plain.Get("Text"), jet::Error);
  EXPECT_THROW(plain.MoveNext(), jet::Error);
}

TEST_F(Cursor, WalksInTheOrderOfTheSelectedIndex) {
  struct Case {
    const char* index;
    std::vector<std::string> names;
  };
  // Traced for Group: the keys are null for a and B2, 1 for c, and 2 for b and d. Equal keys
  // follow row id, so a (row 2) precedes B2 (row 5) and b (row 1) precedes d (row 3).
  const Case cases[] = {
      {nullptr, {"b", "a", "d", "c", "B2"}},  // stored order
      {"PrimaryKey", {"b", "a", "d", "c", "B2"}},
      {"Name", {"a", "b", "B2", "c", "d"}},   // letter case ignored, ties by row
      {"Group", {"a", "B2", "c", "b", "d"}},  // null keys first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index ? c.index : "(none)");
    jet::TableCursor items = db().OpenTable("Items");
    if (c.index) {
      // After this call a record is current again only through a move or a Seek; WalkNames starts
      // with MoveFirst for that reason.
      items.SetIndex(c.index);
      EXPECT_TRUE(items.Eof()) << "selecting an index loses the position";
    }
    EXPECT_EQ(WalkNames(items), c.names);
    // WalkNames has run off the end, so this also shows that MoveLast works from Eof.
    items.MoveLast();
    EXPECT_EQ(jet::AsText(items.Get("Name")), c.names.back());
  }
}

TEST_F(Cursor, SeekFindsTheFirstEqualKeyOrLeavesNoCurrentRecord) {
  jet::TableCursor items = db().OpenTable("Items");
  EXPECT_THROW(items.Seek(Value(std::int64_t{2})), jet::Error) << "no index selected";
  items.SetIndex("Group");
  // Both b and d have group 2; the one with the lower row id has to be found, and MoveNext then
  // reaches the other.
  EXPECT_TRUE(items.Seek(Value(std::int64_t{2})));
  EXPECT_FALSE(items.NoMatch());
  EXPECT_EQ(items.GetBookmark(), ids_[0]);
  items.MoveNext();
  EXPECT_EQ(jet::AsText(items.Get("Name")), "d");

  // A key that is absent does not settle on a neighbour: the earlier position is given up as well.
  EXPECT_FALSE(items.Seek(Value(std::int64_t{7})));
  EXPECT_TRUE(items.NoMatch());
  EXPECT_TRUE(items.Eof());

  items.SetIndex("Name");
  EXPECT_TRUE(items.Seek(Value("b2")));  // the name index ignores letter case
  EXPECT_EQ(items.GetBookmark(), ids_[4]);
  items.SetIndex("PrimaryKey");
  EXPECT_TRUE(items.Seek(Value(ids_[3])));
  EXPECT_EQ(jet::AsText(items.Get("Name")), "c");
}

TEST_F(Cursor, WalkSurvivesEditsAddsDeletesAndLookupsMadeDuringIt) {
  jet::TableCursor walk = db().OpenTable("Items");
  jet::TableCursor other = db().OpenTable("Items");
  walk.SetIndex("Name");
  other.SetIndex("Name");
  std::vector<std::string> seen;
  // Names in index order are a, b, B2, c, d. While a is current, b is deleted and bb and 0 are
  // added, so the rest of the walk is B2, bb, c, d. That works only if MoveNext looks for the next
  // record at the time of the call; one read ahead would still be b.
  for (walk.MoveFirst(); !walk.Eof(); walk.MoveNext()) {
    const std::string name = jet::AsText(walk.Get("Name"));
    seen.push_back(name);
    if (name == "a") {
      walk.Edit();  // an edit of the walked record
      walk.Set("Note", "edited");
      walk.Update();
      // A second cursor does the lookup and the adds, so the walking cursor must keep its own
      // place while sharing the connection.
      ASSERT_TRUE(other.Seek(Value("d")));  // a lookup elsewhere in the same table
      AddItem(other, "bb", Value());        // an add after the current place: met later
      AddItem(other, "0", Value());         // an add before it: not met
      db().DeleteAll("Items", jet::Condition::Equals("Name", Value("b")));  // the next record
    }
    if (name == "bb") {
      ASSERT_TRUE(walk.Seek(Value("bb")));  // a lookup of the same record keeps the place
    }
  }
  EXPECT_THAT(seen, ElementsAre("a", "B2", "bb", "c", "d"));
}

TEST_F(Cursor, AddNewAndUpdateStayPutAndLastModifiedNamesTheNewRecord) {
  jet::TableCursor items = db().OpenTable("Items");
  items.SetIndex("Name");
  ASSERT_TRUE(items.Seek(Value("c")));
  // AddNew opens a pending record but leaves c current. Until Update, Get reads the pending
  // values; afterwards it reads c again.
  items.AddNew();
  items.Set("Name", "e");
  EXPECT_EQ(jet::AsText(items.Get("Name")), "e") << "the pending record is read back";
  EXPECT_TRUE(jet::IsNull(items.Get("Item ID"))) << "counters are assigned by Update";
  items.Update();
  EXPECT_EQ(jet::AsText(items.Get("Name")), "c");
  const jet::Bookmark added = items.LastModified();
  // The fixture's rows are the only ones ever added, so the next counter is one above the last.
  EXPECT_EQ(added, ids_.back() + 1);
  items.SetBookmark(added);
  EXPECT_EQ(jet::AsText(items.Get("Name")), "e");
  // Item ID is an integer primary key, which SQLite uses as the row id, so the bookmark and the
  // counter are the same number.
  EXPECT_EQ(jet::AsInteger(items.Get("Item ID")), added);
  EXPECT_EQ(jet::AsInteger(items.Get("Flag")), 0) << "the column default was stored";
}

TEST_F(Cursor, EditAndUpdateStayOnTheEditedRecordUnderItsNewKey) {
  jet::TableCursor items = db().OpenTable("Items");
  items.SetIndex("Name");
  ASSERT_TRUE(items.Seek(Value("b")));
  items.Edit();
  // This changes the key of the selected index, so the record moves from second place to last.
  items.Set("Name", "zz");
  items.Update();
  EXPECT_EQ(jet::AsText(items.Get("Name")), "zz");
  EXPECT_EQ(items.LastModified(), ids_[0]);
  // The move has to start from the new key; from the old key b it would land on B2 instead of the
  // end.
  items.MoveNext();
  EXPECT_TRUE(items.Eof()) << "zz is now the last name";
}

TEST_F(Cursor, CancelUpdateAndMovesDropThePendingChange) {
  jet::TableCursor items = db().OpenTable("Items");
  // No index is selected, so the cursor opened on b, the first stored row.
  items.Edit();
  items.Set("Name", "x");
  items.CancelUpdate();
  EXPECT_EQ(jet::AsText(items.Get("Name")), "b");
  EXPECT_THROW(items.Update(), jet::Error);
  items.AddNew();
  items.Set("Name", "y");
  // A move discards the pending record just as CancelUpdate does, so the Update after it has
  // nothing to store.
  items.MoveFirst();
  EXPECT_THROW(items.Update(), jet::Error);
  EXPECT_EQ(items.RowCount(), 5);
}

TEST_F(Cursor, ACurrentRecordDeletedElsewhereStillLeadsToTheNext) {
  jet::TableCursor items = db().OpenTable("Items");
  items.SetIndex("Group");
  ASSERT_TRUE(items.Seek(Value(std::int64_t{1})));  // c
  db().DeleteAll("Items", jet::Condition::Equals("Name", Value("c")));
  EXPECT_THROW(items.Get("Name"), jet::Error);
  EXPECT_THROW(items.Edit(), jet::Error);
  // The cursor still holds the place of the deleted record, group 1, and goes on from there to the
  // first record of group 2, which is b.
  items.MoveNext();
  EXPECT_EQ(jet::AsText(items.Get("Name")), "b");
}

TEST_F(Cursor, BookmarksReturnToTheSameRecord) {
  jet::TableCursor items = db().OpenTable("Items");
  items.SetIndex("Name");
  ASSERT_TRUE(items.Seek(Value("c")));
  const jet::Bookmark mark = items.GetBookmark();
  items.MoveFirst();
  items.SetBookmark(mark);
  EXPECT_EQ(jet::AsText(items.Get("Name")), "c");
  items.MoveNext();
  EXPECT_EQ(jet::AsText(items.Get("Name")), "d") << "the walk goes on from the bookmark";
  EXPECT_THROW(items.SetBookmark(9999), jet::Error);
  EXPECT_EQ(jet::AsText(items.Get("Name")), "d") << "a bad bookmark leaves the position";
  // A Seek that fails leaves no current record, so there is nothing to take a bookmark of.
  items.Seek(Value("nobody"));
  EXPECT_THROW(items.GetBookmark(), jet::Error);
}

TEST_F(Cursor, RecordCountLeavesThePositionAsItWas) {
  jet::TableCursor plain = db().OpenTable("Plain");
  EXPECT_EQ(jet::RecordCount(plain), 0);
  EXPECT_TRUE(plain.Eof());

  jet::TableCursor items = db().OpenTable("Items");
  items.SetIndex("Name");
  ASSERT_TRUE(items.Seek(Value("c")));
  EXPECT_EQ(jet::RecordCount(items), 5);
  EXPECT_EQ(jet::AsText(items.Get("Name")), "c");
  items.Seek(Value("nobody"));
  // Counting must not need a current record, nor create one.
  EXPECT_EQ(jet::RecordCount(items), 5);
  EXPECT_TRUE(items.Eof());

  AddItem(items, "f", Value());
  db().DeleteAll("Items", jet::Condition::Equals("Group", Value(std::int64_t{2})));
  // Five rows and f make six; deleting b and d, the two of group 2, leaves four. The count has to
  // follow changes made both through the cursor and by a statement.
  EXPECT_EQ(jet::RecordCount(items), 4);
}

TEST_F(Cursor, RefusesWhatItCannotDo) {
  jet::TableCursor items = db().OpenTable("Items");
  EXPECT_THROW(db().OpenTable("Nothing"), jet::Error);
  EXPECT_THROW(items.SetIndex("Nothing"), jet::Error);
  EXPECT_THROW(items.Get("Nothing"), jet::Error);
  EXPECT_THROW(items.Set("Name", "x"), jet::Error) << "no AddNew or Edit";
  EXPECT_THROW(items.Update(), jet::Error);
  EXPECT_THROW(items.LastModified(), jet::Error) << "nothing changed yet";
  items.AddNew();
  EXPECT_THROW(items.Set("Item ID", Value(std::int64_t{77})), jet::Error) << "a counter";
  EXPECT_THROW(items.Set("Nothing", "x"), jet::Error);
  items.SetIndex("Name");
  // No row has this name, so the failed Seek takes the position away before Edit is tried.
  items.Seek(Value("nobody"));
  EXPECT_THROW(items.Edit(), jet::Error) << "no current record";
}

TEST_F(Cursor, ACounterPastThirtyTwoBitsAddsNothing) {
  // SQLite keeps the last counter used in sqlite_sequence. 2147483647 is the largest signed 32-bit
  // number, so the next row would get 2147483648.
  ASSERT_EQ(sqlite3_exec(db().handle(),
                         "UPDATE sqlite_sequence SET seq = 2147483647 WHERE name = 'Items'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  jet::TableCursor items = db().OpenTable("Items");
  items.AddNew();
  items.Set("Name", "overflow");
  EXPECT_THROW(items.Update(), jet::Error);
  // The refused row must leave neither the count nor the table changed, and the connection must be
  // outside a transaction again.
  EXPECT_EQ(items.RowCount(), 5);
  EXPECT_TRUE(db().Select("Items", jet::Condition::Equals("Name", Value("overflow"))).Empty());
  EXPECT_EQ(sqlite3_get_autocommit(db().handle()), 1) << "no transaction left open";
}

}  // namespace
