// Templates added from definitions, and the lookups of pages, panes and templates.
#include "authoring/store/pages_panes_templates.h"

#include "store_rows.h"

namespace {

using store::Table;
using store_test::AddRow;
using store_test::CountRows;
using store_test::Int;
using store_test::Text;

class Templates : public store_test::OpenStoreTest {};

TEST_F(Templates, AddTemplateWritesTheTemplateAndEachPaneInOrder) {
  store::TemplateDefinition definition{"Heading Over Body", "layout2.bmp", "2;%1", true, {}};
  // One master pane and one plain pane. The negative project wide ID and the empty bitmap must
  // come back unchanged.
  definition.Panes = {{"body.bmp", 1, "Body", true, 301}, {"", 2, "Heading", false, -7}};
  // The result is the new Template ID, which each pane row must repeat.
  const std::int32_t id = store::AddTemplate(Open(), definition);

  jet::TableCursor templates = Open().database.OpenTable("Templates");
  ASSERT_EQ(jet::RecordCount(templates), 1);
  EXPECT_EQ(jet::AsLong(templates.Get("Template ID")), id);
  EXPECT_EQ(jet::AsText(templates.Get("Name")), "Heading Over Body");
  EXPECT_EQ(jet::AsText(templates.Get("Bitmap")), "layout2.bmp");
  EXPECT_EQ(jet::AsText(templates.Get("Tag")), "2;%1");
  // Panes holds the number of panes, taken from the definition's list.
  EXPECT_EQ(jet::AsInteger(templates.Get("Panes")), 2);
  EXPECT_EQ(jet::AsInteger(templates.Get("Has Master Pane")), -1);

  jet::TableCursor panes = Open().database.OpenTable("Template Panes");
  // In the order of the definition: name, bitmap, type, master flag as stored (-1 or 0) and
  // project wide ID. The cursor is stepped along with this list, so a swapped pair of rows fails.
  const std::tuple<const char*, const char*, int, int, int> expected[] = {
      {"Body", "body.bmp", 1, -1, 301}, {"Heading", "", 2, 0, -7}};
  for (const auto& [name, bitmap, type, master, projectWideId] : expected) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(panes.Eof());
    EXPECT_EQ(jet::AsLong(panes.Get("Template ID")), id);
    EXPECT_EQ(jet::AsText(panes.Get("Default Name")), name);
    EXPECT_EQ(jet::AsText(panes.Get("Bitmap")), bitmap);
    EXPECT_EQ(jet::AsInteger(panes.Get("Type")), type);
    EXPECT_EQ(jet::AsInteger(panes.Get("Is Master")), master);
    EXPECT_EQ(jet::AsInteger(panes.Get("Project Wide ID")), projectWideId);
    EXPECT_TRUE(jet::IsNull(panes.Get("NSRColor"))) << "initialisation sets the colours";
    panes.MoveNext();
  }
  // Nothing may follow the two panes.
  EXPECT_TRUE(panes.Eof());
}

TEST_F(Templates, ATemplateWithoutPanesAddsNoTemplatePane) {
  const std::int32_t first = store::AddTemplate(Open(), {"Empty", "", "0;", false, {}});
  const std::int32_t second = store::AddTemplate(Open(), {"Also Empty", "", "0;", false, {}});
  // Later templates get higher IDs, even when they have no panes.
  EXPECT_LT(first, second);
  EXPECT_EQ(CountRows(Open(), Table::Templates), 2);
  EXPECT_EQ(CountRows(Open(), Table::TemplatePanes), 0);
  jet::TableCursor templates = Open().database.OpenTable("Templates");
  EXPECT_EQ(jet::AsInteger(templates.Get("Panes")), 0);
}

// Two templates (one with a master pane), pages on them, and panes of both types.
class PageLookups : public store_test::OpenStoreTest {
 protected:
  // Templates come first, because pages refer to their IDs and panes refer to the IDs of their
  // template panes. Some references lead nowhere on purpose: orphan_ names template 99, and
  // danglingPane_ names template pane 77.
  void SetUp() override {
    OpenStoreTest::SetUp();
    masterTemplate_ = store::AddTemplate(
        Open(), {"Two", "", "1;%1", true, {{"", 1, "Main", true, 1}, {"", 2, "Side", false, 2}}});
    plainTemplate_ = store::AddTemplate(Open(), {"None", "", "", false, {{"", 1, "A", false, 3}}});
    // AddTemplate returns only the template's ID, so the pane IDs are read back. The panes were
    // written in order, so the first row is Main and the second Side.
    jet::Selection panes = Open().database.Select(
        "Template Panes", jet::Condition::Equals("Template ID", Int(masterTemplate_)));
    mainPaneInfo_ = jet::AsLong(panes.Get("Pane Info ID"));
    panes.MoveNext();
    sidePaneInfo_ = jet::AsLong(panes.Get("Pane Info ID"));
    first_ = Page("first", "First Page", masterTemplate_, false);
    home_ = Page("home", "Home Page", plainTemplate_, true);
    // A second page marked as home, to show which one wins.
    secondHome_ = Page("home2", "Second Home", masterTemplate_, true);
    orphan_ = Page("orphan", "Orphan", 99, false);
    masterPane_ = Pane(first_, mainPaneInfo_, 1, store::kTopicPane);
    dummyPane_ = Pane(first_, sidePaneInfo_, 2, store::kDummyTopicPane);
    danglingPane_ = Pane(first_, 77, 3, store::kTopicPane);
  }

