// The whole title build: the MVP and contents files against golden files, progress, the
// compiler run (a fake compiler, and the real one), renaming and clean-up.
//
// The golden files in tests/data hold "$TITLEDIR$" where the title directory stands. To refresh
// them after an intended change, run bash scripts/update-golden.sh and review the difference with `git diff authoring/build/tests/data`.
#include "authoring/build/title_build.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <set>

#include "build_fixture.h"
#include "platform/desktop/progress.h"
#include "tests/support/golden_files.h"

namespace {

using build_test::ReadFile;
using build_test::ReplaceAll;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

// Stands in for the title compiler: writes the two outputs named after its argument.
constexpr const char* kFakeCompiler = R"(#!/bin/sh
base="${1%.*}"
printf 'compiled %s\n' "$1" > "$base.M14"
printf 'log of %s\n' "$1" > "$base.LOG"
)";

// The real library, with faults on purpose: a topic whose file it refuses to write, or the library
// lost (a routine that cannot be bound) at a given emit.
class FaultyLibraryOutput : public titlebuild::TopicOutput {
 public:
  // Wraps the caller's binding, so calls without a planned fault reach the real library and write
  // real files.
  explicit FaultyLibraryOutput(bramblet::Binding& library) : library_(library) {}
  std::int32_t EmitRtfFile(const std::string& topicText, const titlebuild::TopicStrings& strings,
                           const std::string& rtfPath, std::int32_t nsrPosition) override {
    // Counts each call, refused ones included. The count is already 1 at the first comparison, so
    // the default 0 of loseLibraryAtEmit never matches.
    if (++emits_ == loseLibraryAtEmit) {
      throw bramblet::BindingError("the routine TopicEmitRtfFile of Bramblet cannot be bound");
    }
    // Returns the failure code without calling the library, so no file of that name comes into
    // being.
    if (std::filesystem::path(rtfPath).filename() == refusedFile) return -4;
    return library_.EmitRtfFile(topicText, strings, rtfPath, nsrPosition);
  }
  std::int32_t OpenDummyFile(const std::string& path) override {
    return library_.OpenDummyFile(path);
  }
  std::int32_t AddDummyTopic(std::int32_t dummyFile, const titlebuild::TopicStrings& strings,
                             const std::string& embeddedWindowText,
                             std::int32_t nonScrolling) override {
    return library_.AddDummyTopic(dummyFile, strings, embeddedWindowText, nonScrolling);
  }
  std::int32_t CloseDummyFile(std::int32_t dummyFile) override {
    return library_.CloseDummyFile(dummyFile);
  }

  std::string refusedFile;
  int loseLibraryAtEmit = 0;

 private:
  titlebuild::LibraryTopicOutput library_;
  int emits_ = 0;
};

// Keeps a copy of each progress state in order, so that a test can look at the whole run after the
// build.
class ProgressRecorder : public desktop::ProgressObserver {
 public:
  void Changed(const desktop::ProgressState& state) override { states.push_back(state); }
  std::vector<desktop::ProgressState> states;
};

// Points the program lookup at a directory for the lifetime of the object.
class ProgramDirectory {
 public:
  // The old value is kept in an optional, which tells a variable that was not set from one that
  // was set to an empty string; the destructor needs the difference.
  explicit ProgramDirectory(const std::string& directory) {
    if (const char* old = std::getenv("TITLESUITE_PROGRAM_DIR")) previous_ = old;
    setenv("TITLESUITE_PROGRAM_DIR", directory.c_str(), 1);
  }
  ~ProgramDirectory() {
    if (previous_) {
      // Put back even when a test leaves early through a failed ASSERT, so later tests in the
      // process see the environment they expect.
      setenv("TITLESUITE_PROGRAM_DIR", previous_->c_str(), 1);
    } else {
      unsetenv("TITLESUITE_PROGRAM_DIR");
    }
  }

 private:
  std::optional<std::string> previous_;
};

