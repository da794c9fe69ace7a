/*
 * Compiles whole projects in a scratch directory and checks what comes out: the title read back
 * through TitleReader, the log text, and the status and output of the built program. Tests either
 * copy a fixture into dir_ or write small RTF and MVP files there, then call CompileTitle or
 * RunCompiler. Logs are streamed into many checks so that a failure shows what the compiler
 * reported. Further tests make write steps fail, feed damaged input and repeat a compile to
 * compare its bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/wait.h>

#include "platform/mediaview/format/address.h"
#include "platform/mediaview/format/context_hash.h"
#include "platform/mediaview/format/title_reader.h"
#include "problem_numbers.h"
#include "tests/support/scratch_directory.h"
#include "title_compiler.h"

namespace compiler {
namespace {

namespace fs = std::filesystem;
using titlefile::RegionKind;
using titlefile::TitleReader;

// Binary mode keeps line ends and title bytes exactly as stored, which the byte comparisons need.
// A file that cannot be opened gives an empty string, so a missing log shows up as a failed search
// for its text.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets its own fixture object and so its own scratch_ member. The helpers record
// failures with EXPECT and return a stand-by value, so a test goes on after them unless it asserts
// on the result itself.
class CompileTest : public ::testing::Test {
 protected:
  // Unique per test run, so that concurrent builds of the suite do not share it.
  test_support::ScratchDirectory scratch_{"compiler"};
  // Initialised from scratch_, so it has to stay declared after it.
  fs::path dir_ = fs::path(scratch_.File("")).parent_path();

  // Copies the contents of the fixture directory straight into dir_, so two fixtures can be laid
  // over each other. No overwrite option is given: a file name present in both would make fs::copy
  // throw.
  fs::path CopyFixture(const std::string& name) {
    fs::copy(fs::path(SUITE_TEST_DATA_DIR) / name, dir_, fs::copy_options::recursive);
    return dir_;
  }

  // Gives null after recording the failure, so callers assert on the pointer before they use it.
  std::unique_ptr<TitleReader> Open(const fs::path& path) {
    auto reader = TitleReader::Open(path.string());
    EXPECT_TRUE(reader.ok()) << reader.error().message;
    return reader.ok() ? std::move(*reader) : nullptr;
  }

  // An unknown context fails the test but still yields topic 0, so the checks that follow may then
  // report on the wrong topic; read the first failure first.
  std::uint32_t TopicOf(const TitleReader& reader, const std::string& context) {
    const auto topic = reader.TopicByContext(context);
    EXPECT_TRUE(topic) << context;
    return topic.value_or(0);
  }

};

TEST_F(CompileTest, GoldenProjectGivesEveryTable) {
  CopyFixture("golden");
  const CompileResult result = CompileTitle(dir_ / "Guide.MVP");
  const std::string log = ReadText(dir_ / "Guide.LOG");
  // A hard assertion, because everything below reads the written title.
  ASSERT_TRUE(result.written) << log;
  EXPECT_EQ(result.errors, 0) << log;
  EXPECT_EQ(result.titlePath, dir_ / "Guide.M14");
  EXPECT_NE(log.find("Topics: 5"), std::string::npos) << log;
  EXPECT_NE(log.find("Time taken: "), std::string::npos) << log;

  auto title = Open(result.titlePath);
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->CheckAll().ok());
  EXPECT_EQ(title->Name(), "Guide");
  EXPECT_EQ(title->TopicCount(), 5u);
  const std::uint32_t home = TopicOf(*title, "home");
  const std::uint32_t intro = TopicOf(*title, "intro");
  const std::uint32_t details = TopicOf(*title, "DETAILS");
  EXPECT_EQ(title->ContentsTopic(), home);
  TopicOf(*title, "__12_3");

  // Groups as both players read item 13, keyword indexes as item 14.
  EXPECT_EQ(title->GroupInfoEntry(0), "_1.GRP \"Chapter One\" ");
  EXPECT_EQ(title->GroupInfoEntry(1), "2.GRP \"Search Group Two\" ");
  // value_or({}) turns a failed lookup into an empty list, so an error appears as an ordinary
  // mismatch with the expected topics instead of ending the test.
  EXPECT_EQ(title->GroupTopics("2").value_or({}), std::vector<std::uint32_t>{intro});
  EXPECT_EQ(title->GroupTopics("5").value_or({}), std::vector<std::uint32_t>{intro});
  ASSERT_EQ(title->KeywordIndexes().size(), 2u);
  EXPECT_EQ(title->KeywordIndexes()[1].character, 'A');
  EXPECT_EQ(title->KeywordIndexes()[1].name, "Authors");

  // Browse order: home (00005) then details (00010).
  EXPECT_EQ(title->Topic(home)->browseNext, details);
  EXPECT_EQ(title->Topic(details)->browsePrev, home);
  EXPECT_EQ(title->Topic(details)->browseNext, std::nullopt);

  // Topic strings.
  auto page = title->Topic(home);
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(page->title, "Home Page");
  EXPECT_EQ(page->entry, "1;intro,&HC0FFFF;X;Y");
  EXPECT_EQ(page->hash, titlefile::ContextHash("HOME"));
  EXPECT_EQ(page->source, "__Pages.RTF");
  EXPECT_EQ(title->Topic(intro)->entry, "@home");
  EXPECT_EQ(title->TopicTitle(details).value_or({}), "Details");

  // Keywords: word wheels and key indexes.
  auto wheel = title->OpenWordWheel("|K");
  // The length is asserted before the keywords are read by position; "blue" before "red" shows
  // that the wheel is in alphabetical order.
  ASSERT_TRUE(wheel);
  ASSERT_EQ(wheel->length, 2u);
  EXPECT_EQ(title->WordWheelKeyword(*wheel, 0).value_or({}), "blue");
  EXPECT_EQ(title->WordWheelKeyword(*wheel, 1).value_or({}), "red");
  // The addresses are expected in rising topic order. Taking the min and max of the two topics
  // keeps the check independent of which one the project lists first.
  EXPECT_EQ(title->KeyIndexAddresses(*wheel, "red").value_or({}),
            (std::vector<std::uint32_t>{titlefile::AddressOfTopic(std::min(home, details)),
                                        titlefile::AddressOfTopic(std::max(home, details))}));
  auto authors = title->OpenWordWheel("|A");
  ASSERT_TRUE(authors);
  EXPECT_EQ(title->WordWheelKeyword(*authors, 0).value_or({}), "Smith");

  // Regions and hotspots of the richest topic.
  EXPECT_EQ(title->RegionText(intro, RegionKind::NonScrolling).value_or({}), "Introduction\n");
  auto scrolling = title->LoadRegion(intro, RegionKind::Scrolling);
  ASSERT_TRUE(scrolling.ok());
  std::vector<std::pair<titlefile::HotspotKind, std::string>> hotspots;
  for (const auto& hotspot : scrolling->hotspots)
    hotspots.emplace_back(hotspot.kind, hotspot.target);
  // The whole list is compared, so order, kind and target all count, and an extra hotspot fails as
  // surely as a missing one.
  const std::vector<std::pair<titlefile::HotspotKind, std::string>> expected = {
      {titlefile::HotspotKind::Jump, "details"},
      {titlefile::HotspotKind::Popup, "term"},
      {titlefile::HotspotKind::Command, "Next"},
      {titlefile::HotspotKind::Command, "details>second"},
      {titlefile::HotspotKind::Jump, "intro"}};
  EXPECT_EQ(hotspots, expected);
  EXPECT_EQ(scrolling->hotspots[0].hash, titlefile::ContextHash("details"));
  // The blocks are searched by type and not by position. The table flag stays true once a table is
  // seen, while picture and window hold the verdict on the last piece of their kind.
  bool picture = false, window = false, table = false;
  for (const auto& block : scrolling->blocks) {
    table |= std::holds_alternative<titlefile::TopicTable>(block);
    if (const auto* paragraph = std::get_if<titlefile::TopicParagraph>(&block)) {
      for (const auto& piece : paragraph->pieces) {
        if (const auto* p = std::get_if<titlefile::PictureData>(&piece)) {
          picture = p->type == rtf::PictureType::Png && p->hotspot == 4 && p->width == 300;
        }
        if (const auto* w = std::get_if<titlefile::EmbeddedWindow>(&piece)) {
          window = w->module == "MVMCI" && w->className == "MCIWnd" && w->data == "clip.avi";
        }
      }
    }
  }
  EXPECT_TRUE(picture);
  EXPECT_TRUE(window);
  EXPECT_TRUE(table);
  const std::uint32_t pane = TopicOf(*title, "__12_3");
  auto paneRegion = title->LoadRegion(pane, RegionKind::NonScrolling);
  ASSERT_TRUE(paneRegion.ok());
  ASSERT_EQ(paneRegion->blocks.size(), 1u) << "non-scrolling flag -1 puts the window in the NSR";

  // Baggage by name, as the players open it.
  EXPECT_EQ(title->Baggage("Document.$$$").value_or({}), "");
  EXPECT_EQ(title->Baggage("__TOC__").value_or({}), "Home,home,0\r\nIntroduction,intro,1\r\n");
  // The stored picture is measured against its source file on disk, so replacing the fixture's
  // image needs no change here.
  EXPECT_EQ(title->Baggage("logo.png")->size(), fs::file_size(dir_ / "media" / "logo.png"));
  EXPECT_FALSE(title->Baggage("MAGAZINE.$$$").ok());

  // The full-text index: words by field, typed values from the [FTINDEX] breakers.
  auto fox = title->Postings("fox");
  ASSERT_TRUE(fox.ok());
  ASSERT_EQ(fox->size(), 1u);
  EXPECT_EQ(fox->front().topic, details);
  auto heading = title->Postings("introduction");
  ASSERT_TRUE(heading.ok());
  ASSERT_EQ(heading->size(), 1u);
  EXPECT_EQ(heading->front().occurrences.front().field, titlefile::Field::NonScrollingRegion);
  // These keys pair a data type number with a value. The third value works out as 75600 + 1800 =
  // 77400, which is 21 hours and 30 minutes in seconds.
  EXPECT_EQ(title->Postings(titlefile::TypedTermKey(1, 1500))->size(), 1u);
  EXPECT_EQ(title->Postings(titlefile::TypedTermKey(2, 20240131))->size(), 1u);
  EXPECT_EQ(title->Postings(titlefile::TypedTermKey(3, 21 * 3600 + 30 * 60))->size(), 1u);
  EXPECT_EQ(title->DllMap("MVIMG"), "MVMG14W, MVMG14W, MVMG14N, MVMG14N");
}

TEST_F(CompileTest, LogNamesEveryPlantedFault) {
  CopyFixture("faults");
  const CompileResult result = CompileTitle(dir_ / "Faults.MVP");
  const std::string log = ReadText(dir_ / "Faults.LOG");
  EXPECT_TRUE(result.written) << "problems are reported, the title is still written\n" << log;
  struct Expected {
    int number;
    const char* text;
  };
  // Each text is searched for anywhere in the log, so the order of the reports does not matter,
  // but the project line numbers and topic numbers inside the texts do. Adding a line to the
  // fixture's project file shifts the numbers in brackets.
  const Expected expected[] = {
      {problem::kUnknownKey, "Faults.MVP(4): warning 4001: unknown key FOO"},
      {problem::kMissingFile, "Faults.MVP(8): error 2001: missing file Missing.RTF"},
      {problem::kRtfError, "Broken.RTF: error 2002: RTF error"},
      {problem::kDuplicateContext,
       "Again.RTF, topic 1 \"GOOD\": error 2003: duplicate context string \"GOOD\" (first in "
       "Good.RTF, topic 0 \"good\")"},
      {problem::kUnknownTarget,
       "Good.RTF, topic 0 \"good\": error 2004: jump or popup to unknown context string "
       "\"nowhere_topic\""},
      {problem::kUndeclaredKeywordIndex,
       "Good.RTF, topic 0 \"good\": error 2005: keyword in an undeclared index (footnote mark Z)"},
      {problem::kUndeclaredBrowseGroup,
       "Good.RTF, topic 0 \"good\": error 2006: browse group _9 is not declared"},
      {problem::kUndeclaredSearchGroup,
       "Good.RTF, topic 0 \"good\": error 2007: search group 7 is not declared"},
      {problem::kMissingBaggage, "Faults.MVP(20): error 2008: missing baggage file gone.bmp"},
      {problem::kUnknownContents, "error 2010: CONTENTS=nowhere names no topic"},
  };
  for (const Expected& e : expected)
    EXPECT_NE(log.find(e.text), std::string::npos) << e.text << "\n" << log;
  // The table above holds ten reports, of which the unknown key is a warning, leaving nine errors.
  // The exact count also catches an error that the table does not name.
  EXPECT_EQ(result.errors, 9) << log;

  // The title holds what was sound: the declared search group kept, the undeclared one dropped.
  auto title = Open(result.titlePath);
  ASSERT_TRUE(title);
  // The topic with the duplicate context is still counted beside the first one; only its claim to
  // the name is refused, so GOOD leads to topic 0 below.
  EXPECT_EQ(title->TopicCount(), 2u);
  EXPECT_EQ(title->GroupTopics("2").value_or({}), std::vector<std::uint32_t>{0});
  EXPECT_EQ(title->TopicByContext("GOOD"), 0u);
}

TEST_F(CompileTest, FailedCompileWritesNoTitleAndKeepsTheOldOne) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "Empty.MVP") << "[OPTIONS]\r\nTitle=Empty\r\n[FILES]\r\nNone.RTF\r\n";
  // Planted where the compiler would put its title, so that any overwriting or deletion shows in
  // the comparison below.
  std::ofstream(dir_ / "Empty.M14") << "older title";
  const CompileResult result = CompileTitle(dir_ / "Empty.MVP");
  EXPECT_FALSE(result.written);
  EXPECT_NE(result.exitStatus(), 0);
  EXPECT_EQ(ReadText(dir_ / "Empty.M14"), "older title");
  const std::string log = ReadText(dir_ / "Empty.LOG");
  EXPECT_NE(log.find("fatal error 1002: the project has no topics"), std::string::npos) << log;
  EXPECT_NE(log.find("No title written."), std::string::npos) << log;
  // The whole directory is searched because the name of a temporary file is not fixed here, only
  // its extension.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_NE(entry.path().extension(), ".tmp") << "temporary file left: " << entry.path();
  }

  // The count takes in the fatal error besides the missing file.
  EXPECT_EQ(result.errors, 2) << log;
}

// Each write step of the title (every SQLite statement, blob write, the commit, the close) and
// the rename fails in turn: no compile may claim a title, leave a temporary file or touch the
// older title.
TEST_F(CompileTest, WriteFailureAtAnyStepLeavesNoPartialTitleAndKeepsTheOldOne) {
  CopyFixture("golden");
  std::vector<std::string> steps;
  CompileOptions counting;
  // The first compile only records the name of each step. Returning false lets the step go ahead,
  // so this run must succeed and its list then drives the failing runs.
  counting.faultPoint = [&steps](std::string_view step) {
    steps.emplace_back(step);
    return false;
  };
  ASSERT_TRUE(CompileTitle(dir_ / "Guide.MVP", counting).written);
  // Guards the loop below: a kind of step that no longer reached the fault point would otherwise
  // go untested without any failure. Kinds may occur many times in steps, hence a search and not a
  // comparison of lists.
  for (const char* kind : {"schema", "topics", "contexts", "group topics", "topic keywords",
                           "baggage", "baggage blob", "browse", "keywords", "full-text blocks",
                           "title information", "commit", "close", "rename"}) {
    EXPECT_NE(std::find(steps.begin(), steps.end(), kind), steps.end()) << kind;
  }

  // The counting run left a real title here. It is replaced by a marker that each failing run must
  // leave alone.
  std::ofstream(dir_ / "Guide.M14", std::ios::binary | std::ios::trunc) << "older title";
  // One full compile is run for every recorded step, so the cost grows with the size of the golden
  // project.
  for (std::size_t failing = 0; failing < steps.size(); ++failing) {
    std::size_t step = 0;
    CompileOptions options;
    // Returns true exactly once, at the chosen position: with failing = 2 the first two calls
    // return false and the third true. step is declared inside the loop so that each compile
    // counts from 0, and the position matches steps[failing] only while runs take their steps in
    // the same order.
    options.faultPoint = [&step, failing](std::string_view) { return step++ == failing; };
    const CompileResult result = CompileTitle(dir_ / "Guide.MVP", options);
    const std::string what = "step " + std::to_string(failing) + " (" + steps[failing] + ")";
    EXPECT_FALSE(result.written) << what;
    EXPECT_NE(result.exitStatus(), 0) << what;
    EXPECT_EQ(ReadText(dir_ / "Guide.M14"), "older title") << what;
    const std::string log = ReadText(dir_ / "Guide.LOG");
    // The number is followed by no further check of the text, since the message may differ with
    // the step that failed.
    EXPECT_NE(log.find("fatal error " + std::to_string(problem::kCannotWriteTitle)),
              std::string::npos)
        << what << "\n"
        << log;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      EXPECT_NE(entry.path().extension(), ".tmp") << what << ": " << entry.path();
    }
  }
}

// Context strings whose hashes collide: the second is refused with its own error (its topic
// stays reachable by number), and neither lookup ever answers with the wrong topic.
TEST_F(CompileTest, ContextStringsWithTheSameHashNeverNameTheWrongTopic) {
  const std::string first = "topic_266298";
  const std::string second = "topic_1549260";
  // The rest of the test means nothing unless these two names collide. If the hash function
  // changes, a new pair has to be found.
  ASSERT_EQ(titlefile::ContextHash(first), titlefile::ContextHash(second));
  fs::create_directories(dir_);
  // Builds a one-topic document. The # footnote carries the context string and the $ footnote the
  // title, both set to the same text, so the title still identifies a topic whose context was
  // refused.
  const auto topic = [](const std::string& context, const std::string& body) {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard #{\\footnote # " + context +
           "}${\\footnote $ " + context + "}" + body + "\\par}";
  };
  std::ofstream(dir_ / "One.RTF") << topic(first, "First");
  // The second topic also jumps to the first, and the count of one error below shows that this
  // jump still resolves despite the collision.
  std::ofstream(dir_ / "Two.RTF") << topic(second, "Second {\\uldb see first}{\\v " + first + "}");
  std::ofstream(dir_ / "Hash.MVP")
      << "[OPTIONS]\r\nTitle=Hash\r\n[FILES]\r\nOne.RTF\r\nTwo.RTF\r\n";
  const CompileResult result = CompileTitle(dir_ / "Hash.MVP");
  ASSERT_TRUE(result.written);
  const std::string log = ReadText(result.logPath);
  EXPECT_NE(log.find("error " + std::to_string(problem::kHashCollision)), std::string::npos) << log;
  EXPECT_EQ(result.errors, 1) << log;

  auto title = Open(result.titlePath);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->TopicCount(), 2u);
  EXPECT_EQ(title->TopicByContext(first), 0u);
  // The same name in capitals finds the same topic, so lookup by context ignores letter case.
  EXPECT_EQ(title->TopicByContext("TOPIC_266298"), 0u);
  // Lookup by name must compare the string and not just the hash, or it would answer with topic 0
  // here. Lookup by hash alone cannot tell the two apart and gives the topic that kept its
  // context.
  EXPECT_EQ(title->TopicByContext(second), std::nullopt);
  EXPECT_EQ(title->TopicByHash(titlefile::ContextHash(second)), 0u);
  const auto refused = title->Topic(1);
  ASSERT_TRUE(refused.ok());
  // The refused topic is stored with an empty context, but its title and number remain.
  EXPECT_EQ(refused->context, "");
  EXPECT_EQ(refused->title, second);
}

// Source files as other programs leave them: a byte-order mark, a NUL inside the text, a cut
// \bin. Each is read whole up to its damage, the topic compiled and the damage logged.
TEST_F(CompileTest, SourceFilesAreReadWholeAndTheirDamageIsLogged) {
  struct Case {
    const char* file;
    std::string before;  // ahead of the topic
    std::string body;
    std::string after;  // after the topic's paragraph, before the closing brace
    const char* text;   // of the scrolling region
    const char* logged;  // a warning the log must hold, or empty
  };
  using namespace std::string_literals;
  // The s suffix makes a std::string of the full 12 characters; as a plain literal "Before\0After"
  // would end at the NUL. In the cut case \bin announces 99999 bytes while only a few follow, so
  // it runs past the end of the file.
  const Case cases[] = {
      {"Bom.RTF", "\xEF\xBB\xBF\r\n", "Marked", "", "Marked\n", ""},
      {"Nul.RTF", "", "Before\0After"s, "", "BeforeAfter\n", "NUL bytes"},
      {"Cut.RTF", "", "Kept", "{\\pict\\bin99999 ab", "Kept\n",
       "the rest of the document is ignored"},
  };
  fs::create_directories(dir_);
  std::string mvp = "[OPTIONS]\r\nTitle=Damage\r\n[FILES]\r\n";
  for (const Case& c : cases) {
    // Each file uses its own name as the context string, which lets the loop below find its topic.
    // Binary mode writes the mark and the NUL unchanged.
    std::ofstream(dir_ / c.file, std::ios::binary)
        << c.before << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard #{\\footnote # " << c.file
        << "}" << c.body << "\\par " << c.after << "}";
    mvp += std::string(c.file) + "\r\n";
  }
  std::ofstream(dir_ / "Damage.MVP") << mvp;
  const CompileResult result = CompileTitle(dir_ / "Damage.MVP");
  const std::string log = ReadText(result.logPath);
  ASSERT_TRUE(result.written) << log;
  // Damage of these kinds counts as a warning at most, never as an error.
  EXPECT_EQ(result.errors, 0) << log;
  auto title = Open(result.titlePath);
  ASSERT_TRUE(title);
  for (const Case& c : cases) {
    const std::uint32_t topic = TopicOf(*title, c.file);
    EXPECT_EQ(title->RegionText(topic, RegionKind::Scrolling).value_or({}), c.text) << c.file;
    if (*c.logged != '\0') {
      EXPECT_NE(log.find(c.logged), std::string::npos) << c.file << log;
    }
  }
}

// Files are compiled on many threads; the title's style numbers must still follow [FILES] order
// and every run must give the same bytes.
TEST_F(CompileTest, StylesAreNumberedInFileOrderHoweverTheThreadsRun) {
  fs::create_directories(dir_);
  constexpr int kFiles = 120;
  std::string mvp = "[OPTIONS]\r\nTitle=Styles\r\n[FILES]\r\n";
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "T" + std::to_string(i) + ".RTF";
    // Each file's one new style is its font size; some files are long, so workers finish out
    // of order.
    std::string body((i % 7 == 0) ? 20000 : 10, 'x');
    // Sizes run from 10 for file 0 to 129 for file 119. No two files share one, so a size in the
    // finished table tells which file it came from.
    std::ofstream(dir_ / name) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\fs" << 10 + i
                               << " #{\\footnote # t" << i << "}" << body << "\\par}";
    mvp += name + "\r\n";
  }
  std::ofstream(dir_ / "Styles.MVP") << mvp;
  std::string first;
  for (int run = 0; run < 3; ++run) {
    const CompileResult result = CompileTitle(dir_ / "Styles.MVP");
    ASSERT_TRUE(result.written);
    const std::string bytes = ReadText(result.titlePath);
    if (run == 0) {
      first = bytes;
      auto title = Open(result.titlePath);
      ASSERT_TRUE(title);
      std::vector<std::int32_t> sizes;
      for (const auto& style : title->CharStyles()) sizes.push_back(style.size);
      // Must hold before the subtraction below, which would otherwise step back past the start of
      // the vector.
      ASSERT_GE(sizes.size(), static_cast<std::size_t>(kFiles));
      // Only the last 120 entries are compared, since the table may open with styles that do not
      // come from these files.
      const std::vector<std::int32_t> last(sizes.end() - kFiles, sizes.end());
      for (int i = 0; i < kFiles; ++i) EXPECT_EQ(last[i], 10 + i) << "style of file " << i;
      continue;
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary titles, as
    // EXPECT_EQ would.
    EXPECT_TRUE(bytes == first) << "run " << run << " gave another title";
  }
}

TEST_F(CompileTest, DamagedInputNeverCrashesTheCompiler) {
  CopyFixture("golden");
  // Every prefix of a source file and of the project file still gives a result.
  const std::string rtf = ReadText(dir_ / "Intro.RTF");
  const std::string mvp = ReadText(dir_ / "Guide.MVP");
  // The lengths are sampled at 0, 37, 74 and so on to limit the number of compiles. Each cut is
  // taken from the text read beforehand, because the file itself is overwritten on every pass.
  for (std::size_t size = 0; size < rtf.size(); size += 37) {
    std::ofstream(dir_ / "Intro.RTF", std::ios::binary | std::ios::trunc) << rtf.substr(0, size);
    // A title is expected even for an empty Intro.RTF, as the project's other files still supply
    // topics.
    EXPECT_TRUE(CompileTitle(dir_ / "Guide.MVP").written) << size;
  }
  // Intro.RTF keeps its last cut during this loop. A shortened project may lose its file list, so
  // only the log is required here and not a title.
  for (std::size_t size = 0; size < mvp.size(); size += 53) {
    std::ofstream(dir_ / "Guide.MVP", std::ios::binary | std::ios::trunc) << mvp.substr(0, size);
    const CompileResult result = CompileTitle(dir_ / "Guide.MVP");
    EXPECT_TRUE(fs::exists(result.logPath)) << size;
  }
}

// Runs the staged compiler in dir_ with the arguments; the exit status, standard output in *out.
int RunCompiler(const fs::path& dir, const std::string& arguments, std::string* out) {
  const fs::path outFile = dir / "stdout.txt";
  // The command changes into the directory first, so project names in the arguments can be
  // relative. Standard error is discarded and never reaches *out.
  const std::string line = "cd \"" + dir.string() + "\" && \"" SUITE_PROGRAM_DIR "/MVCC14N.EXE\" " +
                           arguments + " >\"" + outFile.string() + "\" 2>/dev/null";
  const int status = std::system(line.c_str());
  *out = ReadText(outFile);
  // Removed before returning, so that a caller listing the directory afterwards sees only what the
  // compiler left.
  fs::remove(outFile);
  // WEXITSTATUS has a meaning only after a normal exit; a process ended by a signal gives -1,
  // which no expected status equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order, so the names are sorted to make lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// A title written with errors in its log used to exit 0 like a clean one, so scripts and the
// title build took a title missing topics for a good one.
TEST_F(CompileTest, ExitStatusSaysWhetherTheLogHoldsErrors) {
  CopyFixture("golden");
  CopyFixture("faults");
  std::ofstream(dir_ / "Empty.MVP") << "[OPTIONS]\r\nTitle=Empty\r\n";
  struct Case {
    const char* project;
    int status;
    const char* summary;
  };
  // The three rows cover a title without errors, a title with errors, and no title at all.
  // Empty.MVP lists no files, which leaves the project without topics and gives its single error.
  const Case cases[] = {
      {"Guide.MVP", 0, "Guide.MVP: 0 errors, "},
      {"Faults.MVP", 1, "Faults.MVP: 9 errors, "},
      {"Empty.MVP", 2, "Empty.MVP: 1 errors, 0 warnings; no title written"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunCompiler(dir_, c.project, &out), c.status) << c.project << ": " << out;
    // The first two summaries stop before the warning count, so a change in warnings alone does
    // not fail them.
    EXPECT_NE(out.find(c.summary), std::string::npos) << out;
  }
  EXPECT_TRUE(fs::exists(dir_ / "Guide.M14"));
  EXPECT_TRUE(fs::exists(dir_ / "Faults.M14"));
}

// A usage error or a project that cannot be read used to leave a .LOG named after the argument
// in the current directory.
TEST_F(CompileTest, UsageErrorOrMissingProjectWritesNoLog) {
  struct Case {
    const char* arguments;
    int status;
  };
  // Status 2 stands for a project that cannot be read and 3 for wrong arguments: none, too many or
  // an unknown option. Asking for help is no failure and gives 0.
  const Case cases[] = {
      {"missing.MVP", 2}, {"--help", 0}, {"", 3}, {"a.MVP b.MVP", 3}, {"-x", 3},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunCompiler(dir_, c.arguments, &out), c.status) << c.arguments;
    // The directory starts empty and must be empty after every run, which rules out a stray log as
    // well as any other file.
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{}) << c.arguments;
  }
  std::string usage;
  RunCompiler(dir_, "--help", &usage);
  EXPECT_NE(usage.find("usage: MVCC14N.EXE"), std::string::npos) << usage;
  EXPECT_NE(usage.find("exit status"), std::string::npos) << usage;
  // The same rule is checked on the library call, where logWritten tells the caller that there is
  // no log to point to.
  const CompileResult missing = CompileTitle(dir_ / "Nothing.MVP");
  EXPECT_FALSE(missing.written);
  EXPECT_FALSE(missing.logWritten);
  EXPECT_EQ(missing.exitStatus(), 2);
}

// Warnings silenced by [WARNIGNORE] were counted in the log's total but not listed, so the log
// said "warnings: 2" and showed none.
TEST_F(CompileTest, LogSaysHowManyWarningsItHides) {
  const auto topic = [](const std::string& context) {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard #{\\footnote # " + context + "}Text\\par}";
  };
  std::ofstream(dir_ / "One.RTF") << topic("one");
  std::ofstream(dir_ / "Two.RTF") << topic("two");
  std::ofstream(dir_ / "Quiet.MVP") << "[WARNIGNORE]\r\n4686\r\n[OPTIONS]\r\nTitle=Quiet\r\n"
                                       "FOO=1\r\n[FILES]\r\nOne.RTF\r\nTwo.RTF\r\n";
  const CompileResult result = CompileTitle(dir_ / "Quiet.MVP");
  ASSERT_TRUE(result.written);
  const std::string log = ReadText(result.logPath);
  // Hidden warnings still count: FOO=1 gives the one that is listed, and the two silenced ones
  // bring the total to 3.
  EXPECT_EQ(result.warnings, 3) << log;
  EXPECT_NE(log.find("warning 4001"), std::string::npos) << log;
  EXPECT_EQ(log.find("warning 4686"), std::string::npos) << log;
  EXPECT_NE(log.find("Errors: 0, warnings: 3 (2 not listed: [WARNIGNORE] or WARNING level)"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace compiler
