// Opening a project: the progress it shows, the lists it loads and how a failure ends.
#include <sqlite3.h>

#include "authoring/store/topics.h"
#include "platform/desktop/feedback.h"
#include "platform/desktop/messages.h"
#include "platform/desktop/progress.h"
#include "store_fixture.h"

namespace {

using jet::Value;
using store::OpenProjectResult;
using store::Table;
using store_test::StoreTest;
using ::testing::ElementsAre;

// Keeps a copy of each state the process-wide progress passes through, in order, so a test can
// look back at the whole run and not just at how it ended.
class ProgressRecorder : public desktop::ProgressObserver {
 public:
  void Changed(const desktop::ProgressState& state) override { states.push_back(state); }

  // The action texts in the order they were first shown (empty texts left out).
  std::vector<std::string> Texts() const {
    // Repeats in a row are merged, even across an empty text: A, A, empty, A, B gives A, B. A text
    // that comes back after a different one is listed again.
    std::vector<std::string> texts;
    for (const auto& state : states) {
      if (!state.actionText.empty() && (texts.empty() || texts.back() != state.actionText)) {
        texts.push_back(state.actionText);
      }
    }
    return texts;
  }
  // Indexes of the states where the bar was restarted at 0 with a new maximum.
  std::vector<std::size_t> Restarts() const {
    std::vector<std::size_t> restarts;
    for (std::size_t i = 0; i < states.size(); ++i) {
      // All three conditions are needed: the bar also stands at 0 while a text is shown, and those
      // states are not restarts.
      if (states[i].visible && states[i].value == 0 && states[i].actionText.empty()) {
        restarts.push_back(i);
      }
    }
    return restarts;
  }

  std::vector<desktop::ProgressState> states;
};

// What the store asked and showed, every message answered with its first button.
class RecordingFeedback : public desktop::Feedback {
 public:
  desktop::Answer Ask(const desktop::Message& message) override {
    asked.push_back(message.text);
    // Needs a message with at least one button, since front of an empty list is undefined.
    return desktop::AnswersOf(message.buttons).front();
  }
  void ShowProgress(int maximum) override { ++progressCalls; }
  void SetProgressText(const std::string& text) override { texts.push_back(text); }
  void StepProgress(int n) override { ++progressCalls; }
  void CloseProgress() override { ++progressCalls; }

  std::vector<std::string> asked;
  std::vector<std::string> texts;
  int progressCalls = 0;
};

// Writes straight into a database, for rows that must be in the file before the project is opened.
void AddRow(jet::Database& db, const std::string& table,
            const std::vector<std::pair<std::string, Value>>& values) {
  jet::TableCursor cursor = db.OpenTable(table);
  cursor.AddNew();
  for (const auto& [column, value] : values) cursor.Set(column, value);
  cursor.Update();
}

Value Id(std::int64_t id) { return Value(id); }

class OpenProject : public StoreTest {
 protected:
  // Reports through the process-wide feedback, which the recorder and the scripted messages listen
  // to.
  OpenProjectResult Open() {
    return store::OpenProject(project_, stem_, desktop::ProcessFeedback());
  }

