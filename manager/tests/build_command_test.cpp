// Scrivane.EXE --build, run as a script would run it from the staged tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "manager/seed/seed_description.h"
#include "platform/desktop/feedback.h"
#include "platform/desktop/process.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kProject = R"(
wizard Document toc
media clip.avi "$TITLEDIR$/" baggage
template "Single Pane" "1;BackColorNSR=%A1" master
  pane Main master id=101
topic Home homepage searchable text="Welcome."
page homepage "Guide Home" template=1 home
  show 1 Home
  contents "Guide Home"
)";

class BuildCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace("scrivane_build");
    root_ = scratch_->path().string();
    titleDir_ = root_ + "/My Titles";
    fs::create_directory(titleDir_);
  }
  void TearDown() override { scratch_.reset(); }

  void SeedGuide() {
    std::string description = kProject;
    description.replace(description.find("$TITLEDIR$"), 10, titleDir_);
    ASSERT_EQ(seed::SeedProjectFile(SUITE_RESOURCES_DIR "BLANK.$$$", titleDir_ + "/Guide",
                                    description, "", desktop::ProcessFeedback()),
              std::nullopt);
    std::ofstream(titleDir_ + "/clip.avi") << "RIFF";
  }

  // Runs the staged program with the arguments; `environment` is put before it ("A=b").
  int Run(const std::vector<std::string>& arguments, const std::string& environment = "",
          const std::string& workingDirectory = "") {
    std::vector<std::string> command = {"env", "-u", "TITLESUITE_PROGRAM_DIR"};
    if (!environment.empty()) command.push_back(environment);
    command.push_back(SUITE_STAGE_ROOT "/Scrivane.EXE");
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string line = workingDirectory.empty() ? "" : "cd '" + workingDirectory + "' && ";
    for (const std::string& word : command) line += "'" + word + "' ";
    line += ">'" + root_ + "/out.txt' 2>'" + root_ + "/err.txt'";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Read(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::vector<std::string> FilesLeft() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(titleDir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::optional<test_support::ScratchDirectory> scratch_;
  std::string root_;
  std::string titleDir_;
};

TEST_F(BuildCommand, BuildsTheTitleWithTheStagedCompiler) {
  SeedGuide();
  ASSERT_EQ(Run({"--build", titleDir_ + "/Guide.QTP"}), 0) << Read(root_ + "/err.txt");
  // The compiler's own report comes first; the title's path ends the output.
  EXPECT_THAT(Read(root_ + "/out.txt"), ::testing::EndsWith("\n" + titleDir_ + "/Guide.M14\n"));
  EXPECT_EQ(FilesLeft(), (std::vector<std::string>{"Guide.LDB", "Guide.LOG", "Guide.M14",
                                                   "Guide.QTP", "clip.avi"}));
}

TEST_F(BuildCommand, RelativeProjectPathStillFindsTheMarkerBaggageFile) {
  SeedGuide();
  ASSERT_EQ(Run({"--build", "Guide.QTP"}, "", titleDir_), 0) << Read(root_ + "/err.txt");
  // The marker file is named by its full path in the MVP file; a relative title directory would
  // make the compiler look for it beside the MVP file under a doubled path and leave it out.
  EXPECT_THAT(Read(titleDir_ + "/Guide.LOG"), ::testing::Not(::testing::HasSubstr("2008")));
}

// The compiler logged a missing baggage file and --build still exited 0 without a word.
TEST_F(BuildCommand, ExitsWithAFailureAndPrintsTheErrorsWhenTheLogListsErrors) {
  SeedGuide();
  fs::remove(titleDir_ + "/clip.avi");
  EXPECT_EQ(Run({"--build", titleDir_ + "/Guide.QTP"}), 1);
  const std::string errors = Read(root_ + "/err.txt");
  EXPECT_THAT(errors, ::testing::HasSubstr("error 2008: missing baggage file"));
  EXPECT_THAT(errors, ::testing::HasSubstr(titleDir_ + "/Guide.LOG"));
  EXPECT_TRUE(fs::exists(titleDir_ + "/Guide.M14")) << "the title is written for the author to see";
}

TEST_F(BuildCommand, ExitsWithAFailureWhenNoTitleIsWritten) {
  SeedGuide();
  // A compiler that writes nothing, beside the real utility library.
  const std::string programs = root_ + "/programs";
  fs::create_directory(programs);
  std::ofstream(programs + "/MVCC14N.EXE") << "#!/bin/sh\nexit 3\n";
  chmod((programs + "/MVCC14N.EXE").c_str(), 0755);
  fs::create_symlink(SUITE_PROGRAM_DIR "/libBramblet.so", programs + "/libBramblet.so");

  EXPECT_EQ(Run({"--build", titleDir_ + "/Guide.QTP"}, "TITLESUITE_PROGRAM_DIR=" + programs), 1);
  EXPECT_THAT(Read(root_ + "/err.txt"), ::testing::HasSubstr("No title was written"));
  EXPECT_EQ(Run({"--build", titleDir_ + "/Missing.QTP"}), 1);
  EXPECT_THAT(Read(root_ + "/err.txt"), ::testing::HasSubstr("Missing.QTP does not exist"));
  EXPECT_EQ(Run({"--build"}), 2);
}

// An unreadable project once gave "Error Opening Project ..." and nothing more, a directory was
// said not to exist, and a long path made a message no one could read.
TEST_F(BuildCommand, AnUnreadableProjectSaysWhyInAReadableMessage) {
  struct Case {
    const char* name;
    std::string project;
    bool directory;    // else a file of garbage
    const char* says;  // in the message
  };
  std::string deep = titleDir_;
  for (int level = 0; deep.size() < 600; ++level) {
    deep += "/level" + std::to_string(level) + std::string(40, 'x');
  }
  fs::create_directories(deep);
  const Case cases[] = {
      {"a directory", titleDir_ + "/Folder.QTP", true, "is a directory"},
      {"not a database", titleDir_ + "/Garbage.QTP", false, "Error Opening Project "},
      {"a long path", deep + "/Garbage.QTP", false, "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.directory) {
      fs::create_directory(c.project);
    } else {
      std::ofstream(c.project) << "this is not a project\n";
    }
    EXPECT_EQ(Run({"--build", c.project}), 1);
    const std::string errors = Read(root_ + "/err.txt");
    EXPECT_THAT(errors, ::testing::HasSubstr(c.says));
    EXPECT_THAT(errors, ::testing::Not(::testing::HasSubstr("does not exist")));
    std::istringstream lines(errors);
    std::string line;
    while (std::getline(lines, line)) EXPECT_LE(line.size(), 420u) << line;
    if (!c.directory && std::string(c.name) != "a long path") {
      // The reason stands on its own line below the fixed text.
      const std::string fixed =
          "Error Opening Project " + c.project.substr(0, c.project.size() - 4) + ".\n";
      const std::size_t at = errors.find(fixed);
      ASSERT_NE(at, std::string::npos) << errors;
      EXPECT_NE(errors[at + fixed.size()], '\n') << "a reason, not a blank line: " << errors;
    }
  }
}

}  // namespace
