// Reading seed descriptions: what they write, and how a faulty one is refused whole.
#include "manager/seed/seed_description.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "platform/desktop/feedback.h"
#include "platform/desktop/files.h"
#include "platform/desktop/messages.h"
#include "platform/desktop/progress.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Each test gets a scratch directory of its own with a copy of the empty template database, opened
// as a project. The helpers query that open database directly, so a test sees the rows as stored
// and not what the seeder reports.
class Seed : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace("seed_test");
    directory_ = scratch_->path().string();
    fs::copy_file(SUITE_RESOURCES_DIR "BLANK.$$$", directory_ + "/T.QTP");
    // The stem is passed without its extension: "/T" opens the "/T.QTP" copied above. A fatal
    // failure here keeps the test body from running on a project that is not open.
    ASSERT_EQ(store::OpenProject(project_, directory_ + "/T", desktop::ProcessFeedback()),
              store::OpenProjectResult::Opened);
    desktop::CloseProgress();
  }
  void TearDown() override {
    // Assigning an empty project drops the open one first; only then does the directory holding
    // its file go.
    project_ = store::Project();
    scratch_.reset();
  }

  // Counts the whole table, so rows the template database brought along are included.
  std::int32_t Count(const char* table) {
    jet::TableCursor cursor = project_.Open().database.OpenTable(table);
    return jet::RecordCount(cursor);
  }
  // Asks for no order: a test that steps through several rows relies on the order in which the
  // table yields them.
  jet::Selection Rows(const char* table) {
    return project_.Open().database.Select(table, jet::Condition::All());
  }

  // Members are destroyed in reverse order, so the messages object outlives the project opened in
  // SetUp.
  desktop::ScriptedMessages messages_;
  std::optional<test_support::ScratchDirectory> scratch_;
  std::string directory_;
  store::Project project_;
};

// One description uses every kind of line once or more, so the counts show that each reaches its
// table and the later checks that its values reach the right columns.
TEST_F(Seed, ADescriptionBecomesRows) {
  const char* description = R"(
# comment
browse-group 3 "Guided Tour"
search-group 2 Basics
keyword-group 1 K "Main Index"
media clip.avi /m/ baggage mci
popup-colour 255
wizard Document toc
template "Two Panes" "1;%1" master bitmap=t.bmp
  pane Main master id=7
  pane Side type=2 bitmap=s.bmp
topic "Two Words" "say ""hi""" searchable text="a b" nsr=2
page home "Home Page" template=1 home browse=3:2.5
  show 1 "Two Words"
  dummy 2 media=1 ew="{ewc MVMCI, MCIWnd, clip.avi}" nonscrolling
  search 2
  keyword 1 red blue
  command "Zoom=150"
  contents "Home" indent=2
)";
  ASSERT_EQ(seed::SeedProject(project_.Open(), description), std::nullopt);
  // Topics is 2 because the template database has one topic of its own. The single keyword line
  // gives two lookup rows, one each for red and blue, and the page gets two panes because its
  // template has two.
  for (const auto& [table, count] : {std::pair{"Browse Groups", 1},
                                     {"Search Groups", 1},
                                     {"Keyword Groups", 1},
                                     {"Media Elements", 1},
                                     {"Project Info", 1},
                                     {"Wizard Info", 1},
                                     {"Templates", 1},
                                     {"Template Panes", 2},
                                     {"Topics", 2},
                                     {"Page Instances", 1},
                                     {"Panes", 2},
                                     {"Search Group Lookup", 1},
                                     {"Keyword Lookup", 2},
                                     {"On Entry Commands", 1},
                                     {"Table of Contents", 1}}) {
    EXPECT_EQ(Count(table), count) << table;
  }
  // Selected by name, since the first row of the table may be the template database's own topic.
  jet::Selection topics = project_.Open().database.Select(
      "Topics", jet::Condition::Equals("Topic Name", std::string("Two Words")));
  ASSERT_FALSE(topics.Empty());
  // The doubled quotes inside the quoted word each come out as one.
  EXPECT_EQ(jet::AsText(topics.Get("Context String")), "say \"hi\"");
  EXPECT_EQ(jet::AsText(topics.Get("Text")), "a b");
  EXPECT_EQ(jet::AsInteger(topics.Get("NSR Position")), 2);

  jet::Selection page = Rows("Page Instances");
  // Jet stores a true Yes/No value as -1, not 1.
  EXPECT_EQ(jet::AsInteger(page.Get("Is Home Page")), -1);
  EXPECT_EQ(jet::AsInteger(page.Get("Browse Group ID")), 3);
  // browse=3:2.5 splits at the colon into group 3 and position 2.5. std::get throws unless the
  // column comes back as a double, so the fraction's type is checked too.
  EXPECT_EQ(std::get<double>(page.Get("Browse Group Position")), 2.5);

  jet::Selection panes = Rows("Panes");
  EXPECT_EQ(jet::AsInteger(panes.Get("Page Index")), 1);
  // "pane Main" names no type, so 1 is the default; "pane Side" below asks for type=2.
  EXPECT_EQ(jet::AsInteger(panes.Get("Pane Type")), 1);
  EXPECT_EQ(jet::AsText(panes.Get("Name")), "Main");
  // The show line names the topic, but the pane row holds the topic's ID.
  EXPECT_EQ(jet::AsInteger(panes.Get("Topic ID")), jet::AsInteger(topics.Get("Topic ID")));
  panes.MoveNext();
  EXPECT_EQ(jet::AsInteger(panes.Get("Page Index")), 2);
  EXPECT_EQ(jet::AsInteger(panes.Get("Pane Type")), 2);
  // media=1 refers to the first media line by its order, here clip.avi.
  EXPECT_EQ(jet::AsInteger(panes.Get("Media Element ID")), 1);
  EXPECT_EQ(jet::AsText(panes.Get("EWString")), "{ewc MVMCI, MCIWnd, clip.avi}");
  EXPECT_EQ(jet::AsInteger(panes.Get("Non-Scrolling")), -1);

  jet::Selection contents = Rows("Table of Contents");
  EXPECT_EQ(jet::AsText(contents.Get("TOC Text")), "Home");
  EXPECT_EQ(jet::AsInteger(contents.Get("Indent")), 2);
  // The contents entry finds its page by ID; the description ties them only by the entry standing
  // below the page line.
  EXPECT_EQ(jet::AsInteger(contents.Get("Page ID")), jet::AsInteger(page.Get("Page ID")));
}

