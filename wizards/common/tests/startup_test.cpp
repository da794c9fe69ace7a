/*
 * Runs the real start-up against a scratch install tree and checks how it ends: a new title with
 * defaults, an existing title with its stored settings, or a refusal with a message. Each test
 * chooses a program name, arguments and the contents of a project file; Run turns them into inputs
 * and the outcome lands in state_. Refusals must also leave the state empty, and wherever start-up
 * reads a project whose contents matter, the file's bytes are compared before and after, since it
 * may not write there.
 */
#include "startup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/jet/jet.h"
#include "scratch.h"
#include "wizards/common/tools/sample_project.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Serves both for a new title and for an existing one whose stored columns are empty, as the two
// must give the same settings.
void ExpectNewTitleDefaults(const wizard::WizardState& state) {
  const store::TitleSettings& s = state.Settings;
  EXPECT_EQ(s.SplashPageName, "");
  for (bool on : {s.HasBrowse, s.HasBack, s.HasBookmark, s.HasHistory, s.HasSearch, s.HasNavigation,
                  s.HasKeyword, s.HasNotes, s.HasSelect, s.HasPrinting, s.HasButtons, s.HasMenus}) {
    EXPECT_TRUE(on);
  }
  EXPECT_FALSE(s.HasHelp);
  EXPECT_EQ(s.HelpFileName, "");
  // A plain concatenation, so ResourcesDir has to end with a separator.
  EXPECT_EQ(s.Icon, state.ResourcesDir + "Excard.ico");
  EXPECT_EQ(s.ButtonLocation, 0);
}

// Checks a sample of members. Browse is on in the defaults but off in an empty state, so defaults
// left behind by a failed start would show.
void ExpectEmpty(const wizard::WizardState& s) {
  EXPECT_EQ(s.InstallRoot, "");
  EXPECT_EQ(s.WizardDir, "");
  EXPECT_EQ(s.ProjectFile, "");
  EXPECT_EQ(s.Settings.Icon, "");
  EXPECT_FALSE(s.Settings.HasBrowse);
}

// An installed tree in a scratch directory: <root>/programs/wizards holds the wizards and
// <root>/Resources the resources. Start-up changes the current directory; it is put back.
class StartUp : public ::testing::Test {
 protected:
  StartUp() : previousDirectory_(fs::current_path()) {
    // Start-up works out InstallRoot from the program's path, so the wizards must sit two levels
    // below the root.
    root_ = scratch_.path() / "suite";
    wizards_ = root_ / "programs" / "wizards";
    fs::create_directories(wizards_);
    fs::create_directories(root_ / "Resources");
    // Kept outside the suite tree; MakeProject uses it as the blank database for every sample
    // project.
    wizard_testing::MakeTemplateDatabase(scratch_.path() / "BLANK.$$$");
  }
  // Start-up moves the process into the wizards folder, so it must leave before scratch_ is
  // destroyed, which happens after this body.
  ~StartUp() override { fs::current_path(previousDirectory_); }

  wizard::StartUpResult Run(const std::string& program, std::vector<std::string> arguments,
                            bramblet::Binding& library) {
    wizard::StartUpInputs inputs;
    inputs.arguments = std::move(arguments);
    // No executable is created there; start-up is given its path only.
    inputs.programPath = (wizards_ / program).string();
    // The name must match exactly: "Corvex" gets 16 bits, and any other, such as "AMBREL.EXE",
    // gets 32.
    inputs.projectWideIdBits = program == "Corvex" ? 16 : 32;
    // A fixed point takes the place of a real screen and must come back unchanged in Centre.
    inputs.screenCentre = [] { return desktop::TwipsPoint{7200, 5400}; };
    return wizard::StartUp(inputs, library, state_);
  }

  // Uses the real library; the overload above lets a test pass one that cannot be loaded.
  wizard::StartUpResult Run(const std::string& program, std::vector<std::string> arguments = {}) {
    return Run(program, std::move(arguments), library_);
  }

  // A project file as the wizard that owns it leaves it.
  fs::path MakeProject(const fs::path& file, const std::string& ownerExe) {
    fs::create_directories(file.parent_path());
    // Returns an error text, empty on success. The owner is chosen from the program name, which
    // decides the wizard that may open the file.
    const std::string error = wizard_tools::MakeSampleProject(
        file.string(), wizard_tools::OwnerOfProgram(ownerExe),
        (scratch_.path() / "BLANK.$$$").string(), (root_ / "Resources").string() + "/");
    EXPECT_EQ(error, "");
    return file;
  }

  void SetStored(const fs::path& file,
                 const std::vector<std::pair<std::string, jet::Value>>& cols) {
    jet::Database database = jet::Database::Open(file.string());
    jet::TableCursor info = database.OpenTable("Wizard Info");
    info.MoveFirst();
    // The record is put into edit mode, changed column by column, and written by Update. Database
    // and cursor are local, so both are gone before start-up opens the file.
    info.Edit();
    for (const auto& [column, value] : cols) info.Set(column, value);
    info.Update();
  }

