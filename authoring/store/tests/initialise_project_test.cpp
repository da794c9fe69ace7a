// Writing a wizard's choices into a new or an existing project.
#include "authoring/store/initialise_project.h"

#include <filesystem>
#include <fstream>

#include "platform/desktop/feedback.h"
#include "platform/desktop/files.h"
#include "platform/desktop/paths.h"
#include "store_rows.h"
#include "wizards/common/template_config.h"

namespace {

using store::Table;
using store_test::CountRows;

// Turns on four flags (browse, search, help and menus) and leaves the others at their defaults, so
// the Wizard Info test can tell the columns apart.
store::TitleSettings SomeSettings() {
  store::TitleSettings s;
  s.SplashPageName = "/art/splash.bmp";
  s.HasBrowse = true;
  s.HasSearch = true;
  s.HasHelp = true;
  s.HelpFileName = "/art/guide.hlp";
  s.HasMenus = true;
  s.Icon = "/art/title.ico";
  s.ButtonLocation = 2;
  return s;
}

// One template with one pane and one with two, hence 2 rows in Templates and 3 in Template Panes.
// Each pane has its own project wide ID, so a test can tell which pane the home page was given:
// 101 is the only pane of the first template.
std::vector<store::TemplateDefinition> TwoTemplates() {
  return {
      {"Single", "s.bmp", "1;%1,%A1", true, {{"p.bmp", 1, "Main", true, 101}}},
      {"Double", "", "2;%1;%2", true, {{"", 1, "Body", true, 201}, {"", 2, "Side", false, 202}}}};
}

// Runs the initialisation on a scratch project with the inputs of a new title. A test changes
// inputs_ and then calls Run, which returns nothing on success and the error text on failure.
class Initialise : public store_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The home topic's text is imported from this file, and a run without it fails.
    std::filesystem::copy_file(STORE_HOME_RTF, resourcesDir_ + "HOME.RTF");
    inputs_.IsNewTitle = true;
    // Must come before WizardDir is set below, which copies the TitleDir that UseStem fills in.
    UseStem(stem_);
    inputs_.ResourcesDir = resourcesDir_;
    inputs_.WizardDir = inputs_.TitleDir;
    inputs_.OwningProgram = "Ambrel";
    inputs_.Settings = SomeSettings();
    inputs_.LoadTemplates = LoadTwoTemplates;
  }

  // Stands in for the configuration reader: it hands over each definition through add and returns
  // no error.
  static std::optional<std::string> LoadTwoTemplates(
      const std::function<void(const store::TemplateDefinition&)>& add) {
    for (const auto& definition : TwoTemplates()) add(definition);
    return std::nullopt;
  }
  // A run makes WizardDir the current directory. Going back keeps later tests from starting inside
  // this test's scratch directory.
  void TearDown() override { std::filesystem::current_path(startDirectory_); }

  // A project of its own for each case of a table.
  void UseStem(const std::string& stem) {
    // A fresh project object, so that no open project carries over from the case before.
    project_ = store::Project();
    // Set before the inputs below, which are derived from it.
    stem_ = stem;
    inputs_.ProjectFile = ProjectPath();
    inputs_.ProjectStem = stem_;
    inputs_.TitleDir = desktop::DirectoryPart(stem_);
  }

  std::optional<std::string> Run(const std::string& wizardName) {
    return store::InitialiseProject(project_, library_, inputs_, wizardName, true,
                                    desktop::ProcessFeedback());
  }
  jet::TableCursor& Cursor(Table table) { return project_.Open().Cursor(table); }
  std::int32_t Count(Table table) { return CountRows(project_.Open(), table); }

  // Read while the fixture is constructed, before a run can change the directory.
  const std::filesystem::path startDirectory_ = std::filesystem::current_path();
  bramblet::Binding library_{{REAL_LIBRARY_PATH}};
  desktop::ScriptedMessages messages_;
  store::Project project_;
  store::InitialiseInputs inputs_;
};

