// Search group lists, keyword strings, entry commands and browse groups of pages.
#include "authoring/store/groups_keywords.h"

#include "store_rows.h"

namespace {

using store::Table;
using store_test::AddRow;
using store_test::Int;
using store_test::Text;

// Three pages share the groups: cars_ is in browse group 4 and has keywords in groups 7 and 9,
// colours_ has keywords in groups 2 and 7 and belongs to search groups 12 and 3, and bare_ has
// none of these.
class Groups : public store_test::OpenStoreTest {
 protected:
  void SetUp() override {
    OpenStoreTest::SetUp();
    // Stored as 12, 3, 5, so a list in stored order differs from one sorted by ID.
    for (const auto& [id, name] : {std::pair{12, "Twelve"}, {3, "Three"}, {5, "Five"}}) {
      AddRow(Open(), Table::SearchGroups, {{"Group ID", Int(id)}, {"Group Name", Text(name)}});
    }
    // Keyword groups stored out of Group ID order: the keyword string follows Group ID.
    AddRow(Open(), Table::KeywordGroups, {{"Group ID", Int(7)}, {"MVTag", Text("A")}});
    AddRow(Open(), Table::KeywordGroups, {{"Group ID", Int(2)}, {"MVTag", Text("K")}});
    AddRow(Open(), Table::KeywordGroups, {{"Group ID", Int(9)}, {"MVTag", Text("Z")}});
    cars_ = Page(4);
    colours_ = Page(0);
    bare_ = Page(0);
    Keyword(cars_, 7, "cars");
    Keyword(colours_, 2, "red");
    Keyword(colours_, 2, "blue");
    Keyword(colours_, 7, "cars");
    Keyword(cars_, 9, "zebra");
    // Group 5 gets no page, so a page's list must leave it out.
    for (int group : {12, 3}) Member(colours_, group);
  }

  // AddRow's result serves as the new page's Page ID in the lookup rows.
  std::int32_t Page(int browseGroup) {
    return static_cast<std::int32_t>(
        AddRow(Open(), Table::PageInstances, {{"Browse Group ID", Int(browseGroup)}}));
  }
  void Keyword(std::int32_t page, int group, const char* keyword) {
    AddRow(Open(), Table::KeywordLookup,
           {{"Page ID", Int(page)}, {"Group ID", Int(group)}, {"Keyword", Text(keyword)}});
  }
  void Member(std::int32_t page, int group) {
    AddRow(Open(), Table::SearchGroupLookup, {{"Page ID", Int(page)}, {"Group ID", Int(group)}});
  }

  std::int32_t cars_ = 0, colours_ = 0, bare_ = 0;
};

TEST_F(Groups, KeywordStringsJoinTheGroupsThatHaveKeywordsOnThePage) {
  // For colours_, group 2 (K) comes before group 7 (A) although 7 was stored first. Inside a group
  // the keywords keep their stored order, red before blue, and each ends in a semicolon.
  const std::pair<std::int32_t, const char*> cases[] = {
      {colours_, "K:red;blue;|A:cars;"},
      {cars_, "A:cars;|Z:zebra;"},  // nothing in the first group: no "|" in front
      {bare_, ""},
  };
  for (const auto& [page, expected] : cases) {
    EXPECT_EQ(store::KeywordString(Open(), page), expected) << "page " << page;
  }
  // The keyword rows are still there, but without group rows there is no tag to list them under.
  Open().database.DeleteAll("Keyword Groups");
  EXPECT_EQ(store::KeywordString(Open(), colours_), "");
}

TEST_F(Groups, AGroupInUseOnOtherPagesOnly) {
  // Only cars_ has a keyword in group 9: the group counts as in use, yet colours_ gets no Z part.
  EXPECT_TRUE(store::KeywordGroupInUse(Open(), 9));
  EXPECT_EQ(store::KeywordString(Open(), colours_).find("Z:"), std::string::npos);
  // A group that exists but has no keyword on a page is not in use.
  AddRow(Open(), Table::KeywordGroups, {{"Group ID", Int(4)}, {"MVTag", Text("U")}});
  EXPECT_FALSE(store::KeywordGroupInUse(Open(), 4));
}

TEST_F(Groups, KeywordGroupTags) {
  // IDs without a group row, zero and negative ones included, give an empty tag.
  const std::pair<std::int32_t, const char*> cases[] = {
      {2, "K"}, {7, "A"}, {0, ""}, {-2, ""}, {100, ""}};
  for (const auto& [group, tag] : cases) {
    EXPECT_EQ(store::KeywordGroupTag(Open(), group), tag) << "group " << group;
  }
}

TEST_F(Groups, SearchGroupListsFollowTheSearchGroupsTable) {
  const store::NameIdList groups = store::SearchGroupsOfPage(Open(), colours_);
  EXPECT_EQ(groups.count, 2);
  EXPECT_EQ(groups.names, (std::vector<std::string>{"Twelve", "Three"}));
  EXPECT_EQ(store::SearchGroupIdList(Open(), colours_), "12;3;");
  EXPECT_EQ(store::SearchGroupIdList(Open(), bare_), "");
}

TEST_F(Groups, EntryCommandsKeepTheirOrder) {
  for (const char* command : {"X", "Y"}) {
    AddRow(Open(), Table::OnEntryCommands, {{"Page ID", Int(cars_)}, {"Command", Text(command)}});
  }
  AddRow(Open(), Table::OnEntryCommands, {{"Page ID", Int(bare_)}, {"Command", Text("Z")}});
  const store::NameIdList commands = store::EntryCommands(Open(), cars_);
  EXPECT_EQ(commands.names, (std::vector<std::string>{"X", "Y"}));
  // The ids hold the page of each command, so the same ID repeats.
  EXPECT_EQ(commands.ids, (std::vector<std::int32_t>{cars_, cars_}));
  EXPECT_EQ(store::EntryCommands(Open(), colours_).count, 0);
}

TEST_F(Groups, BrowseGroupsOfPages) {
  EXPECT_EQ(store::PageBrowseGroup(Open(), cars_), 4);
  // The lookup leaves the shared cursor on the page it found.
  EXPECT_EQ(jet::AsLong(Open().Cursor(Table::PageInstances).Get("Page ID")), cars_);
  EXPECT_EQ(store::PageBrowseGroup(Open(), colours_), 0);
  // A missing page gives 0, just like a page without a browse group.
  EXPECT_EQ(store::PageBrowseGroup(Open(), 999), 0);
}

}  // namespace