// Adds to BuildTest a directory for compilers, the real library and shorthands for running a build
// and reading its results. A test seeds a project first, since Build takes stem_ and the open
// project from there.
class TitleBuild : public build_test::BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    // Lies beside the title directory, not in it, so the compiler never turns up in FilesLeft.
    programsDir_ = titleDir_ + ".programs";
    std::filesystem::create_directory(programsDir_);
  }
  void TearDown() override {
    BuildTest::TearDown();
    // With an error code remove_all does not throw, so a directory that cannot be removed does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(programsDir_, ignored);
  }

  void InstallFakeCompiler() {
    const std::string path = programsDir_ + "/MVCC14N.EXE";
    // The temporary stream is closed at the end of this statement, so the script is complete
    // before it is made executable.
    std::ofstream(path) << kFakeCompiler;
    chmod(path.c_str(), 0755);
  }

  // Asks for a table of contents in each build; a test that wants none, or another stem, fills in
  // BuildOptions itself.
  titlebuild::BuildOutcome Build(titlebuild::TopicOutput& output, bool compile,
                                 bool keepRtf = false, bool keepMvp = false) {
    titlebuild::BuildOptions options;
    options.stem = stem_;
    options.hasTableOfContents = true;
    options.keepRtfFiles = keepRtf;
    options.keepMvpFile = keepMvp;
    options.compile = compile;
    // Empty unless the test has set it, as the one with a long title name does.
    options.shortPathForm = shortPathForm_;
    return titlebuild::BuildTitle(Open(), output, options);
  }
  titlebuild::BuildOutcome BuildWithLibrary(bool compile, bool keepRtf = false,
                                            bool keepMvp = false) {
    titlebuild::LibraryTopicOutput output(library_);
    return Build(output, compile, keepRtf, keepMvp);
  }

  // Compares a written file with its golden file, or rewrites the golden file when asked.
  void ExpectGolden(const std::string& written, const std::string& golden) {
    std::string actual = ReadFile(written);
    const std::string goldenPath = std::string(SUITE_TEST_DATA_DIR) + "/" + golden;
    if (test_support::UpdatingGoldenFiles()) {
      std::string generic = actual;
      ReplaceAll(generic, titleDir_, "$TITLEDIR$");
      std::ofstream(goldenPath, std::ios::binary) << generic;
      // A refresh compares nothing, so a run in that mode says nothing about whether the output is
      // right.
      return;
    }
    std::string expected = ReadFile(goldenPath);
    // ReadFile gives an empty string for a file it cannot open, so a missing golden file is
    // reported by its path instead of as a difference. The ASSERT leaves only this function; the
    // calling test goes on.
    ASSERT_FALSE(expected.empty()) << goldenPath;
    ReplaceAll(expected, "$TITLEDIR$", titleDir_);
    EXPECT_EQ(actual, expected) << written << " differs from " << goldenPath;
  }

  // Returns the lines that end in CR LF, without the line ends. Text after the last CR LF is
  // dropped, and a missing MVP file gives an empty list. The file must still exist, so the build
  // has to run without compiling or keep it.
  std::vector<std::string> MvpLines() {
    std::vector<std::string> lines;
    const std::string text = ReadFile(stem_ + ".MVP");
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) break;
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  std::string LastBuildTime() {
    jet::TableCursor info = Open().database.OpenTable("Project Info");
    // "no record" keeps an empty table apart from a record whose time is empty.
    return info.Eof() ? "no record" : jet::AsText(info.Get("Last Build Time"));
  }

  bramblet::Binding library_{{REAL_LIBRARY_PATH}};
  std::string programsDir_;
  std::function<std::string(const std::string&)> shortPathForm_;
};