TEST_F(Initialise, ANewDocumentTitleGetsTemplatesHomePageHomeTopicAndContentsEntry) {
  ASSERT_EQ(Run("Document"), std::nullopt);
  EXPECT_TRUE(messages_.shown().empty());
  EXPECT_FALSE(desktop::CurrentProgress().visible);
  EXPECT_EQ(Count(Table::Templates), 2);
  EXPECT_EQ(Count(Table::TemplatePanes), 3);

  // The cursors below are the project's own and stand wherever the run left them, hence a
  // MoveFirst before each read. The topic is looked up by its name instead.
  jet::Selection topic = project_.Open().database.Select(
      "Topics", jet::Condition::Equals("Topic Name", jet::Value(std::string("Dummy"))));
  ASSERT_FALSE(topic.Empty());
  EXPECT_EQ(jet::AsText(topic.Get("Context String")), "homepage");
  // True is stored as -1 in these columns, so the tests compare with -1 and not with 1.
  EXPECT_EQ(jet::AsInteger(topic.Get("Searchable")), -1);
  EXPECT_NE(jet::AsText(topic.Get("Text")), "") << "imported from HOME.RTF";
  const std::int64_t topicId = jet::AsInteger(topic.Get("Topic ID"));

  jet::TableCursor& page = Cursor(Table::PageInstances);
  page.MoveFirst();
  ASSERT_EQ(Count(Table::PageInstances), 1);
  EXPECT_EQ(jet::AsText(page.Get("Context String")), "homepage");
  EXPECT_EQ(jet::AsText(page.Get("Title")), "Dummy Home Page");
  EXPECT_EQ(jet::AsInteger(page.Get("Is Home Page")), -1);
  const std::int64_t pageId = jet::AsInteger(page.Get("Page ID"));
  jet::TableCursor& templates = Cursor(Table::Templates);
  templates.MoveFirst();
  // The home page uses the first template in the table, the one named Single.
  EXPECT_EQ(jet::AsInteger(page.Get("Template ID")), jet::AsInteger(templates.Get("Template ID")));

  jet::TableCursor& pane = Cursor(Table::Panes);
  pane.MoveFirst();
  ASSERT_EQ(Count(Table::Panes), 1);
  EXPECT_EQ(jet::AsInteger(pane.Get("Page ID")), pageId);
  EXPECT_EQ(jet::AsInteger(pane.Get("Page Index")), 1);
  EXPECT_EQ(jet::AsInteger(pane.Get("Pane Type")), 1);
  EXPECT_EQ(jet::AsInteger(pane.Get("Topic ID")), topicId);
  EXPECT_EQ(jet::AsText(pane.Get("Name")), "Main");
  // Follows the pane back to the definition it came from: its Pane Info ID is the primary key of a
  // Template Panes row, and that row must carry project wide ID 101, the pane of Single.
  jet::TableCursor& templatePanes = Cursor(Table::TemplatePanes);
  templatePanes.SetIndex("PrimaryKey");
  ASSERT_TRUE(templatePanes.Seek(pane.Get("Pane Info ID")));
  EXPECT_EQ(jet::AsInteger(templatePanes.Get("Project Wide ID")), 101);

  jet::TableCursor& contents = Cursor(Table::TableOfContents);
  contents.MoveFirst();
  ASSERT_EQ(Count(Table::TableOfContents), 1);
  EXPECT_EQ(jet::AsText(contents.Get("TOC Text")), "Dummy Home Page");
  EXPECT_EQ(jet::AsInteger(contents.Get("Page ID")), pageId);
  EXPECT_EQ(jet::AsInteger(contents.Get("Indent")), 0);

  jet::TableCursor& info = Cursor(Table::ProjectInfo);
  info.MoveFirst();
  ASSERT_EQ(Count(Table::ProjectInfo), 1);
  EXPECT_FALSE(jet::AsText(info.Get("Creation Date")).empty());
  // A new project counts as saved at the moment it was created, so both times are the same text,
  // while the autolink time stays null.
  EXPECT_EQ(jet::AsText(info.Get("Creation Date")), jet::AsText(info.Get("Last Save Time")));
  EXPECT_TRUE(jet::IsNull(info.Get("Last Autolink Time")));
  EXPECT_EQ(jet::AsText(info.Get("Build Directory")), inputs_.TitleDir);
  // The run also changes the current directory of the process, which TearDown undoes.
  EXPECT_EQ(desktop::CurrentDirectory(), inputs_.WizardDir);
}