  store::Project project_;
  desktop::ScriptedMessages messages_;
};

TEST_F(OpenProject, AnEmptyProjectOpensAllTablesThenLoadsWithAMaximumOfOne) {
  CreateProject();
  ProgressRecorder progress;
  // Observes only while in scope, so the recorder has to be declared before it and outlive it.
  desktop::ScopedProgressObserver observing(&progress);
  ASSERT_EQ(Open(), OpenProjectResult::Opened);

  EXPECT_THAT(progress.Texts(),
              ElementsAre("Initializing Project Database", "Loading Browse Groups",
                          "Loading Search Groups", "Loading Keyword Groups", "Loading Pages",
                          "Loading Table of Contents", "Loading Media Elements"));
  // The bar runs twice: once with a maximum of 20 while the tables are opened, then again for
  // loading the lists.
  const auto restarts = progress.Restarts();
  ASSERT_EQ(restarts.size(), 2u);
  EXPECT_EQ(progress.states[restarts[0]].maximum, 20);
  // The last state of the first run. One step for each of the 18 tables leaves the bar at 18 of
  // 20; it is never filled up.
  const desktop::ProgressState& beforeLoading = progress.states[restarts[1] - 1];
  EXPECT_EQ(beforeLoading.value, 18);
  EXPECT_EQ(beforeLoading.maximum, 20);
  // The second maximum is the number of rows to load, but at least 1, even when there are none.
  EXPECT_EQ(progress.states[restarts[1]].maximum, 1);
  EXPECT_TRUE(desktop::CurrentProgress().visible) << "the caller closes the progress window";
  EXPECT_TRUE(messages_.shown().empty());

  ASSERT_TRUE(project_.IsOpen());
  store::OpenProjectState& open = project_.Open();
  ASSERT_EQ(open.cursors.size(), store::kTableCount);
  for (Table table : store::AllTables()) {
    EXPECT_EQ(open.Cursor(table).table(), store::TableName(table));
  }
  for (const store::NameIdList* list :
       {&open.browseGroups, &open.searchGroups, &open.keywordGroups, &open.pages, &open.media}) {
    EXPECT_EQ(list->count, 0);
    EXPECT_TRUE(list->names.empty());
  }
  EXPECT_EQ(open.contents.count, 0);
  // A successful open leaves the window showing, and progress is shared by the whole process, so
  // the test has to close it.
  desktop::CloseProgress();
}

TEST_F(OpenProject, ListsFollowTheTableWalkAndTheBarCountsTheLoadedRows) {
  CreateProject();
  {
    // The block closes this connection before the project is opened.
    jet::Database db = jet::Database::Open(ProjectPath());
    // Stored with the higher ID first, so stored order (5, 2) and key order (2, 5) can be told
    // apart.
    AddRow(db, "Browse Groups", {{"Group ID", Id(5)}, {"Group Name", Value("Tour")}});
    AddRow(db, "Browse Groups", {{"Group ID", Id(2)}, {"Group Name", Value("Basics")}});
    AddRow(db, "Search Groups", {{"Group ID", Id(3)}, {"Group Name", Value("Everything")}});
    AddRow(db, "Keyword Groups", {{"Group ID", Id(1)}, {"Group Name", Value("Main")}});
    AddRow(db, "Page Instances", {{"Title", Value("Home")}});
    AddRow(db, "Page Instances", {{"Title", Value("Second")}});
    AddRow(db, "Table of Contents",
           {{"TOC Text", Value("Home")}, {"Page ID", Id(1)}, {"Indent", Id(0)}});
    AddRow(db, "Table of Contents",
           {{"TOC Text", Value("Second")}, {"Page ID", Id(2)}, {"Indent", Id(1)}});
    AddRow(db, "Media Elements", {{"File Name", Value("clip.avi")}, {"Path", Value("/m/")}});
  }
  ProgressRecorder progress;
  desktop::ScopedProgressObserver observing(&progress);
  ASSERT_EQ(Open(), OpenProjectResult::Opened);
  store::OpenProjectState& open = project_.Open();

  EXPECT_THAT(open.browseGroups.names, ElementsAre("Tour", "Basics")) << "stored order";
  EXPECT_THAT(open.browseGroups.ids, ElementsAre(5, 2));
  EXPECT_EQ(open.browseGroups.count, 2);
  EXPECT_THAT(open.searchGroups.ids, ElementsAre(3));
  EXPECT_THAT(open.keywordGroups.names, ElementsAre("Main"));
  EXPECT_THAT(open.pages.names, ElementsAre("Home", "Second"));
  // The pages were added without an ID and are numbered from 1. The contents rows above rely on
  // this with their Page IDs 1 and 2.
  EXPECT_THAT(open.pages.ids, ElementsAre(1, 2));
  EXPECT_THAT(open.contents.texts, ElementsAre("Home", "Second"));
  // Page IDs are kept as texts in the contents list, unlike the numbers in the other lists.
  EXPECT_THAT(open.contents.pageIds, ElementsAre("1", "2"));
  EXPECT_THAT(open.contents.indents, ElementsAre(0, 1));
  EXPECT_EQ(open.contents.count, 2);
  EXPECT_THAT(open.media.names, ElementsAre("clip.avi"));
  EXPECT_EQ(open.media.count, 1);

  const auto restarts = progress.Restarts();
  ASSERT_EQ(restarts.size(), 2u);
  // Browse, search and keyword groups, pages and contents entries: 8 steps. The media element is
  // loaded but not counted.
  EXPECT_EQ(progress.states[restarts[1]].maximum, 2 + 1 + 1 + 2 + 2);
  EXPECT_EQ(progress.states.back().value, 8) << "one step per group, page and contents entry";

  // A loader walks in the cursor's current order; kinds other than 0 to 2 give nothing.
  open.Cursor(Table::BrowseGroups).SetIndex("PrimaryKey");
  const std::size_t before = progress.states.size();
  EXPECT_THAT(store::LoadGroupList(open, 0, false).ids, ElementsAre(2, 5));
  EXPECT_EQ(progress.states.size(), before) << "no steps asked for";
  EXPECT_EQ(store::LoadGroupList(open, 3, true).count, 0);
  desktop::CloseProgress();
}

TEST_F(OpenProject, TheOpenProjectAsksAndShowsProgressOnlyThroughTheFeedbackItWasOpenedWith) {
  CreateProject();
  desktop::ScriptedMessages processMessages;
  ProgressRecorder processProgress;
  // These listen to the process-wide channels and must stay empty, as everything should go to the
  // feedback object.
  desktop::ScopedProgressObserver observing(&processProgress);
  RecordingFeedback feedback;
  ASSERT_EQ(store::OpenProject(project_, stem_, feedback), OpenProjectResult::Opened);
  EXPECT_EQ(feedback.texts.front(), "Initializing Project Database");
  EXPECT_EQ(feedback.texts.back(), "Loading Media Elements");
  EXPECT_GT(feedback.progressCalls, 0);

  // Asked after the open has returned, so the project must have kept the feedback it was given.
  // The missing topic brings up one message, and the answer is false.
  EXPECT_FALSE(store::TopicIsSearchable(project_.Open(), 999));  // no such topic
  EXPECT_THAT(feedback.asked, ElementsAre("Topic Association Error"));
  EXPECT_TRUE(processMessages.shown().empty());
  EXPECT_TRUE(processProgress.states.empty());
}

TEST_F(OpenProject, AFailedOpenSaysSoClosesTheProgressAndLeavesNoProjectOpen) {
  struct Case {
    const char* name;
    std::string bytes;   // a file of these bytes, when `damage` is empty
    const char* damage;  // SQL run on a fresh project file
    const char* says;    // in the reason below the fixed text
  };
  // The first two cases fail because there is no usable database. The others open as a database
  // and fail later, on a missing table or while a list is loaded. 4294967296 is 2 to the power of
  // 32 and does not fit the 32-bit page IDs.
  const Case cases[] = {
      {"missing file", "", nullptr, "QTP"},
      {"not a database", "this is not a project\n", nullptr, "QTP"},
      {"missing table", "", "DROP TABLE \"Word Wheels\"", "Word Wheels"},
      {"damaged contents indent", "",
       "INSERT INTO \"Table of Contents\" (\"TOC Text\", \"Indent\") VALUES ('x', 300)",
       "contents indent 300"},
      {"damaged page id", "", "INSERT INTO \"Page Instances\" (\"Page ID\") VALUES (4294967296)",
       "4294967296"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a file, so nothing of the case before can make it pass.
    std::filesystem::remove(ProjectPath());
    if (c.damage) {
      CreateProject();
      // The failing open below starts with a project already open, and must not leave that one
      // open either.
      ASSERT_EQ(Open(), OpenProjectResult::Opened);  // a project that was open before
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(ProjectPath().c_str(), &db), SQLITE_OK);
      // The damage is done through SQLite directly, on a second connection to the same file.
      EXPECT_EQ(sqlite3_exec(db, c.damage, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    } else if (!c.bytes.empty()) {
      std::ofstream(ProjectPath(), std::ios::binary) << c.bytes;
    }
    // A new recorder for each case, so the count of one message below covers this open only.
    desktop::ScriptedMessages messages;
    ASSERT_EQ(Open(), OpenProjectResult::Failed);
    EXPECT_FALSE(project_.IsOpen());
    // Open on a project without an open file throws and does not return a stale state.
    EXPECT_THROW(project_.Open(), std::logic_error);
    EXPECT_FALSE(desktop::CurrentProgress().visible);
    ASSERT_EQ(messages.shown().size(), 1u);
    // The fixed text, then why on its own line.
    const std::string& text = messages.shown()[0].text;
    const std::string fixed = "Error Opening Project " + stem_ + ".\n";
    EXPECT_EQ(text.substr(0, fixed.size()), fixed);
    // The search starts after the fixed text, so a match in the stem cannot pass for the reason.
    EXPECT_NE(text.find(c.says, fixed.size()), std::string::npos) << text;
    EXPECT_EQ(messages.shown()[0].caption, desktop::DefaultCaption());
    EXPECT_EQ(messages.shown()[0].icon, desktop::Icon::Warning);
  }
}

}  // namespace
