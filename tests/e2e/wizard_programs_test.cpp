// Whole-program runs of the staged wizards and the title manager, as separate processes with
// scripted message boxes: what each shows, how it ends, and that refused files stay untouched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImageReader>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/jet/jet.h"
#include "wizards/common/tests/scratch.h"
#include "wizards/common/tools/sample_project.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

struct LoggedMessage {
  std::string caption;
  std::string text;
  std::string buttons;
};

// The status stays -1 when the program crashed or had to be killed, so a test that expects 0 or 1
// fails in both cases.
struct ProgramRun {
  int exitStatus = -1;
  std::vector<std::string> output;  // stdout lines
  std::vector<LoggedMessage> messages;
};

// A final line feed adds no empty line: "a\nb\n" gives two lines, and empty text gives none, so
// output.empty() can mean that nothing was printed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Keeps empty fields so that field numbers stay fixed: "a\t\tb" gives three fields with an empty
// middle one, and a line without tabs gives one.
std::vector<std::string> SplitAtTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // Without a further tab the count is npos minus start, which is larger than what is left, so
    // substr takes the rest of the line.
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Each test gets a fixture of its own, and with it a fresh scratch directory that holds its
// projects and the message log and is the program's working directory.
class WholeProgram : public ::testing::Test {
 protected:
  // Runs a staged program with every message box answered by its first button and logged.
  ProgramRun Start(const std::string& program, const QStringList& arguments, bool exitAfterStart) {
    const fs::path log = scratch_.path() / "messages.log";
    const fs::path answers = scratch_.path() / "answers.txt";
    // A test may start several programs from one fixture; a log left by the run before would add
    // its messages to this run's.
    fs::remove(log);
    std::ofstream(answers) << "";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TITLESUITE_ANSWERS", QString::fromStdString(answers.string()));
    environment.insert("TITLESUITE_MESSAGE_LOG", QString::fromStdString(log.string()));
    // Without this a wizard that reaches its first page stays in its event loop, and the wait
    // below runs out.
    if (exitAfterStart) environment.insert("TITLESUITE_EXIT_AFTER_START", "1");

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(scratch_.path().string()));
    process.start(QString::fromStdString(program), arguments);
    ProgramRun run;
    // Also false when the program could not be started at all; errorString() tells the two apart.
    // The failure is not fatal because gtest's fatal assertions cannot be used in a function that
    // returns a value.
    if (!process.waitForFinished(60000)) {
      ADD_FAILURE() << program << " did not end: " << process.errorString().toStdString();
      process.kill();
      process.waitForFinished();
      return run;
    }
    // exitCode() means something only after a normal exit, so a crash is mapped to -1.
    run.exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = Lines(process.readAllStandardOutput().toStdString());
    for (const std::string& line : Lines(wizard_testing::FileBytes(log))) {
      const std::vector<std::string> fields = SplitAtTabs(line);
      if (fields.size() == 6 && fields[0] == "message") {
        run.messages.push_back({fields[1], fields[2], fields[3]});
      }
    }
    return run;
  }

  // Only for programs in the wizards' directory; Scrivane stands in the stage root, so its tests
  // call Start themselves.
  ProgramRun Wizard(const std::string& name, const std::vector<std::string>& arguments = {},
                    bool exitAfterStart = false) {
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    return Start(std::string(SUITE_PROGRAM_DIR) + "/" + name, list, exitAfterStart);
  }

  // Returns the path even when the sample could not be made: the error is recorded as a failure
  // and the test runs on. SUITE_RESOURCES_DIR must end in a separator, since the file name is
  // appended to it directly.
  fs::path MakeProject(const std::string& name, const std::string& ownerExe) {
    const fs::path file = scratch_.path() / name;
    const std::string error = wizard_tools::MakeSampleProject(
        file.string(), wizard_tools::OwnerOfProgram(ownerExe),
        std::string(SUITE_RESOURCES_DIR) + "BLANK.$$$", SUITE_RESOURCES_DIR);
    EXPECT_EQ(error, "");
    return file;
  }

  wizard_testing::ScratchDirectory scratch_;
};

// The stored owner Ambrel.exe does not match Corvex.EXE, so start-up ends before a page is made
// and the run needs no exit-after-start. "Document" in the text comes from the record's Wizard
// Name.
TEST_F(WholeProgram, CorvexRefusesAnAmbrelTitleAndLeavesItAsItWas) {
  const fs::path project = MakeProject("Guide.QTP", "Ambrel.exe");
  const std::string before = wizard_testing::FileBytes(project);
  const ProgramRun run = Wizard("Corvex", {project.string()});
  EXPECT_EQ(run.exitStatus, 1);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].caption, "Wizard Mismatch");
  EXPECT_EQ(run.messages[0].text,
            "This title was created with the Document wizard and must be modified using only "
            "that wizard.");
  EXPECT_EQ(run.messages[0].buttons, "Ok");
  EXPECT_EQ(wizard_testing::FileBytes(project), before);
}

