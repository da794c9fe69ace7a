// Finish of a wizard: the state written into a new project and into a redesigned one.
#include "initialise_from_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/desktop/feedback.h"
#include "platform/desktop/messages.h"
#include "platform/jet/jet.h"
#include "scratch.h"
#include "template_config.h"
#include "title_paths.h"

namespace {

namespace fs = std::filesystem;
using store::Table;

using TemplateRow = std::tuple<std::string, std::string, std::string, bool>;
using PaneRow = std::tuple<std::string, std::string, std::int64_t, bool, std::int64_t>;

// Goes through the project's own open database, so it sees the tables the run has just written.
std::int32_t Count(store::Project& project, Table table) {
  jet::TableCursor cursor = project.Open().database.OpenTable(store::TableName(table));
  return jet::RecordCount(cursor);
}

// Every template and template pane in the order they were added, each pane with its
// template's name.
std::pair<std::vector<TemplateRow>, std::vector<PaneRow>> StoredTemplates(store::Project& project) {
  jet::Database& database = project.Open().database;
  std::vector<TemplateRow> templates;
  std::vector<PaneRow> panes;
  // The panes are selected by each template's ID, so they come out grouped in template order, the
  // same shape ConfiguredTemplates builds.
  for (jet::TableCursor t = database.OpenTable("Templates"); !t.Eof(); t.MoveNext()) {
    const std::string name = jet::AsText(t.Get("Name"));
    templates.emplace_back(name, jet::AsText(t.Get("Bitmap")), jet::AsText(t.Get("Tag")),
                           jet::AsBool(t.Get("Has Master Pane")));
    jet::Selection p = database.Select("Template Panes",
                                       jet::Condition::Equals("Template ID", t.Get("Template ID")));
    for (; !p.Eof(); p.MoveNext()) {
      panes.emplace_back(name, jet::AsText(p.Get("Default Name")), jet::AsInteger(p.Get("Type")),
                         jet::AsBool(p.Get("Is Master")), jet::AsInteger(p.Get("Project Wide ID")));
    }
  }
  return {templates, panes};
}

// Flattens the parsed configuration into the same rows as StoredTemplates, so one comparison of
// the two pairs covers every template and pane.
std::pair<std::vector<TemplateRow>, std::vector<PaneRow>> ConfiguredTemplates(
    const std::string& file) {
  // The width must agree with the fixture's ProjectWideIdBits, or large IDs would wrap differently
  // on the two sides.
  const wizard::TemplateConfiguration configuration = wizard::ReadTemplateConfiguration(file, 32);
  // ASSERT_TRUE cannot be used in a function that returns a value. After a failure here both lists
  // are empty, which the calling test catches before it compares.
  EXPECT_TRUE(configuration.ok()) << configuration.error;
  std::vector<TemplateRow> templates;
  std::vector<PaneRow> panes;
  for (const wizard::TemplateDefinition& t : configuration.templates) {
    templates.emplace_back(t.Name, t.Bitmap, t.Tag, t.HasMasterPane);
    for (const wizard::PaneDefinition& p : t.Panes) {
      panes.emplace_back(t.Name, p.DefaultName, p.Type, p.IsMaster, p.ProjectWideId);
    }
  }
  return {templates, panes};
}

// An Ambrel state as start-up leaves it for a new title, with the staged Resources (the empty
// template database and HOME.RTF) and the shipped configuration; the title in a scratch folder.
class InitialiseFromState : public ::testing::Test {
 protected:
  InitialiseFromState() : previousDirectory_(fs::current_path()) {
    state_.ProgramName = "Ambrel";
    state_.ResourcesDir = SUITE_RESOURCES_DIR;
    state_.WizardDir = scratch_.path().string();
    state_.ConfigurationFile = AMBREL_CONFIGURATION;
    state_.ProjectWideIdBits = 32;
    state_.IsNewTitle = true;
    // ResourcesDir has to be set before this call, because the default icon path is built from it.
    wizard::SetNewTitleDefaults(state_);
    // Fills in the title's paths, among them the TitleDir that the next line creates. The project
    // file itself does not exist until Run.
    wizard::SetProjectFile(state_, (scratch_.path() / "Guide" / "Guide.QTP").string());
    fs::create_directories(state_.TitleDir);
  }
  // The body runs before the members are destroyed, so the process has left the scratch folder by
  // the time scratch_ goes.
  ~InitialiseFromState() override { fs::current_path(previousDirectory_); }

  std::optional<std::string> Run() {
    // Drops the project of an earlier run, so a second Run in the same test starts from the file
    // on disk and not from an object that is already open.
    project_ = store::Project();
    // "Document" is the wizard name that ends up in the Wizard Info record.
    return wizard::InitialiseProjectFromState(state_, project_, library_, "Document",
                                              desktop::ProcessFeedback());
  }