TEST_F(Initialise, WizardInfoRecordsTheOwnerAndEverySetting) {
  struct Case {
    const char* wizardName;
    const char* program;
    bool importAsPages;
  };
  // Import As Pages depends on the wizard's name: it is set for Document and FreeForm and clear
  // for Magazine. FreeForm appears in two spellings because letter case must not matter there,
  // while Wizard Name keeps the spelling it was given.
  const Case cases[] = {{"Document", "Ambrel", true},
                        {"FreeForm", "Corvex", true},
                        {"freeform", "Corvex", true},
                        {"Magazine", "Ambrel", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wizardName);
    // Each case gets its own project file, so the count of one Wizard Info row below is that
    // case's alone.
    UseStem(scratch_.File(c.wizardName));
    inputs_.OwningProgram = c.program;
    ASSERT_EQ(Run(c.wizardName), std::nullopt);
    jet::TableCursor& info = Cursor(Table::WizardInfo);
    info.MoveFirst();
    ASSERT_EQ(Count(Table::WizardInfo), 1);
    EXPECT_EQ(jet::AsText(info.Get("Wizard Name")), c.wizardName);
    // Both file names are made from the owning program's name, so Ambrel gives Ambrel.exe and
    // Ambrel.bmp.
    EXPECT_EQ(jet::AsText(info.Get("Wizard EXE Name")), std::string(c.program) + ".exe");
    EXPECT_EQ(jet::AsText(info.Get("BMP Name")), std::string(c.program) + ".bmp");
    EXPECT_EQ(jet::AsBool(info.Get("Import As Pages")), c.importAsPages);
    EXPECT_EQ(jet::AsText(info.Get("Home Page Name")), "HOME.RTF");
    EXPECT_FALSE(jet::AsText(info.Get("Date Modified")).empty());
    EXPECT_EQ(jet::AsInteger(info.Get("Has TOC")), -1);
    EXPECT_EQ(jet::AsText(info.Get("Splash Page Name")), "/art/splash.bmp");
    EXPECT_EQ(jet::AsText(info.Get("Help File Name")), "/art/guide.hlp");
    EXPECT_EQ(jet::AsText(info.Get("Icon")), "/art/title.ico");
    EXPECT_EQ(jet::AsInteger(info.Get("Button Location")), 2);
    // The four flags SomeSettings turns on are -1 and the other nine are 0. A setting written to a
    // neighbouring column would show as a mismatch in both.
    const std::pair<const char*, int> flags[] = {
        {"Has Browse", -1}, {"Has Back", 0},       {"Has Bookmark", 0}, {"Has History", 0},
        {"Has Search", -1}, {"Has Navigation", 0}, {"Has Keyword", 0},  {"Has Notes", 0},
        {"Has Select", 0},  {"Has Printing", 0},   {"Has Buttons", 0},  {"Has Menus", -1},
        {"Has Help", -1}};
    for (const auto& [column, value] : flags) {
      EXPECT_EQ(jet::AsInteger(info.Get(column)), value) << column;
    }
  }
}