  wizard_testing::ScratchDirectory scratch_;
  fs::path previousDirectory_;
  fs::path root_;
  fs::path wizards_;
  bramblet::Binding library_{{REAL_LIBRARY_PATH}};
  wizard::WizardState state_;
};

TEST_F(StartUp, NewTitleFixesTheDirectoriesAndTakesTheDefaults) {
  // Without arguments there is no project to open, so the title is new and ProjectFile stays
  // empty.
  const wizard::StartUpResult result = Run("Ambrel");
  ASSERT_TRUE(result.ok) << result.message.text;
  EXPECT_TRUE(state_.IsNewTitle);
  EXPECT_EQ(state_.ProgramName, "Ambrel");
  EXPECT_EQ(state_.InstallRoot, root_.string());
  EXPECT_EQ(state_.ResourcesDir, (root_ / "Resources").string() + "/");
  EXPECT_EQ(state_.WizardDir, wizards_.string());
  EXPECT_EQ(fs::current_path(), wizards_);
  // The fixture creates no Ambrel.cfg: start-up succeeds with the path alone, and the file is
  // needed only when the templates are loaded.
  EXPECT_EQ(state_.ConfigurationFile, (wizards_ / "Ambrel.cfg").string());
  EXPECT_EQ(state_.ProjectWideIdBits, 32);
  EXPECT_EQ(state_.Centre.x, 7200);
  EXPECT_EQ(state_.Centre.y, 5400);
  EXPECT_EQ(state_.ProjectFile, "");
  ExpectNewTitleDefaults(state_);
}

TEST_F(StartUp, ExistingTitleTakesItsStoredSettingsAndLeavesTheFileAsItWas) {
  const fs::path project = MakeProject(scratch_.path() / "My Titles" / "Guide.QTP", "Ambrel.exe");
  // Each value differs from its new-title default, so a default that slipped through would fail.
  // Back and Buttons are left alone and must still be on.
  SetStored(project, {{"Has Browse", jet::Bool(false)},
                      {"Has Help", jet::Bool(true)},
                      {"Help File Name", std::string("/help/guide.hlp")},
                      {"Splash Page Name", std::string("/pictures/splash.bmp")},
                      {"Icon", std::string("/icons/guide.ico")},
                      {"Button Location", std::int64_t{3}},
                      {"Has Menus", jet::Bool(false)}});
  // Taken after SetStored, which writes to the file itself.
  const std::string before = wizard_testing::FileBytes(project);

  // The path has a blank and no extension: the arguments are joined and ".QTP" is appended.
  const std::string stem = (scratch_.path() / "My Titles" / "Guide").string();
  // Cuts at the blank in "My Titles": the first argument ends in "/My", the second is
  // "Titles/Guide", and the blank between them belongs to neither. Start-up has to put it back to
  // find the file.
  const std::string split = stem.substr(0, stem.find("My ") + 2);
  const wizard::StartUpResult result = Run("Ambrel", {split, stem.substr(split.size() + 1)});
  ASSERT_TRUE(result.ok) << result.message.text;

  EXPECT_FALSE(state_.IsNewTitle);
  EXPECT_EQ(state_.ProjectFile, project.string());
  EXPECT_EQ(state_.TitleName, "Guide");
  EXPECT_EQ(state_.PlayerExe, (scratch_.path() / "My Titles" / "Guide.exe").string());
  EXPECT_FALSE(state_.Settings.HasBrowse);
  EXPECT_TRUE(state_.Settings.HasBack);
  EXPECT_TRUE(state_.Settings.HasHelp);
  EXPECT_EQ(state_.Settings.HelpFileName, "/help/guide.hlp");
  EXPECT_EQ(state_.Settings.SplashPageName, "/pictures/splash.bmp");
  EXPECT_EQ(state_.Settings.Icon, "/icons/guide.ico");
  EXPECT_EQ(state_.Settings.ButtonLocation, 3);
  EXPECT_FALSE(state_.Settings.HasMenus);
  EXPECT_TRUE(state_.Settings.HasButtons);
  EXPECT_EQ(wizard_testing::FileBytes(project), before);
}

TEST_F(StartUp, EmptyStoredColumnsTakeTheNewTitleDefaults) {
  const fs::path project = MakeProject(scratch_.path() / "Guide.QTP", "Ambrel.exe");
  // Covers a flag, two texts and a number. The columns not listed keep what the sample project
  // stored, which must equal the defaults too.
  SetStored(project, {{"Has Browse", jet::Value{}},
                      {"Icon", jet::Value{}},
                      {"Help File Name", jet::Value{}},
                      {"Button Location", jet::Value{}}});
  ASSERT_TRUE(Run("Ambrel", {project.string()}).ok);
  ExpectNewTitleDefaults(state_);
}