  // Returns the ID of the new page, which the panes and the tests then use.
  std::int32_t Page(const char* context, const char* title, std::int32_t templateId, bool home) {
    return static_cast<std::int32_t>(AddRow(Open(), Table::PageInstances,
                                            {{"Context String", Text(context)},
                                             {"Title", Text(title)},
                                             {"Template ID", Int(templateId)},
                                             {"Is Home Page", jet::Bool(home)}}));
  }
  // The index is the pane's place on the page. The type decides whether it is a dummy topic pane,
  // whatever its template pane says.
  std::int32_t Pane(std::int32_t page, std::int32_t paneInfo, int index, int type) {
    return static_cast<std::int32_t>(AddRow(Open(), Table::Panes,
                                            {{"Page ID", Int(page)},
                                             {"Pane Info ID", Int(paneInfo)},
                                             {"Page Index", Int(index)},
                                             {"Pane Type", Int(type)}}));
  }

  std::int32_t masterTemplate_ = 0, plainTemplate_ = 0, mainPaneInfo_ = 0, sidePaneInfo_ = 0;
  std::int32_t first_ = 0, home_ = 0, secondHome_ = 0, orphan_ = 0;
  std::int32_t masterPane_ = 0, dummyPane_ = 0, danglingPane_ = 0;
};

TEST_F(PageLookups, TextsOfPagesAndTemplatesAreEmptyForMissingRecords) {
  // Each lookup is tried with a record that exists and with 999, which does not: a missing record
  // gives an empty text and no error.
  EXPECT_EQ(store::PageTitle(Open(), first_), "First Page");
  EXPECT_EQ(store::PageTitle(Open(), 999), "");
  EXPECT_EQ(store::PageContextString(Open(), home_), "home");
  EXPECT_EQ(store::PageContextString(Open(), 999), "");
  EXPECT_EQ(store::TemplateTag(Open(), masterTemplate_), "1;%1");
  EXPECT_EQ(store::TemplateTag(Open(), 999), "");
}

TEST_F(PageLookups, TheHomePageIsTheFirstMarkedOne) {
  // Both home_ and secondHome_ are marked, and home_ was added first.
  EXPECT_EQ(store::HomePageId(Open()), home_);
  // Clears the mark on all pages; without a home page the result is 0.
  Open().database.SetColumn("Page Instances", "Is Home Page", jet::Bool(false));
  EXPECT_EQ(store::HomePageId(Open()), 0);
}

TEST_F(PageLookups, MasterPanesOfPagesAndPanes) {
  // Leaves home_ pointing at a template that is gone. orphan_ never had one, so the two ways of
  // losing a template are both covered.
  Open().database.DeleteAll("Templates",
                            jet::Condition::Equals("Template ID", Int(plainTemplate_)));
  const std::pair<std::int32_t, bool> pages[] = {{first_, true},
                                                 {home_, false} /* its template was deleted */,
                                                 {orphan_, false},
                                                 {999, false}};
  for (const auto& [page, expected] : pages) {
    EXPECT_EQ(store::PageHasMasterPane(Open(), page), expected) << "page " << page;
  }
  // Pane ID, then whether it is a master pane, then whether it is a dummy topic pane. The master
  // flag comes from the template pane, the dummy flag from the pane's own type, so dummyPane_,
  // built on Side, is a dummy and no master.
  const std::tuple<std::int32_t, bool, bool> panes[] = {
      {masterPane_, true, false},
      {dummyPane_, false, true},
      {danglingPane_, false, false},  // its template pane does not exist
      {999, false, false},
  };
  for (const auto& [pane, master, dummy] : panes) {
    EXPECT_EQ(store::PaneIsMaster(Open(), pane), master) << "pane " << pane;
    EXPECT_EQ(store::PaneIsDummyTopicPane(Open(), pane), dummy) << "pane " << pane;
  }
}

// The lookups may use the same shared cursor as the walk. Asking for the record the walk stands on
// has to end on that record, or MoveNext would skip pages or visit them twice. Lookups of other
// pages are not covered.
TEST_F(PageLookups, ALookupOfTheWalkedRecordLeavesTheWalkWhereItWas) {
  jet::TableCursor& pages = Open().Cursor(Table::PageInstances);
  // Walks by Page ID, which here is also the order in which the pages were added.
  pages.SetIndex("PrimaryKey");
  std::vector<std::int32_t> walked;
  for (pages.MoveFirst(); !pages.Eof(); pages.MoveNext()) {
    const std::int32_t page = jet::AsLong(pages.Get("Page ID"));
    walked.push_back(page);
    store::PageTitle(Open(), page);
    store::PageHasMasterPane(Open(), page);
    EXPECT_EQ(jet::AsLong(pages.Get("Page ID")), page);
  }
  // Each page exactly once, the one without a template included.
  EXPECT_EQ(walked, (std::vector<std::int32_t>{first_, home_, secondHome_, orphan_}));
}

}  // namespace