TEST_F(Initialise, ARedesignRewritesOnlyWizardInfoAndTheTemplatePaneLooks) {
  ASSERT_EQ(Run("Document"), std::nullopt);
  jet::Database& db = project_.Open().database;
  // SetColumn without a condition changes every row. Giving the panes other looks first means the
  // values checked at the end must come from the second run.
  db.SetColumn("Template Panes", "NSRColor", jet::Value(std::int64_t{1}));
  db.SetColumn("Template Panes", "SRColor", jet::Value(std::int64_t{2}));
  db.SetColumn("Template Panes", "Background Bitmap", jet::Value(std::string("old.bmp")));
  const std::vector<Table> counted = {
      Table::Templates, Table::TemplatePanes,   Table::Topics,      Table::PageInstances,
      Table::Panes,     Table::TableOfContents, Table::ProjectInfo, Table::WizardInfo};
  std::vector<std::int32_t> before;
  for (Table table : counted) before.push_back(Count(table));

  inputs_.IsNewTitle = false;
  // An empty std::function throws when it is called, so the redesign has to succeed without
  // loading templates.
  inputs_.LoadTemplates = nullptr;
  inputs_.Settings.HasBack = true;
  ASSERT_EQ(Run("Document"), std::nullopt);

  std::vector<std::int32_t> after;
  for (Table table : counted) after.push_back(Count(table));
  // Equal counts in all eight tables mean the second run neither added rows nor dropped them.
  // Wizard Info still has its single row, now with the changed setting.
  EXPECT_EQ(after, before);
  jet::TableCursor& info = Cursor(Table::WizardInfo);
  info.MoveFirst();
  EXPECT_EQ(jet::AsInteger(info.Get("Has Back")), -1);
  for (jet::TableCursor& panes = Cursor(Table::TemplatePanes); !panes.Eof(); panes.MoveNext()) {
    // 12648447 is &HC0FFFF, the light yellow also used for popups, and 16777215 is &HFFFFFF,
    // white.
    EXPECT_EQ(jet::AsInteger(panes.Get("NSRColor")), 12648447);
    EXPECT_EQ(jet::AsInteger(panes.Get("SRColor")), 16777215);
    EXPECT_EQ(jet::AsText(panes.Get("Background Bitmap")), "");
    // The bitmap is cleared to an empty text and not to null, which the text comparison alone
    // might not tell apart.
    EXPECT_FALSE(jet::IsNull(panes.Get("Background Bitmap")));
  }
}

// Initialisation left Popup BackColor empty, so every page entry asked for black popups.
TEST_F(Initialise, NewTitlesGetLightYellowPopupsNotBlackAndARedesignKeepsTheStoredColour) {
  ASSERT_EQ(Run("Document"), std::nullopt);
  jet::TableCursor& info = Cursor(Table::ProjectInfo);
  info.MoveFirst();
  EXPECT_EQ(jet::AsInteger(info.Get("Popup BackColor")), 12648447);  // &HC0FFFF

  // Replaces the default by a colour an author could have picked, so the next run either keeps 255
  // or visibly puts 12648447 back.
  project_.Open().database.SetColumn("Project Info", "Popup BackColor",
                                     jet::Value(std::int64_t{255}));
  inputs_.IsNewTitle = false;
  ASSERT_EQ(Run("Document"), std::nullopt);
  jet::TableCursor& redesigned = Cursor(Table::ProjectInfo);
  redesigned.MoveFirst();
  EXPECT_EQ(jet::AsInteger(redesigned.Get("Popup BackColor")), 255);
}