TEST_F(StartUp, ATitleOfTheOtherWizardIsRefusedAndNotTouched) {
  struct Case {
    const char* program;
    const char* owner;
    const char* wizardName;
  };
  // The third case shows that a shared beginning is not enough: "Ambrel2" may not open a title of
  // "Ambrel.exe". The message names the wizard stored in the title, not the one that is running.
  for (const Case& c :
       {Case{"Corvex", "Ambrel.exe", "Document"}, Case{"Ambrel", "Corvex.exe", "FreeForm"},
        Case{"Ambrel2", "Ambrel.exe", "Document"}}) {
    SCOPED_TRACE(c.program);
    // The same path is used on every pass, with the project made anew for that pass's owner.
    const fs::path project = MakeProject(scratch_.path() / "Guide.QTP", c.owner);
    const std::string before = wizard_testing::FileBytes(project);
    const wizard::StartUpResult result = Run(c.program, {project.string()});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message.text, std::string("This title was created with the ") + c.wizardName +
                                       " wizard and must be modified using only that wizard.");
    EXPECT_EQ(result.message.caption, "Wizard Mismatch");
    EXPECT_EQ(result.message.buttons, desktop::Buttons::Ok);
    EXPECT_EQ(wizard_testing::FileBytes(project), before);
    ExpectEmpty(state_);
  }
}

TEST(WizardMismatchRule, IgnoresCaseAndAnyStoredDirectory) {
  // The program name gets ".EXE" before the comparison, so a stored "Ambrel" without extension
  // does not match. Both slash styles count as directory separators, whatever the platform.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"Ambrel.exe", "Ambrel", true},
      {"Ambrel.exe", "AMBREL", true},
      {"AMBREL.EXE", "ambrel", true},
      {R"(C:\Suite\programs\wizards\Ambrel.exe)", "Ambrel", true},
      {"/opt/suite/programs/wizards/Ambrel.exe", "Ambrel", true},
      {"Corvex.exe", "Ambrel", false},
      {"Ambrel", "Ambrel", false},
      {"", "Ambrel", false},
  };
  for (const auto& [stored, program, owns] : cases) {
    EXPECT_EQ(wizard::ProgramOwnsTitle(stored, program), owns) << stored << " / " << program;
  }
}

TEST_F(StartUp, AnUppercaseProgramNameMatchesItsStoredName) {
  const fs::path project = MakeProject(scratch_.path() / "Guide.QTP", "Ambrel.exe");
  // Here the program path carries an extension. It has to be dropped first, or the comparison
  // would be with "AMBREL.EXE.EXE".
  EXPECT_TRUE(Run("AMBREL.EXE", {project.string()}).ok);
}

TEST_F(StartUp, FilesThatAreNoUsableProjectEndTheStartWithAMessage) {
  const fs::path notDatabase = scratch_.path() / "Text.QTP";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // start-up reads it.
  std::ofstream(notDatabase) << "This is a text file, not a project database.\n";
  const fs::path noRow = MakeProject(scratch_.path() / "NoRow.QTP", "Ambrel.exe");
  // Leaves a valid database with an empty table, so opening succeeds and only the lookup of the
  // record fails.
  jet::Database::Open(noRow.string()).DeleteAll("Wizard Info");
  const fs::path missing = scratch_.path() / "Missing.QTP";

  const std::pair<fs::path, const char*> cases[] = {
      {notDatabase, "cannot be opened as a database"},
      {noRow, "has no Wizard Info record"},
      {missing, "does not exist"},
  };
  for (const auto& [file, why] : cases) {
    SCOPED_TRACE(file.string());
    // For the missing file this is an empty string both before and after, so the check below the
    // loop is what shows that start-up did not create it.
    const std::string before = wizard_testing::FileBytes(file);
    const wizard::StartUpResult result = Run("Ambrel", {file.string()});
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.message.text, AllOf(HasSubstr(file.string()), HasSubstr(why)));
    // These failures carry the program's name as caption, unlike a refusal, which uses "Wizard
    // Mismatch".
    EXPECT_EQ(result.message.caption, "Ambrel");
    EXPECT_EQ(wizard_testing::FileBytes(file), before);
    ExpectEmpty(state_);
  }
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(StartUp, AMissingUtilityLibraryEndsTheStartNamingIt) {
  // No project is passed, so the library is the only thing that can fail. The message must give
  // both the path that was tried and the library's name.
  bramblet::Binding absent({"/nonexistent/libBramblet.so"});
  const wizard::StartUpResult result = Run("Ambrel", {}, absent);
  EXPECT_FALSE(result.ok);
  EXPECT_THAT(result.message.text,
              AllOf(HasSubstr("/nonexistent/libBramblet.so"), HasSubstr("LarkspurDLL")));
  ExpectEmpty(state_);
}

}  // namespace