TEST_F(TitleBuild, GoldenMvpAndContentsFileForEveryKindOfRow) {
  SeedFile("every_kind_of_row.seed");
  const titlebuild::BuildOutcome outcome = BuildWithLibrary(/*compile=*/false);
  EXPECT_FALSE(outcome.compilerRan);
  ExpectGolden(stem_ + ".MVP", "every_kind_of_row.MVP");
  ExpectGolden(InTitleDir("__TOC__"), "every_kind_of_row.TOC");
  EXPECT_THAT(MessageTexts(), IsEmpty());
  // Without a compiler run the topic files and the marker stay on disk, so their presence can be
  // checked directly.
  for (const char* name : {"Home.RTF", "Intro.RTF", "Sidebar.RTF", "Caption.RTF", "Loose.RTF",
                           "__Pages.RTF", "Document.$$$"}) {
    EXPECT_TRUE(std::filesystem::exists(InTitleDir(name))) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(InTitleDir("__Placeholder__.RTF")));
  // The build time is set although no compiler ran.
  EXPECT_NE(LastBuildTime(), "");
}

TEST_F(TitleBuild, ProgressShowsEachStepAndStopsAtItsMaximum) {
  // Three topics on two pages, a media file and two contents entries give each step something to
  // count; the figures are worked out further down.
  Seed(R"(
media a.wav /m/
template T "" master
  pane Main master
topic One one
topic Two two
topic Three three
page p1 "P1" template=1 home
  show 1 One
  contents "P1"
page p2 "P2" template=1
  contents "P2"
)");
  ProgressRecorder progress;
  desktop::ScopedProgressObserver observing(&progress);
  build_test::RecordingOutput output;
  Build(output, /*compile=*/false);

  std::vector<std::string> texts;
  // Neighbouring states with the same text are merged and empty texts skipped, leaving the order
  // in which the captions changed.
  for (const auto& state : progress.states) {
    if (!state.actionText.empty() && (texts.empty() || texts.back() != state.actionText)) {
      texts.push_back(state.actionText);
    }
  }
  EXPECT_THAT(texts,
              ElementsAre("Creating MVP File...", "Creating MVP File... \r\nCreating RTF Files...",
                          "Creating MVP File... \r\nWriting Keyword Groups...",
                          "Creating MVP File... \r\nWriting Browse Groups...",
                          "Creating MVP File... \r\nWriting Search Groups...",
                          "Creating MVP File... \r\nListing Baggage Files..."));
  // The last state is the bar being hidden, so the final figures stand in the one before it; two
  // states are needed to index that safely.
  ASSERT_GE(progress.states.size(), 2u);
  // Maximum: 2 contents entries + 4 topics + 1 media element + 2 pages. Steps: the 2 contents
  // lines, the 3 topics after the first and the media element.
  const desktop::ProgressState& last = progress.states[progress.states.size() - 2];
  EXPECT_EQ(last.maximum, 9);
  EXPECT_EQ(last.value, 6);
  EXPECT_FALSE(progress.states.back().visible);
}

TEST_F(TitleBuild, GroupRowsAreSteppedTwiceButTheBarStopsAtItsMaximum) {
  // One group of each kind and no pages or topics, so the group rows make up nearly the whole
  // maximum.
  Seed(R"(
browse-group 1 B
search-group 2 S
keyword-group 3 K Unused
)");
  ProgressRecorder progress;
  desktop::ScopedProgressObserver observing(&progress);
  build_test::RecordingOutput output;
  Build(output, /*compile=*/false);
  int highest = 0;
  // Takes the highest value of the whole run, so going past the maximum at any moment fails the
  // test, not just at the end.
  for (const auto& state : progress.states) highest = std::max(highest, state.value);
  EXPECT_EQ(highest, 4) << "3 group rows + the first topic, though 6 steps were made";
}