  // Declared first and so destroyed last, after project_ has let go of the file inside it.
  wizard_testing::ScratchDirectory scratch_;
  fs::path previousDirectory_;
  desktop::ScriptedMessages messages_;
  bramblet::Binding library_{{REAL_LIBRARY_PATH}};
  store::Project project_;
  wizard::WizardState state_;
};

TEST_F(InitialiseFromState, ANewTitleGetsTheConfiguredTemplatesTheHomePageAndTheSettings) {
  ASSERT_EQ(Run(), std::nullopt);
  EXPECT_TRUE(messages_.shown().empty());

  const auto configured = ConfiguredTemplates(AMBREL_CONFIGURATION);
  // Without this, two empty lists would compare equal and the test would pass with nothing stored.
  ASSERT_FALSE(configured.first.empty());
  EXPECT_EQ(StoredTemplates(project_), configured);

  jet::Database& database = project_.Open().database;
  jet::Selection page = database.Select("Page Instances", jet::Condition::All());
  // With exactly one record in the table, the page selected above can only be the home page.
  ASSERT_EQ(Count(project_, Table::PageInstances), 1);
  EXPECT_EQ(jet::AsText(page.Get("Context String")), "homepage");
  EXPECT_TRUE(jet::AsBool(page.Get("Is Home Page")));
  // Follows the IDs from page to pane to topic, which proves that the records are linked and not
  // merely present.
  jet::Selection pane =
      database.Select("Panes", jet::Condition::Equals("Page ID", page.Get("Page ID")));
  ASSERT_FALSE(pane.Eof());
  jet::Selection topic =
      database.Select("Topics", jet::Condition::Equals("Topic ID", pane.Get("Topic ID")));
  ASSERT_FALSE(topic.Eof());
  EXPECT_EQ(jet::AsText(topic.Get("Topic Name")), "Dummy");

  jet::Selection info = database.Select("Wizard Info", jet::Condition::All());
  ASSERT_EQ(Count(project_, Table::WizardInfo), 1);
  EXPECT_EQ(jet::AsText(info.Get("Wizard Name")), "Document");
  // Start-up later compares this name with the running program plus ".EXE", so a wrong value here
  // would lock the title out of its own wizard.
  EXPECT_EQ(jet::AsText(info.Get("Wizard EXE Name")), "Ambrel.exe");
  EXPECT_EQ(jet::AsText(info.Get("Icon")), state_.ResourcesDir + "Excard.ico");
  EXPECT_TRUE(jet::AsBool(info.Get("Has TOC")));
}

TEST_F(InitialiseFromState, ARedesignAddsNothingAndRewritesTheOneWizardInfoRecord) {
  ASSERT_EQ(Run(), std::nullopt);
  // If the second run took the new-title path again, templates, pages or topics would be added
  // twice and one of these counts would grow.
  const std::vector<Table> counted = {
      Table::Templates, Table::TemplatePanes,   Table::Topics,      Table::PageInstances,
      Table::Panes,     Table::TableOfContents, Table::ProjectInfo, Table::WizardInfo};
  std::vector<std::int32_t> before;
  for (Table table : counted) before.push_back(Count(project_, table));

  // The rest of the state stays as the first run left it. Back is on by default, so turning it off
  // shows whether the record was really rewritten.
  state_.IsNewTitle = false;
  state_.Settings.HasBack = false;
  state_.Settings.HelpFileName = "/help/guide.hlp";
  ASSERT_EQ(Run(), std::nullopt);

  std::vector<std::int32_t> after;
  for (Table table : counted) after.push_back(Count(project_, table));
  EXPECT_EQ(after, before);
  // Equal counts alone would also hold for zero or two records; this fixes the number at one.
  EXPECT_EQ(Count(project_, Table::WizardInfo), 1);
  jet::Selection info = project_.Open().database.Select("Wizard Info", jet::Condition::All());
  EXPECT_FALSE(jet::AsBool(info.Get("Has Back")));
  EXPECT_EQ(jet::AsText(info.Get("Help File Name")), "/help/guide.hlp");
}

TEST_F(InitialiseFromState, AnUnreadableConfigurationIsReportedWithItsName) {
  // Nothing creates this file, so the run fails while reading the templates.
  state_.ConfigurationFile = (scratch_.path() / "Missing.cfg").string();
  const std::optional<std::string> error = Run();
  ASSERT_TRUE(error.has_value());
  EXPECT_THAT(*error, ::testing::HasSubstr("Missing.cfg"));
  // A project file left without its Wizard Info record would make every later start refuse it.
  EXPECT_FALSE(fs::exists(state_.ProjectFile));
  // Jet keeps an .LDB lock file beside an open database, so one left here would point to a project
  // that was never closed.
  EXPECT_FALSE(fs::exists(state_.ProjectStem + ".LDB"));
}

}  // namespace
