/*
 * Checks how command lines are split and joined, how programs are found, and how they are run. The
 * splitting rules matter to the later tests too, since RunAndWait and StartDetached take one
 * command line, and the shell commands in it rely on quotes to stay a single argument. Real
 * programs and small scripts are started, so these tests need a POSIX shell and use scratch
 * directories for their files.
 */
#include "process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/write_file.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;
using test_support::ScopedEnvironment;
using TempDirectory = test_support::ScratchDirectory;
using test_support::WriteFile;
using Arguments = std::vector<std::string>;

struct SplitRow {
  std::string line;
  Arguments expected;
};

TEST(SplitCommandLine, FollowsTheWindowsRules) {
  // Blanks and tabs separate arguments outside quotes, and a pair of quotes with nothing in it
  // still makes an empty argument. Backslashes are special just before a quote: each pair gives
  // one backslash, and an odd one left over makes the quote literal. A quote that is never closed
  // runs to the end of the line.
  const std::vector<SplitRow> rows{
      {"", {}},
      {" \t ", {}},
      {"a b  c", {"a", "b", "c"}},
      {"a\tb", {"a", "b"}},
      {"\"a b\" c", {"a b", "c"}},
      {"MVCC14N.EXE \"C:\\My Titles\\Guide.MVP\"", {"MVCC14N.EXE", "C:\\My Titles\\Guide.MVP"}},
      {"C:\\Program Files\\x", {"C:\\Program", "Files\\x"}},
      {"\"\"", {""}},
      {"a \"\" b", {"a", "", "b"}},
      {"a\"\"b", {"ab"}},
      {"ab\"c d\"ef", {"abc def"}},
      {"a\\\\b", {"a\\\\b"}},        // backslashes not before a quote are literal
      {"a\\b\\", {"a\\b\\"}},        // also at the end
      {"a\\\"b", {"a\"b"}},          // 1 backslash + quote: a literal quote
      {"a\\\\\\\"b", {"a\\\"b"}},    // 3 backslashes + quote: 1 backslash, literal quote
      {"a\\\\\"b c\"", {"a\\b c"}},  // 2 backslashes + quote: 1 backslash, quote toggles
      {"\"C:\\Dir\\\\\" x", {"C:\\Dir\\", "x"}},
      {"\"unterminated arg", {"unterminated arg"}},
      {"vb32.exe /make \"C:\\T\\Guide Player\\Guide\"",
       {"vb32.exe", "/make", "C:\\T\\Guide Player\\Guide"}},
  };
  for (const SplitRow& row : rows) {
    SCOPED_TRACE("command line: " + row.line);
    EXPECT_EQ(SplitCommandLine(row.line), row.expected);
  }
}

TEST(JoinCommandLine, QuotesOnlyWhatNeedsItAndSplitsBackTheSame) {
  EXPECT_EQ(JoinCommandLine({"player", "C:\\My Titles\\Guide.M14"}),
            "player \"C:\\My Titles\\Guide.M14\"");
  EXPECT_EQ(JoinCommandLine({"a", ""}), "a \"\"");
  EXPECT_EQ(JoinCommandLine({"C:\\T\\x"}), "C:\\T\\x");

  // These lists hold what is hard to quote. "C:\Dir With Blank\" needs quotes for its blanks, and
  // its last backslash must then be doubled, or it would make the closing quote literal and
  // swallow the next argument.
  const std::vector<Arguments> lists{
      {"plain", "two words", "tab\there"},
      {"C:\\Dir With Blank\\", "end\\"},
      {"say \"hi\"", "\\\"", "a\\\\\"b"},
      {"", "[Title]", "\\\\server\\share"},
  };
  for (const Arguments& arguments : lists) {
    SCOPED_TRACE(JoinCommandLine(arguments));
    EXPECT_EQ(SplitCommandLine(JoinCommandLine(arguments)), arguments);
  }
}

// Writes the file first and then gives it execute permission, without which the system would
// refuse to run it.
void WriteScript(const std::string& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body + "\n");
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// The same name is placed in all three locations and the current winner is removed at each step,
// so each expectation shows the next place in the search order.
TEST(FindProgram, LooksInOwnDirectoryThenTheSuiteDirectoryThenPath) {
  TempDirectory suiteDirectory;
  TempDirectory pathDirectory;
  const std::string name = "desktop_probe_program";
  WriteScript(suiteDirectory / name, "exit 0");
  WriteScript(pathDirectory / name, "exit 0");
  ScopedEnvironment suite("TITLESUITE_PROGRAM_DIR", suiteDirectory.path());
  // The scratch directory goes in front of the old PATH, so its copy is found before any other.
  ScopedEnvironment path("PATH", pathDirectory.path().string() + ":" + std::getenv("PATH"));
  EXPECT_EQ(FindProgram(name), suiteDirectory / name);

  const std::string own = OwnExecutableDirectory() + "/" + name;
  WriteScript(own, "exit 0");
  EXPECT_EQ(FindProgram(name), own);
  // Removed at once, since a copy beside the test program would win over the directories checked
  // next.
  fs::remove(own);

  fs::remove(suiteDirectory / name);
  EXPECT_EQ(FindProgram(name), pathDirectory / name);
  fs::remove(pathDirectory / name);
  EXPECT_EQ(FindProgram(name), "");
}