TEST_F(TitleBuild, CleanUpLeavesWhatTheKeepFlagsAndCompilingSay) {
  struct Case {
    const char* what;
    bool compile, keepRtf, keepMvp;
    std::vector<std::string> left;
  };
  // Present in every case: the project's own two files and the file the test puts there itself.
  const std::vector<std::string> project = {"Guide.LDB", "Guide.QTP", "__Placeholder__.RTF"};
  const std::vector<std::string> sources = {"Caption.RTF", "Home.RTF",    "Intro.RTF",
                                            "Loose.RTF",   "Sidebar.RTF", "__Pages.RTF"};
  // Sorts after joining because FilesLeft returns sorted names and the comparison depends on
  // order.
  const auto with = [&](std::vector<std::string> names) {
    names.insert(names.end(), project.begin(), project.end());
    std::sort(names.begin(), names.end());
    return names;
  };
  // What a build without the compiler leaves: the topic files plus the marker, the MVP file and
  // the contents file.
  std::vector<std::string> everything = sources;
  everything.insert(everything.end(), {"Document.$$$", "Guide.MVP", "__TOC__"});
  std::vector<std::string> kept = sources;
  kept.insert(kept.end(), {"Guide.LOG", "Guide.M14", "Guide.MVP"});
  // In the first case both keep flags are false and still nothing is deleted: clean-up applies
  // only when compiling. The last case keeps the topic files and the MVP file, but the marker and
  // the contents file go all the same.
  const Case cases[] = {
      {"compile off", false, false, false, with(everything)},
      {"nothing kept", true, false, false, with({"Guide.LOG", "Guide.M14"})},
      {"both kept", true, true, true, with(kept)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Run by hand so that each case starts in a new, empty title directory; files left by one case
    // would otherwise count in the next.
    TearDown();
    SetUp();
    InstallFakeCompiler();
    // Must follow SetUp, which sets programsDir_, and lasts to the end of this round, so the
    // variable is restored before the next case.
    const ProgramDirectory programs(programsDir_);
    SeedFile("every_kind_of_row.seed");
    // The first topic is never written, so a file of its name is never deleted either.
    std::ofstream(InTitleDir("__Placeholder__.RTF")) << "not the build's";
    const titlebuild::BuildOutcome outcome = BuildWithLibrary(c.compile, c.keepRtf, c.keepMvp);
    EXPECT_EQ(FilesLeft(), c.left);
    // The fake compiler writes its title on each run, so a title is expected exactly when
    // compiling is on.
    EXPECT_EQ(outcome.titleWritten, c.compile);
    EXPECT_EQ(ReadFile(InTitleDir("__Placeholder__.RTF")), "not the build's");
  }
}

TEST_F(TitleBuild, LongTitleNameKeepsLongOutputNames) {
  InstallFakeCompiler();
  const ProgramDirectory programs(programsDir_);
  SeedFile("every_kind_of_row.seed", "GuideLongName");
  // Older outputs under the long names must give way to the new ones; their text would show if
  // they were left in place.
  std::ofstream(InTitleDir("GuideLongName.M14")) << "an older title";
  std::ofstream(InTitleDir("GuideLongName.LOG")) << "an older log";
  // As a host with 8.3 names: the short name is another name of the same file.
  shortPathForm_ = [this](const std::string& path) {
    const std::string alias = InTitleDir("GUIDEL~1.MVP");
    // Through the link the compiler can open the MVP file by its short name, while the outputs it
    // names after its argument are separate files, GUIDEL~1.M14 and GUIDEL~1.LOG.
    std::filesystem::create_symlink(path, alias);
    return alias;
  };
  const titlebuild::BuildOutcome outcome = BuildWithLibrary(/*compile=*/true);
  EXPECT_TRUE(outcome.titleWritten);
  EXPECT_EQ(outcome.titleFile, InTitleDir("GuideLongName.M14"));
  // The text proves two things at once: the compiler was given the short name, and its output
  // replaced the older title under the long name.
  EXPECT_EQ(ReadFile(InTitleDir("GuideLongName.M14")),
            "compiled " + InTitleDir("GUIDEL~1.MVP") + "\n");
  EXPECT_EQ(ReadFile(InTitleDir("GuideLongName.LOG")),
            "log of " + InTitleDir("GUIDEL~1.MVP") + "\n");
  // The outputs must have been moved, not copied, so nothing is left under the short names.
  EXPECT_FALSE(std::filesystem::exists(InTitleDir("GUIDEL~1.M14")));
  EXPECT_FALSE(std::filesystem::exists(InTitleDir("GUIDEL~1.LOG")));
}

TEST_F(TitleBuild, WithoutContentsOrHomePage) {
  // The page has a contents entry but is not marked as home, so the missing contents file can only
  // come from the option.
  Seed(R"(
wizard FreeForm
template T "" master
  pane Main master
topic One one
page p1 "P1" template=1
  show 1 One
  contents "P1"
)");
  titlebuild::BuildOptions options;
  options.stem = stem_;
  options.hasTableOfContents = false;
  options.compile = false;
  build_test::RecordingOutput output;
  titlebuild::BuildTitle(Open(), output, options);
  EXPECT_FALSE(std::filesystem::exists(InTitleDir("__TOC__")));
  const std::vector<std::string> lines = MvpLines();
  // With no home page the entry is still written, with nothing after the equals sign.
  EXPECT_THAT(lines, Contains("CONTENTS="));
  EXPECT_THAT(lines, Not(Contains("__TOC__")));
  ASSERT_FALSE(lines.empty());
  // The marker takes its name from the wizard line of the seed, here FreeForm.
  EXPECT_EQ(lines.back(), InTitleDir("FreeForm.$$$")) << "the baggage list ends the file";
}

TEST_F(TitleBuild, TheTopicWalkSurvivesLookupsOfOtherTopics) {
  // Each page's Tag names the topic of its second pane, which comes later in Topic ID order.
  std::string description = "template T \"1;%1;%2\" master\n  pane Main master\n  pane Side\n";
  for (int i = 1; i <= 4; ++i) {
    description += "topic M" + std::to_string(i) + " m" + std::to_string(i) + "\n";
  }
  for (int i = 1; i <= 4; ++i) {
    description += "topic S" + std::to_string(i) + " s" + std::to_string(i) + "\n";
  }
  // Page n shows topic Mn in its first pane and Sn in its second, so expanding the Tag for Mn
  // seeks a topic four records further on. If the cursor stayed there, the walk would skip the
  // topics in between.
  for (int i = 1; i <= 4; ++i) {
    const std::string n = std::to_string(i);
    description +=
        "page p" + n + " P" + n + " template=1\n  show 1 M" + n + "\n  show 2 S" + n + "\n";
  }
  Seed(description);
  build_test::RecordingOutput output;
  Build(output, /*compile=*/false);
  const std::vector<std::string> lines = MvpLines();
  const auto files = std::find(lines.begin(), lines.end(), "[FILES]");
  ASSERT_NE(files, lines.end());
  // Each topic is listed once and in Topic ID order, with the dummy topics file last.
  EXPECT_THAT(std::vector<std::string>(files + 1, files + 10),
              ElementsAre("M1.RTF", "M2.RTF", "M3.RTF", "M4.RTF", "S1.RTF", "S2.RTF", "S3.RTF",
                          "S4.RTF", "__Pages.RTF"));
  ASSERT_NE(output.Emitted("M2.RTF"), nullptr);
  // The Tag "1;%1;%2" on page 2 takes both context strings, so the lookup of the other topic did
  // happen.
  EXPECT_EQ(output.Emitted("M2.RTF")->strings.entryString, "1;m2;s2");
}

TEST_F(TitleBuild, NamesThatWouldLeaveTheTitleDirectoryAreRefused) {
  // Two names try to climb out of the directory: the wizard's, from which the marker file is
  // named, and a topic's. The topic Fine shows that the build carries on with the rest.
  Seed(R"(
wizard "../Document"
template T "" master
  pane Main master
topic "../Escape" escape
topic Fine fine
)");
  build_test::RecordingOutput output;
  Build(output, /*compile=*/false);
  ASSERT_EQ(output.Calls("emit").size(), 1u);
  EXPECT_EQ(output.Calls("emit")[0].path, InTitleDir("Fine.RTF"));
  const std::vector<std::string> lines = MvpLines();
  EXPECT_THAT(lines, Not(Contains("../Escape.RTF")));
  const auto baggage = std::find(lines.begin(), lines.end(), "[BAGGAGE]");
  ASSERT_NE(baggage, lines.end());
  // Only the contents file is left in the list, so the refused marker is neither written nor named
  // to the compiler.
  EXPECT_THAT(std::vector<std::string>(baggage + 1, lines.end()), ElementsAre("__TOC__"));
  // Two refused names, two messages.
  EXPECT_EQ(messages_.shown().size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(titleDir_ + "/../Document.$$$"));
}

TEST_F(TitleBuild, ACompilerThatCannotBeFoundIsReported) {
  const ProgramDirectory programs(programsDir_);  // holds no compiler
  // No topics or pages are needed, since the build is expected to get as far as starting the
  // compiler and fail there.
  Seed("wizard Document\n");
  build_test::RecordingOutput output;
  const titlebuild::BuildOutcome outcome = Build(output, /*compile=*/true);
  EXPECT_FALSE(outcome.compilerRan);
  EXPECT_FALSE(outcome.titleWritten);
  // An ASSERT, because the next check indexes the first message.
  ASSERT_EQ(messages_.shown().size(), 1u);
  EXPECT_THAT(messages_.shown()[0].text,
              ::testing::StartsWith("The title compiler MVCC14N.EXE could not be run: "));
  EXPECT_FALSE(std::filesystem::exists(stem_ + ".MVP")) << "the clean-up still runs";
}

TEST_F(TitleBuild, TheRealCompilerBuildsTheTitle) {
  const ProgramDirectory programs(SUITE_PROGRAM_DIR);
  SeedFile("every_kind_of_row.seed");
  // The seeded project lists these two as baggage, and the compiler logs an error for each one it
  // cannot find. Their content is only filler text.
  std::ofstream(InTitleDir("clip.avi")) << "RIFF movie bytes";
  std::ofstream(InTitleDir("logo.bmp")) << "BM picture bytes";
  const titlebuild::BuildOutcome outcome = BuildWithLibrary(/*compile=*/true);
  EXPECT_TRUE(outcome.compilerRan);
  EXPECT_EQ(outcome.compilerExitStatus, 0) << ReadFile(InTitleDir("Guide.LOG"));
  EXPECT_TRUE(outcome.titleWritten);
  // The intermediate files are gone, while the two media files, which the build did not make,
  // stay.
  EXPECT_EQ(FilesLeft(), (std::vector<std::string>{"Guide.LDB", "Guide.LOG", "Guide.M14",
                                                   "Guide.QTP", "clip.avi", "logo.bmp"}));
  EXPECT_THAT(MessageTexts(), IsEmpty());
}

// The library's emit results went unexamined: a topic it did not write was still listed, and the
// build reported success for a title without it.
TEST_F(TitleBuild, TopicTheLibraryDidNotWriteIsReportedAsAnError) {
  const ProgramDirectory programs(SUITE_PROGRAM_DIR);
  SeedFile("every_kind_of_row.seed");
  std::ofstream(InTitleDir("clip.avi")) << "RIFF movie bytes";
  std::ofstream(InTitleDir("logo.bmp")) << "BM picture bytes";
  FaultyLibraryOutput output(library_);
  // One topic out of several, so the test can tell a build that drops just this one from a build
  // that gives up.
  output.refusedFile = "Loose.RTF";
  // The MVP file is kept because MvpLines reads it after the build.
  const titlebuild::BuildOutcome outcome = Build(output, /*compile=*/true, false, /*keepMvp=*/true);
  EXPECT_TRUE(outcome.titleWritten) << "the rest of the title is still written";
  // The outcome holds the topic's name, not its file name with the extension.
  EXPECT_THAT(outcome.topicsNotWritten, ElementsAre("Loose"));
  EXPECT_TRUE(outcome.HasErrors());
  EXPECT_THAT(MvpLines(), Not(Contains("Loose.RTF"))) << "the compiler is not sent after it";
  // The media files exist and the topic is not listed, so the compiler has nothing to complain of
  // and a single message covers the whole build.
  ASSERT_EQ(messages_.shown().size(), 1u);
  EXPECT_THAT(messages_.shown()[0].text, ::testing::HasSubstr("Loose"));
}

// The compiler logged errors (here: baggage files that are missing) and the build still said the
// title was fine.
TEST_F(TitleBuild, ErrorsInTheCompilersLogAreReportedAndShown) {
  const ProgramDirectory programs(SUITE_PROGRAM_DIR);
  SeedFile("every_kind_of_row.seed");  // without clip.avi and logo.bmp
  const titlebuild::BuildOutcome outcome = BuildWithLibrary(/*compile=*/true);
  EXPECT_TRUE(outcome.titleWritten) << "a title with errors is still written";
  // A status of 1 comes together with a written title here, so the status alone does not tell
  // whether there is one.
  EXPECT_EQ(outcome.compilerExitStatus, 1);
  EXPECT_EQ(outcome.logFile, InTitleDir("Guide.LOG"));
  // One line for each missing file; the log is printed on failure because it shows what the
  // compiler said instead.
  ASSERT_EQ(outcome.logErrors.size(), 2u) << ReadFile(InTitleDir("Guide.LOG"));
  for (const std::string& line : outcome.logErrors) {
    EXPECT_THAT(line, ::testing::HasSubstr("error 2008: missing baggage file"));
  }
  EXPECT_TRUE(outcome.HasErrors());
  ASSERT_EQ(messages_.shown().size(), 1u);
  const desktop::Message& shown = messages_.shown()[0];
  // The two log lines make the count, and a written title selects the first wording in
  // BuildErrorsMessage.
  EXPECT_THAT(shown.text, ::testing::StartsWith("The title Guide was built with 2 errors"));
  EXPECT_THAT(shown.text, ::testing::HasSubstr("missing baggage file " + InTitleDir("clip.avi")));
  EXPECT_THAT(shown.text, ::testing::HasSubstr(InTitleDir("Guide.LOG")));
}

// A topic named __Pages (in any case) was overwritten by the dummy topics file and listed twice;
// the build's other own names are kept from topics the same way.
TEST_F(TitleBuild, TopicNamedLikeTheBuildsOwnFilesGetsAFileOfItsOwn) {
  const ProgramDirectory programs(SUITE_PROGRAM_DIR);
  // The topics clash with the dummy topics file, the contents file and the marker, which the
  // wizard line names Document. The last topic already holds __pages_1, the name a simple numbered
  // suffix would give to __pages.
  Seed(R"(
wizard Document
topic First first
topic __pages pages text="Pages topic."
topic __TOC__ toc text="Contents topic."
topic document doc text="Document topic."
topic Document.$$$ marker text="Marker topic."
topic __pages_1 taken text="Taken name."
)");
  const titlebuild::BuildOutcome outcome = BuildWithLibrary(/*compile=*/true, false, true);
  EXPECT_EQ(outcome.compilerExitStatus, 0) << ReadFile(InTitleDir("Guide.LOG"));
  EXPECT_FALSE(outcome.HasErrors());
  const std::vector<std::string> lines = MvpLines();
  const auto files = std::find(lines.begin(), lines.end(), "[FILES]");
  // An empty line closes the [FILES] section.
  const auto end = std::find(files, lines.end(), "");
  std::vector<std::string> listed(files + 1, end);
  ASSERT_EQ(listed.size(), 7u) << "six topics (the seed's placeholder is never written) and the dummy topics";
  EXPECT_EQ(listed.back(), "__Pages.RTF");
  std::set<std::string> folded;
  for (std::string name : listed) {
    // Upper-cased before comparing, because names that differ only in case are one file on a file
    // system that ignores case.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(folded.insert(name).second) << name << " is listed twice";
  }
  // Looked up in upper case, as the set holds them. The topics must be listed under other names,
  // not left out, which the count of seven above makes sure of.
  for (const char* reserved : {"__TOC__.RTF", "DOCUMENT.RTF", "DOCUMENT.$$$.RTF"}) {
    EXPECT_EQ(folded.count(reserved), 0u) << reserved;
  }
  EXPECT_THAT(listed, Contains("__pages_1.RTF")) << "a topic's own name is not taken from it";
  // No topic files remain, so the clean-up also finds those that were given a different name.
  EXPECT_EQ(FilesLeft(), (std::vector<std::string>{"Guide.LDB", "Guide.LOG", "Guide.M14",
                                                   "Guide.MVP", "Guide.QTP"}));
}

// A stem relative to the current directory, with a directory in it, gave a relative marker path
// in the baggage list, which the compiler resolved against the MVP file's directory and missed.
TEST_F(TitleBuild, RelativeStemStillNamesTheMarkerByItsFullPath) {
  Seed("wizard Document\n");
  const std::filesystem::path before = std::filesystem::current_path();
  // Moves to the parent of the title directory, so that the directory's own name followed by
  // "/Guide" is a valid relative stem.
  std::filesystem::current_path(std::filesystem::path(titleDir_).parent_path());
  titlebuild::BuildOptions options;
  options.stem = std::filesystem::path(titleDir_).filename().string() + "/Guide";
  options.compile = false;
  build_test::RecordingOutput output;
  titlebuild::BuildTitle(Open(), output, options);
  // Restored before the checks, so a failing ASSERT cannot leave later tests in another directory.
  std::filesystem::current_path(before);
  const std::vector<std::string> lines = MvpLines();
  ASSERT_FALSE(lines.empty());
  // The expected path is absolute although the stem was not.
  EXPECT_EQ(lines.back(), InTitleDir("Document.$$$"));
}

// A quotation mark in a group's name ended its quoted name early and the compiler dropped the
// group; the build doubles it, as the compiler reads it.
TEST_F(TitleBuild, QuoteInAGroupNameIsWrittenDoubled) {
  // The seed text doubles its quotation marks as well: "The ""Best"" Words" there stands for the
  // name The "Best" Words.
  Seed(R"(
keyword-group 1 K "The ""Best"" Words"
browse-group 3 "Say ""hi"""
search-group 2 "A ""b"""
template T "" master
  pane Main master
topic First first
topic One one
page p1 "P1" template=1
  show 1 One
  keyword 1 red
)");
  build_test::RecordingOutput output;
  Build(output, /*compile=*/false);
  const std::vector<std::string> lines = MvpLines();
  // Without the C++ escapes the line reads keyword=K, "The ""Best"" Words". The three checks cover
  // the three kinds of group, and the last two names end in a mark, which gives three in a row.
  EXPECT_THAT(lines, Contains("keyword=K, \"The \"\"Best\"\" Words\""));
  EXPECT_THAT(lines, Contains("group=_3, \"Say \"\"hi\"\"\""));
  EXPECT_THAT(lines, Contains("group=2, \"A \"\"b\"\"\""));
}

// A library lost in the middle of the topics left a half-written MVP file, the marker and the
// topic files written so far.
TEST_F(TitleBuild, LibraryLostMidBuildLeavesNoIntermediateFilesAndNoBuildTime) {
  // With a working compiler in place, the missing title can only be due to the lost library.
  InstallFakeCompiler();
  const ProgramDirectory programs(programsDir_);
  SeedFile("every_kind_of_row.seed");
  // Read before the build so that it can be compared afterwards, whatever the seed has put there.
  const std::string buildTime = LastBuildTime();
  FaultyLibraryOutput output(library_);
  // By the third emit two topic files have been written, so there is something to clean up.
  output.loseLibraryAtEmit = 3;
  // The error must reach the caller; the clean-up may not swallow it.
  EXPECT_THROW(Build(output, /*compile=*/true), bramblet::BindingError);
  // Only the project's own files are left: no topic files, marker, MVP file or title.
  EXPECT_EQ(FilesLeft(), (std::vector<std::string>{"Guide.LDB", "Guide.QTP"}));
  EXPECT_EQ(LastBuildTime(), buildTime);
}

}  // namespace