TEST_F(Seed, TopicTextFilesAreReadWholeRelativeToTheTextDirectory) {
  fs::create_directory(directory_ + "/topics");
  // Line ends, quotes and blanks of the file are kept as they are.
  const std::string rtf = "{\\rtf1\\ansi \"Quoted\"  text\\par\r\n\\pard Next\\par\n}";
  // Binary mode writes the mixed "\r\n" and "\n" unchanged, so the comparison below covers line
  // ends as well.
  std::ofstream(directory_ + "/topics/a.rtf", std::ios::binary) << rtf;
  std::ofstream(directory_ + "/b.txt", std::ios::binary) << "plain";
  // Topic A's path is relative and needs the text directory; topic B's is already absolute and
  // must not be joined to it. B's is quoted in case the scratch path holds blanks.
  const std::string description =
      "topic A a text-file=topics/a.rtf nsr=1\n"
      "topic B b text-file=\"" +
      directory_ + "/b.txt\"\n";
  ASSERT_EQ(seed::SeedProject(project_.Open(), description, directory_), std::nullopt);
  std::map<std::string, std::string> texts;
  // This also collects the template database's own topic, which no check looks at.
  for (jet::Selection topics = Rows("Topics"); !topics.Eof(); topics.MoveNext()) {
    texts[jet::AsText(topics.Get("Topic Name"))] = jet::AsText(topics.Get("Text"));
  }
  EXPECT_EQ(texts["A"], rtf);
  EXPECT_EQ(texts["B"], "plain");

  // A file too large to be a topic is refused before it is read.
  fs::resize_file(directory_ + "/b.txt", (16u << 20) + 1);
  // The file is now 16777217 bytes, one over the limit. The name and context string are new to
  // this project, so size is the only ground for refusal, and the message shows the joined path.
  const auto problem = seed::SeedProject(project_.Open(), "topic C c text-file=b.txt", directory_);
  ASSERT_TRUE(problem.has_value());
  EXPECT_THAT(*problem, HasSubstr("line 1: the topic text file \"" + directory_ +
                                  "/b.txt\" is larger than 16 MiB"));
}

