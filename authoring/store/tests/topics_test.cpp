// Adding topics under the uniqueness rules, and where topics are placed.
#include "authoring/store/topics.h"

#include "authoring/store/pages_panes_templates.h"
#include "store_rows.h"

namespace {

using store::Table;
using store_test::AddRow;
using store_test::CountRows;
using store_test::Int;
using store_test::Text;

// Each test starts from an open project with one page whose context string is "Welcome" and one
// topic, Intro, beside the placeholder topic the empty project database brings. The tests count
// and collide against exactly these rows.
class Topics : public store_test::OpenStoreTest {
 protected:
  void SetUp() override {
    OpenStoreTest::SetUp();
    AddRow(Open(), Table::PageInstances, {{"Context String", Text("Welcome")}});
    // AddTopic returns a negative code when it refuses, so intro_ is a usable Topic ID only
    // because neither "Intro" nor "intro" is taken yet.
    intro_ = store::AddTopic(Open(), "Intro", "intro", true, "Hello", 2);
  }
  std::int32_t intro_ = 0;
};

TEST_F(Topics, AddTopicWritesTheTopicAndStaysOnIt) {
  ASSERT_GT(intro_, 1) << "the template's own topic comes first";
  // No seek comes before the reads below: they pass only if AddTopic left the project's shared
  // cursor on the new record.
  jet::TableCursor& topics = Open().Cursor(Table::Topics);
  EXPECT_EQ(jet::AsLong(topics.Get("Topic ID")), intro_);
  EXPECT_EQ(jet::AsText(topics.Get("Topic Name")), "Intro");
  EXPECT_EQ(jet::AsText(topics.Get("Context String")), "intro");
  EXPECT_EQ(jet::AsInteger(topics.Get("Type")), 1);
  // A yes/no column reads back as -1 for true, not 1.
  EXPECT_EQ(jet::AsInteger(topics.Get("Searchable")), -1);
  EXPECT_EQ(jet::AsText(topics.Get("Text")), "Hello");
  EXPECT_EQ(jet::AsInteger(topics.Get("NSR Position")), 2);
}

TEST_F(Topics, AddTopicRefusesUsedContextStringsBeforeUsedNames) {
  struct Case {
    const char* name;
    const char* contextString;
    std::int32_t result;
  };
  // The third row fixes the order of the two checks: with the name looked up first it would give
  // kTopicNameInUse instead.
  const Case cases[] = {
      {"Other", "WELCOME", store::kContextStringInUse},  // a page's, in other letter case
      {"Other", "Intro", store::kContextStringInUse},    // a topic's
      {"Intro", "intro", store::kContextStringInUse},    // both used: the context string counts
      {"INTRO", "fresh", store::kTopicNameInUse},        // names are files: case does not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.contextString);
    EXPECT_EQ(store::AddTopic(Open(), c.name, c.contextString, false, "", 0), c.result);
  }
  // The two rows are the placeholder and Intro.
  EXPECT_EQ(CountRows(Open(), Table::Topics), 2) << "a refusal writes nothing";
  EXPECT_FALSE(store::ContextStringIsFree(Open(), "welcome"));
  EXPECT_TRUE(store::ContextStringIsFree(Open(), "fresh"));
}

// Looking a name up switches the shared cursor to the "Topic Name" index. If that index stayed
// selected, the integer seek below would be matched against names. Both outcomes, found and not
// found, run before the seek.
TEST_F(Topics, AfterTheNameLookupTheTopicsCursorSeeksByTopicIdAgain) {
  EXPECT_FALSE(store::TopicNameIsFree(Open(), "intro"));
  EXPECT_TRUE(store::TopicNameIsFree(Open(), "Other"));
  jet::TableCursor& topics = Open().Cursor(Table::Topics);
  ASSERT_TRUE(topics.Seek(Int(intro_)));
  EXPECT_EQ(jet::AsText(topics.Get("Topic Name")), "Intro");
}

TEST_F(Topics, AMissingTopicIsReportedAndNotSearchable) {
  EXPECT_TRUE(store::TopicIsSearchable(Open(), intro_));
  // Checked between the two calls, so the single message counted later must come from the missing
  // topic.
  EXPECT_TRUE(messages_.shown().empty());
  EXPECT_FALSE(store::TopicIsSearchable(Open(), 999));
  ASSERT_EQ(messages_.shown().size(), 1u);
  EXPECT_EQ(messages_.shown()[0].text, "Topic Association Error");
  EXPECT_EQ(messages_.shown()[0].caption, "Error");
}

TEST_F(Topics, ATopicShownOnTwoPagesCountsAsPlacedOnTheFirstPanesPage) {
  const std::int32_t templateId = store::AddTemplate(
      Open(), {"T", "", "", true, {{"", 1, "Main", true, 1}, {"", 1, "Side", false, 2}}});
  jet::Selection templatePanes = Open().database.Select(
      "Template Panes", jet::Condition::Equals("Template ID", Int(templateId)));
  // Relies on the selection returning the panes in the order the template listed them: Main, the
  // master pane, then Side.
  const std::int64_t mainInfo = jet::AsInteger(templatePanes.Get("Pane Info ID"));
  templatePanes.MoveNext();
  const std::int64_t sideInfo = jet::AsInteger(templatePanes.Get("Pane Info ID"));
  const auto page = [&](const char* title) {
    return static_cast<std::int32_t>(AddRow(
        Open(), Table::PageInstances, {{"Title", Text(title)}, {"Template ID", Int(templateId)}}));
  };
  // The page titled "Second" is added first, so the expected lists below, Second then First,
  // follow the rows and not the titles' alphabetical order.
  const std::int32_t second = page("Second");
  const std::int32_t first = page("First");
  // The pane on "Second" was added first, and it is not a master pane.
  AddRow(Open(), Table::Panes,
         {{"Page ID", Int(second)}, {"Pane Info ID", Int(sideInfo)}, {"Topic ID", Int(intro_)}});
  AddRow(Open(), Table::Panes,
         {{"Page ID", Int(first)}, {"Pane Info ID", Int(mainInfo)}, {"Topic ID", Int(intro_)}});

  const store::NameIdList pages = store::PagesShowingTopic(Open(), intro_);
  EXPECT_EQ(pages.count, 2);
  EXPECT_EQ(pages.names, (std::vector<std::string>{"Second", "First"}));
  EXPECT_EQ(pages.ids, (std::vector<std::int32_t>{second, first}));
  EXPECT_FALSE(store::TopicIsUnplaced(Open(), intro_));
  EXPECT_EQ(store::PageOfTopic(Open(), intro_), second);
  EXPECT_FALSE(store::TopicInMasterPane(Open(), intro_));

  // With the earlier pane gone, the one on "First" becomes the topic's first pane. It uses Main,
  // so the answer turns true although the topic's own record was not touched.
  Open().database.DeleteAll("Panes", jet::Condition::Equals("Page ID", Int(second)));
  EXPECT_TRUE(store::TopicInMasterPane(Open(), intro_));
}

// The fixture adds no pane, so Intro is unplaced until a test places it.
TEST_F(Topics, AnUnplacedTopicIsOnNoPage) {
  EXPECT_EQ(store::PagesShowingTopic(Open(), intro_).count, 0);
  EXPECT_TRUE(store::TopicIsUnplaced(Open(), intro_));
  EXPECT_EQ(store::PageOfTopic(Open(), intro_), 0);
  EXPECT_FALSE(store::TopicInMasterPane(Open(), intro_));
}

}  // namespace