TEST_F(WholeProgram, AmbrelEndsWithAMessageOnFilesThatAreNoUsableProject) {
  const fs::path text = scratch_.path() / "Notes.QTP";
  std::ofstream(text) << "Not a database at all.\n";
  const fs::path noRow = MakeProject("NoRow.QTP", "Ambrel.exe");
  // Empties the table but keeps it, so start-up gets as far as the end-of-rows check. The
  // temporary database object is gone after this statement, before the file's bytes are taken.
  jet::Database::Open(noRow.string()).DeleteAll("Wizard Info");
  const std::pair<fs::path, const char*> cases[] = {
      {text, "cannot be opened as a database"},
      {noRow, "has no Wizard Info record"},
  };
  for (const auto& [file, why] : cases) {
    SCOPED_TRACE(file.string());
    const std::string before = wizard_testing::FileBytes(file);
    const ProgramRun run = Wizard("Ambrel", {file.string()}, /*exitAfterStart=*/true);
    EXPECT_EQ(run.exitStatus, 1);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_THAT(run.messages[0].text, HasSubstr(why));
    EXPECT_THAT(run.messages[0].text, HasSubstr(file.string()));
    EXPECT_EQ(run.messages[0].caption, "Ambrel");
    EXPECT_TRUE(run.output.empty());  // no page was shown
    EXPECT_EQ(wizard_testing::FileBytes(file), before);
  }
}

TEST_F(WholeProgram, AmbrelWithoutArgumentStartsANewTitleWithTheDefaults) {
  const ProgramRun run = Wizard("Ambrel", {}, /*exitAfterStart=*/true);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_TRUE(run.messages.empty());
  // The program reads InstallRoot back as its current directory, so the expected root is made
  // canonical to compare equal.
  const std::string root = fs::canonical(SUITE_STAGE_ROOT).string();
  // Whole lines are compared, so "ProjectFile=" matches only an empty value.
  for (const std::string& line :
       {std::string("IsNewTitle=1"), std::string("FirstPage=frmStartNew"), "InstallRoot=" + root,
        "ResourcesDir=" + root + "/Resources/", "WizardDir=" + root + "/programs/wizards",
        "Icon=" + root + "/Resources/Excard.ico", std::string("ProjectFile="),
        std::string("HasBrowse=1"), std::string("HasPrinting=1"), std::string("HasHelp=0"),
        std::string("HelpFileName="), std::string("ButtonLocation=0")}) {
    EXPECT_THAT(run.output, Contains(line));
  }
}

TEST_F(WholeProgram, AmbrelOnItsOwnTitleStartsTheRedesign) {
  const fs::path project = MakeProject("Guide.QTP", "Ambrel.exe");
  // The argument leaves out .QTP while the ProjectFile expected below has it, so the completion of
  // the name is covered too.
  const ProgramRun run = Wizard("Ambrel", {(scratch_.path() / "Guide").string()}, true);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_TRUE(run.messages.empty());
  EXPECT_THAT(run.output, Contains("IsNewTitle=0"));
  EXPECT_THAT(run.output, Contains("FirstPage=frmStartExisting"));
  EXPECT_THAT(run.output, Contains("ProjectFile=" + project.string()));
  EXPECT_THAT(run.output, Contains("PlayerDir=" + (scratch_.path() / "Guide Player").string()));
}

TEST_F(WholeProgram, ScrivaneListsThePagesAndTopicsOfAProject) {
  const fs::path project = MakeProject("Guide.QTP", "Corvex.exe");
  {
    // The end of this block destroys the cursors and then the database, before Scrivane opens the
    // same file.
    jet::Database database = jet::Database::Open(project.string());
    jet::TableCursor pages = database.OpenTable("Page Instances");
    pages.AddNew();
    pages.Set("Context String", std::string("homepage"));
    pages.Set("Title", std::string("Dummy Home Page"));
    pages.Update();
    jet::TableCursor topics = database.OpenTable("Topics");
    topics.AddNew();
    topics.Set("Topic Name", std::string("Dummy"));
    topics.Set("Context String", std::string("homepage"));
    topics.Update();
  }
  const ProgramRun run = Start(std::string(SUITE_STAGE_ROOT) + "/Scrivane.EXE",
                               {QString::fromStdString(project.string())}, true);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_TRUE(run.messages.empty());
  EXPECT_THAT(run.output, Contains("Window=frmManager"));
  EXPECT_THAT(run.output, Contains("Caption=Scrivane - Guide.QTP"));
  EXPECT_THAT(run.output, Contains("PageCount=1"));
  EXPECT_THAT(run.output, Contains("Page=Dummy Home Page\thomepage"));
  EXPECT_THAT(run.output, Contains("Topic=Dummy\thomepage"));
}

TEST_F(WholeProgram, ScrivaneReportsAFileItCannotOpen) {
  const fs::path text = scratch_.path() / "Notes.QTP";
  std::ofstream(text) << "Not a database at all.\n";
  const ProgramRun run = Start(std::string(SUITE_STAGE_ROOT) + "/Scrivane.EXE",
                               {QString::fromStdString(text.string())}, true);
  EXPECT_EQ(run.exitStatus, 1);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].caption, "Scrivane");
  EXPECT_THAT(run.messages[0].text, HasSubstr(text.string()));
}

TEST(StagedResources, TheTitlePlayerIconIsAValidIconFile) {
  // QCoreApplication keeps references to argc and argv, so both must outlive it. The application
  // object lets QImageReader find Qt's image format plugins.
  int argc = 1;
  char name[] = "e2e";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  QImageReader reader(QString(SUITE_RESOURCES_DIR) + "Excard.ico");
  ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
  EXPECT_GE(reader.imageCount(), 1);
  const QImage image = reader.read();
  EXPECT_FALSE(image.isNull());
  EXPECT_TRUE(image.hasAlphaChannel());
}

}  // namespace