// Each case breaks one input of an otherwise good run. The error must name the cause, and neither
// an open project nor its files may be left.
TEST_F(Initialise, AFailedStepKeepsNothingOfTheRun) {
  struct Case {
    const char* what;
    std::function<void(store::InitialiseInputs&)> breakIt;
    const char* errorPart;
  };
  const Case cases[] = {
      {"unreadable configuration",
       [](store::InitialiseInputs& in) {
         // The reader reports an error, and its text must reach the caller.
         in.LoadTemplates = [](const auto&) { return std::optional<std::string>("cfg broken"); };
       },
       "cfg broken"},
      {"no template",
       [](store::InitialiseInputs& in) {
         // The reader succeeds but never calls add. No error is reported, yet a home page cannot
         // be made without a template, so the run has to fail by itself.
         in.LoadTemplates = [](const auto&) { return std::optional<std::string>(); };
       },
       "no page template"},
      {"no HOME.RTF",
       [](store::InitialiseInputs& in) { std::filesystem::remove(in.ResourcesDir + "HOME.RTF"); },
       "HOME.RTF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseStem(scratch_.File(c.what));
    // Undoes what the case before did to the loader, so that only this case's fault is in the
    // inputs.
    inputs_.LoadTemplates = LoadTwoTemplates;
    c.breakIt(inputs_);
    const std::optional<std::string> error = Run("Document");
    ASSERT_TRUE(error.has_value());
    EXPECT_THAT(*error, ::testing::HasSubstr(c.errorPart));
    // An empty project file without its Wizard Info record would be refused by every later start.
    EXPECT_FALSE(project_.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(ProjectPath()));
    EXPECT_FALSE(std::filesystem::exists(stem_ + ".LDB"));
  }
}

// Only what the failed run made is removed: never a file that was there before it.
TEST_F(Initialise, AFailedRunKeepsAFileThatWasThereBeforeIt) {
  inputs_.LoadTemplates = [](const auto&) { return std::optional<std::string>("cfg broken"); };
  CreateProject();  // a new title over a file the author chose to replace
  // The run fails in the same way as the first case above, but here the file existed beforehand
  // and so must stay.
  EXPECT_TRUE(Run("Document").has_value());
  EXPECT_TRUE(std::filesystem::exists(ProjectPath()));

  UseStem(scratch_.File("Existing"));
  // A redesign of a file that cannot be opened as a project: the bytes must be the same
  // afterwards.
  std::ofstream(ProjectPath()) << "not a database";
  inputs_.IsNewTitle = false;
  EXPECT_TRUE(Run("Document").has_value());
  EXPECT_EQ(desktop::ReadWholeFile(ProjectPath()), "not a database");
  // One message for both runs together. The broken configuration is only returned as an error,
  // while the failed open also shows a message.
  EXPECT_EQ(messages_.shown().size(), 1u) << "Error Opening Project";
}

// Uses the real configuration reader and the staged Ambrel.cfg in place of the two made-up
// templates, to check that both sides agree on the definitions.
TEST_F(Initialise, TheStagedAmbrelConfigurationGivesTheHomePageItsFirstTemplate) {
  wizard::WizardState state;
  state.ConfigurationFile = SUITE_PROGRAM_DIR "/Ambrel.cfg";
  state.ProjectWideIdBits = 32;
  // The configuration reader's definitions field by field as the store's.
  inputs_.LoadTemplates = [&state](const auto& add) {
    return wizard::LoadTemplateConfiguration(state, [&](const wizard::TemplateDefinition& read) {
      // The reader and the store each have their own definition types, so the fields are copied
      // one by one. The braces go by position: a field added or moved in either type has to be
      // followed here.
      store::TemplateDefinition definition{
          read.Name, read.Bitmap, read.Tag, read.HasMasterPane, {}};
      for (const wizard::PaneDefinition& pane : read.Panes) {
        definition.Panes.push_back(
            {pane.Bitmap, pane.Type, pane.DefaultName, pane.IsMaster, pane.ProjectWideId});
      }
      // Called once per template, after its panes are complete.
      add(definition);
    });
  };
  ASSERT_EQ(Run("Document"), std::nullopt);
  // The number of templates in the staged file, to be changed together with it.
  EXPECT_EQ(Count(Table::Templates), 7);
  jet::TableCursor& pane = Cursor(Table::Panes);
  pane.MoveFirst();
  jet::TableCursor& templatePanes = Cursor(Table::TemplatePanes);
  templatePanes.SetIndex("PrimaryKey");
  // The same path as in the Document test, from pane to template pane, now ending at a master pane
  // of the real configuration.
  ASSERT_TRUE(templatePanes.Seek(pane.Get("Pane Info ID")));
  EXPECT_EQ(jet::AsInteger(templatePanes.Get("Project Wide ID")), 101);
  EXPECT_EQ(jet::AsInteger(templatePanes.Get("Is Master")), -1);
}

}  // namespace