TEST(FindProgram, TakesANameWithADirectoryAsItIs) {
  // A name with a directory in it is returned without a search and without a check that the file
  // exists.
  EXPECT_EQ(FindProgram("/no/such/dir/tool"), "/no/such/dir/tool");
  EXPECT_EQ(FindProgram("./tool"), "./tool");
  EXPECT_EQ(FindProgram(""), "");
}

TEST(OwnExecutable, IsTheRunningTestProgram) {
  EXPECT_EQ(FileNamePart(OwnExecutablePath()), "desktop_tests");
  EXPECT_EQ(OwnExecutableDirectory(), DirectoryPart(OwnExecutablePath()));
  EXPECT_TRUE(FileExists(OwnExecutablePath()));
}

TEST(RunAndWait, ReportsTheExitStatusOfAProgramThatEndsAtOnce) {
  const RunResult result = RunAndWait("/bin/true", WindowStyle::Hidden);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.error, "");
}

TEST(RunAndWait, WaitsForTheProgramsWorkAndItsStatus) {
  TempDirectory temp;
  const std::string out = temp / "out file.txt";
  // Two levels of quotes: the double ones keep the script one argument for the splitter, and the
  // single ones are for the shell, because the file name contains a blank.
  const RunResult result =
      RunAndWait("sh -c \"sleep 0.1; echo written > '" + out + "'; exit 3\"", WindowStyle::Normal);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exitStatus, 3);
  // The text is written only after the sleep, so finding it here shows that the call did not
  // return early.
  EXPECT_EQ(ReadWholeFile(out), "written\n");
}

TEST(RunAndWait, SignalEndsAreReportedAbove128) {
  // The shell replaces $$ with its own process id and so kills itself with signal 9; the expected
  // status is 128 + 9 = 137.
  const RunResult result = RunAndWait("sh -c \"kill -9 $$\"", WindowStyle::Hidden);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exitStatus, 128 + 9);
}

TEST(RunAndWait, ProgramsThatCannotStartSayWhy) {
  const RunResult missing = RunAndWait("no_such_program_anywhere -x", WindowStyle::Hidden);
  EXPECT_FALSE(missing.started);
  EXPECT_NE(missing.error.find("no_such_program_anywhere"), std::string::npos);

  TempDirectory temp;
  // Exists but was not made by WriteScript, so it has not been given execute permission: the file
  // is found and the start still fails.
  WriteFile(temp / "not_executable", "#!/bin/sh\n");
  const RunResult refused = RunAndWait(temp / "not_executable", WindowStyle::Hidden);
  EXPECT_FALSE(refused.started);
  EXPECT_NE(refused.error, "");

  // Blanks alone split into no arguments, so there is no program to start, and that too must come
  // with an error text.
  const RunResult empty = RunAndWait("   ", WindowStyle::Hidden);
  EXPECT_FALSE(empty.started);
  EXPECT_NE(empty.error, "");
}

TEST(RunAndWait, LetsPendingEventsRunWhileItWaits) {
  int argc = 1;
  char name[] = "desktop_tests";
  char* argv[] = {name, nullptr};
  // Qt keeps references to argc and argv, so they are declared before the application and outlive
  // it.
  QCoreApplication application(argc, argv);
  bool timerRan = false;
  // A timer needs running event processing to fire. Nothing else in this test provides it, so the
  // flag can be set only while RunAndWait is waiting.
  QTimer::singleShot(0, [&timerRan] { timerRan = true; });
  const RunResult result = RunAndWait("sh -c \"sleep 0.2\"", WindowStyle::Hidden);
  EXPECT_TRUE(result.started);
  EXPECT_TRUE(timerRan);
}

TEST(StartDetached, ReturnsWhileTheProgramGoesOn) {
  TempDirectory temp;
  const std::string flag = temp / "started";
  std::string error;
  ASSERT_TRUE(StartDetached("sh -c \"echo yes > '" + flag + "'\"", &error)) << error;
  // StartDetached does not wait, so the file may appear some time after it returns. The loop polls
  // every 10 ms and gives up after 10 seconds; the steady clock is not affected by changes to the
  // system time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!FileExists(flag) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(FileExists(flag));

  EXPECT_FALSE(StartDetached("no_such_program_anywhere", &error));
  EXPECT_NE(error.find("no_such_program_anywhere"), std::string::npos);
}

}  // namespace
}  // namespace desktop