TEST_F(Seed, AFaultyDescriptionIsRefusedWithItsLineAndWritesNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"topic \"open", "line 1: a quoted word has no closing quote"},
      {"\n\nshelf 1", "line 3: unknown kind of line shelf"},
      {"topic A a colour=red", "line 1: unknown option colour"},
      {"topic A a loud", "line 1: unknown word loud"},
      {"topic A", "line 1: topic needs 2 values"},
      {"pane Main", "line 1: a pane line follows no template"},
      {"show 1 A", "line 1: a show line follows no page"},
      {"template T \"\"\npane P type=300", "line 2: the type \"300\" is not a whole number"},
      {"page p P", "line 1: a page needs template=<n>"},
      {"template T \"\"\npage p P template=2", "line 2: there is no template 2"},
      {"template T \"\"\n pane P\npage p P template=1\n show 2 A", "line 4: the page's template"},
      {"template T \"\"\n pane P\npage p P template=1\n show 1 Nobody",
       "line 4: there is no topic"},
      {"group-less 1", "line 1: unknown kind"},
      {"browse-group x Name", "line 1: the group id \"x\""},
      {"topic A one\ntopic B ONE", "line 2: the topic's context string ONE is in use"},
      {"topic A a text=x text-file=a.rtf", "line 1: a topic takes text= or text-file=, not both"},
      {"topic A a text-file=/nonexistent/a.rtf",
       "line 1: the topic text file \"/nonexistent/a.rtf\" does not exist"},
  };
  // All cases share one project, so a row left behind by one would also fail those after it. The
  // browse group is appended after the faulty text and so does not shift the expected line number.
  for (const auto& [description, error] : cases) {
    SCOPED_TRACE(description);
    // Groups are written before topics, so a refused topic shows that nothing is kept.
    const std::optional<std::string> problem =
        seed::SeedProject(project_.Open(), std::string(description) + "\nbrowse-group 1 B");
    ASSERT_TRUE(problem.has_value());
    EXPECT_THAT(*problem, HasSubstr(error));
    EXPECT_EQ(Count("Browse Groups"), 0);
    EXPECT_EQ(Count("Topics"), 1) << "only the template database's own topic";
  }
}

// A set of bare names compares equal whatever order the directory lists its entries in.
std::set<std::string> FilesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Seeding an existing project first replaced it with the empty template, then reported the fault.
TEST(SeedFile, ARefusedDescriptionLeavesTheOldProjectByteIdentical) {
  desktop::ScriptedMessages messages;
  const test_support::ScratchDirectory scratch("seed_file");
  const std::string stem = scratch.File("Guide");
  // The first run has no file to replace and makes the project that the later runs must leave
  // alone.
  ASSERT_EQ(seed::SeedProjectFile(SUITE_RESOURCES_DIR "BLANK.$$$", stem, "topic A a\ntopic B b", "",
                                  desktop::ProcessFeedback()),
            std::nullopt);
  const std::string before = desktop::ReadWholeFile(stem + ".QTP");
  const std::set<std::string> files = FilesIn(scratch.File(""));

  // The second case gets as far as writing rows before C clashes with c, so it also covers
  // clearing away a partly filled new file.
  const std::pair<const char*, const char*> cases[] = {
      {"shelf 1\ntopic C c", "line 1: unknown kind of line shelf"},  // refused when read
      {"topic C c\ntopic D C", "line 2: the topic's context string C is in use"},  // when written
  };
  for (const auto& [description, error] : cases) {
    SCOPED_TRACE(description);
    const auto problem = seed::SeedProjectFile(SUITE_RESOURCES_DIR "BLANK.$$$", stem, description,
                                               "", desktop::ProcessFeedback());
    ASSERT_TRUE(problem.has_value());
    EXPECT_THAT(*problem, HasSubstr(error));
    EXPECT_EQ(desktop::ReadWholeFile(stem + ".QTP"), before);
    EXPECT_EQ(FilesIn(scratch.File("")), files) << "nothing of the run is left beside it";
  }

  // A project another program is writing is not replaced either.
  jet::Database writer = jet::Database::Open(stem + ".QTP");
  // The open transaction with a pending delete is what makes the target count as in use.
  jet::Transaction writing = writer.BeginTransaction();
  writer.DeleteAll("Topics");
  // This description has no fault, so only the state of the target can refuse it.
  const auto problem = seed::SeedProjectFile(SUITE_RESOURCES_DIR "BLANK.$$$", stem, "topic C c", "",
                                             desktop::ProcessFeedback());
  ASSERT_TRUE(problem.has_value());
  EXPECT_THAT(*problem, HasSubstr("is in use"));
  // Committing only now keeps the transaction open during the whole seeding attempt.
  writing.Commit();
  // Only names are compared here, as the writer has itself changed the project's contents.
  EXPECT_EQ(FilesIn(scratch.File("")), files);
}

}  // namespace
