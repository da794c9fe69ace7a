// The exported topic and lookup routines as a caller sees them: arguments checked, handles and
// the lifetimes of the texts handed back, files replaced whole or not at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/bramblet/bramblet.h"
#include "test_files.h"

namespace {

using bramblet_test::ReadBytes;
using bramblet_test::WriteBytes;
using ::testing::HasSubstr;
using ::testing::Not;

// These repeat the values of Code in routines.h and must change along with them.
constexpr int32_t kBadArgument = -1;
constexpr int32_t kNotFound = -2;
constexpr int32_t kUnreadable = -3;
constexpr int32_t kWriteFailed = -4;

// Only the first paragraph carries \keepn, and \pard ends it before the second, so the expected
// non-scrolling position is 1. The footnote is there to show that import drops it from the text.
constexpr const char* kSeed =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
    "\\pard\\keepn\\b #{\\footnote # seed}Heading\\par"
    "\\pard\\plain Body text.\\par}";

// One call of TopicImportString with all its outputs. Length and nsr start at -1 and the reserved
// numbers at 99, values the routine must replace, so a check for 0 proves that it wrote them.
// Nothing closes the handle on destruction; a test that wants it closed does so itself.
struct Import {
  int32_t handle = 0;
  const char* address = nullptr;
  int32_t length = -1;
  int32_t nsr = -1;
  std::array<int32_t, 12> reserved;

  explicit Import(const char* rtfText) {
    reserved.fill(99);
    handle =
        TopicImportString(rtfText, &address, &length, &nsr, &reserved[0], &reserved[1],
                          &reserved[2], &reserved[3], &reserved[4], &reserved[5], &reserved[6],
                          &reserved[7], &reserved[8], &reserved[9], &reserved[10], &reserved[11]);
  }
  // Valid only after a successful import and before its close, since it reads the library's memory
  // through the stored address.
  std::string Text() const { return std::string(address, static_cast<std::size_t>(length)); }
};

TEST(TopicImportRoutine, TextStaysValidUntilItsOwnClose) {
  // Both imports are open together, which shows that the second does not disturb the first one's
  // text.
  Import first(kSeed);
  Import second("{\\rtf1\\ansi Other\\par}");
  ASSERT_GT(first.handle, 0);
  ASSERT_GT(second.handle, 0);
  EXPECT_NE(first.handle, second.handle);
  EXPECT_EQ(first.nsr, 1);
  EXPECT_EQ(second.nsr, 0);
  for (int32_t reserved : first.reserved) EXPECT_EQ(reserved, 0);

  // A copy of its own, so that the comparison after the other close is not the library's memory
  // against itself.
  const std::string firstText = first.Text();
  EXPECT_THAT(firstText, HasSubstr("Heading"));
  EXPECT_THAT(firstText, Not(HasSubstr("footnote")));
  EXPECT_EQ(TopicImportStringClose(second.handle), 0);
  EXPECT_EQ(first.Text(), firstText);  // closing another import leaves this text alone
  EXPECT_EQ(TopicImportStringClose(first.handle), 0);
  EXPECT_EQ(TopicImportStringClose(first.handle), kBadArgument);
  // Handles start at 1, so 0 belongs to no import.
  EXPECT_EQ(TopicImportStringClose(0), kBadArgument);
}

TEST(TopicImportRoutine, FailuresHandBackNoText) {
  // 2000 groups are opened and none is closed. The import has to answer with a code instead of
  // exhausting the stack or throwing.
  std::string tooDeep = "{\\rtf1\\ansi ";
  tooDeep.append(2000, '{');
  Import damaged(tooDeep.c_str());
  EXPECT_EQ(damaged.handle, kUnreadable);
  EXPECT_EQ(damaged.address, nullptr);
  EXPECT_EQ(damaged.length, 0);
  EXPECT_EQ(damaged.nsr, 0);

  Import png("\x89PNG\r\n\x1A\n");  // an image's first bytes, as far as its first NUL
  EXPECT_EQ(png.handle, kUnreadable);
  EXPECT_EQ(png.address, nullptr);
  EXPECT_EQ(png.length, 0);

  Import missing(nullptr);
  EXPECT_EQ(missing.handle, kBadArgument);
  EXPECT_EQ(missing.address, nullptr);

  const char* address = nullptr;
  int32_t length = 0;
  // The first null after the length is nsrPosition, which is required. The twelve after it are the
  // reserved outputs, which may be null, so they are not the cause of the failure.
  EXPECT_EQ(
      TopicImportString(kSeed, &address, &length, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      kBadArgument);
}

class TopicFileRoutines : public bramblet_test::TempDirTest {};

TEST_F(TopicFileRoutines, EmitCreatesAndOverwritesTheFile) {
  const std::string path = PathText("Intro.RTF");
  EXPECT_EQ(TopicEmitRtfFile("First\n", "intro", "", "", "", "", path.c_str(), 0), 0);
  EXPECT_THAT(ReadBytes(path), HasSubstr("First"));
  EXPECT_EQ(TopicEmitRtfFile("Second\n", "intro", "", "", "", "", path.c_str(), 0), 0);
  EXPECT_THAT(ReadBytes(path), HasSubstr("Second"));
  EXPECT_THAT(ReadBytes(path), Not(HasSubstr("First")));
  // A count of one shows that the temporary files of both emissions are gone.
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(TopicFileRoutines, FailedEmitLeavesTheOldFileAndNoLeftovers) {
  const std::string path = PathText("Intro.RTF");
  WriteBytes(path, "old contents");
  std::string damaged = "{\\rtf1 ";
  damaged.append(2000, '{');
  // The text fails to parse before anything is written, so the old contents must survive.
  EXPECT_EQ(TopicEmitRtfFile(damaged.c_str(), "intro", "", "", "", "", path.c_str(), 0),
            kUnreadable);
  EXPECT_EQ(ReadBytes(path), "old contents");
  // Here the text is good but the directory is absent, so the temporary file cannot be created and
  // the answer is WriteFailed.
  const std::string elsewhere = PathText("no such directory/Intro.RTF");
  EXPECT_EQ(TopicEmitRtfFile("Text", "intro", "", "", "", "", elsewhere.c_str(), 0), kWriteFailed);
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(TopicFileRoutines, NullArgumentsAreRefused) {
  const std::string path = PathText("T.RTF");
  const char* p = path.c_str();
  EXPECT_EQ(TopicEmitRtfFile(nullptr, "c", "", "", "", "", p, 0), kBadArgument);
  EXPECT_EQ(TopicEmitRtfFile("", nullptr, "", "", "", "", p, 0), kBadArgument);
  EXPECT_EQ(TopicEmitRtfFile("", "c", "", "", "", nullptr, p, 0), kBadArgument);
  EXPECT_EQ(TopicEmitRtfFile("", "c", "", "", "", "", nullptr, 0), kBadArgument);
  // An empty path is refused just like a null one, though the empty texts before it are accepted.
  EXPECT_EQ(TopicEmitRtfFile("", "c", "", "", "", "", "", 0), kBadArgument);
  EXPECT_EQ(TopicOpenDummyFile(nullptr), kBadArgument);
  // 12345 stands for a handle that was not given out; the few handles this program opens stay far
  // below it.
  EXPECT_EQ(TopicDummy(12345, "c", "", "", "", "", "", 0), kBadArgument);
  EXPECT_EQ(TopicCloseDummyFile(12345), kBadArgument);
  EXPECT_EQ(FileCount(), 0u);
}

TEST_F(TopicFileRoutines, DummyFileReachesTheDiskWholeAtClose) {
  const std::string path = PathText("__Pages.RTF");
  const int32_t file = TopicOpenDummyFile(path.c_str());
  ASSERT_GT(file, 0);
  EXPECT_EQ(TopicDummy(file, "homepage", "Home", "1;homepage", "", "", "", 0), 0);
  // The null is refused without harming the open file: the close below still succeeds and writes
  // the first topic.
  EXPECT_EQ(TopicDummy(file, nullptr, "", "", "", "", "", 0), kBadArgument);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(TopicCloseDummyFile(file), 0);
  EXPECT_THAT(ReadBytes(path), HasSubstr("homepage"));
  EXPECT_EQ(TopicCloseDummyFile(file), kBadArgument);
  // After the close, adding fails for the same reason as closing again: the handle is no longer in
  // the table.
  EXPECT_EQ(TopicDummy(file, "late", "", "", "", "", "", 0), kBadArgument);
  EXPECT_EQ(FileCount(), 1u);

  // The missing directory is reported at opening, before any topic could be collected in vain.
  EXPECT_EQ(TopicOpenDummyFile(PathText("missing/__Pages.RTF").c_str()), kWriteFailed);
}

class AppPathRoutine : public bramblet_test::TempDirTest {
 protected:
  // The base class goes first because Dir() is needed for the variable. The old value is copied,
  // since changing the environment may invalidate the pointer from getenv, and nullopt keeps "not
  // set" distinct from "set but empty".
  void SetUp() override {
    TempDirTest::SetUp();
    const char* old = std::getenv(kProgramDir);
    saved_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    bramblet_test::SetEnvironment(kProgramDir, Dir().string());
  }
  // Undoes SetUp in reverse order, so later tests see the environment as it was.
  void TearDown() override {
    bramblet_test::SetEnvironment(kProgramDir, saved_);
    TempDirTest::TearDown();
  }

 private:
  static constexpr const char* kProgramDir = "TITLESUITE_PROGRAM_DIR";  // the suite's programs
  std::optional<std::string> saved_;
};

TEST_F(AppPathRoutine, FoundProgramIsItsFullPathPlusOneFinalByte) {
  WriteBytes(Dir() / "vb32.exe", "#!/bin/sh\n");
  const char* address = nullptr;
  int32_t length = 0;
  ASSERT_EQ(GetAppPath("vb32.exe", &address, &length), 0);
  ASSERT_NE(address, nullptr);
  const std::string expected = (Dir() / "vb32.exe").string();
  // The extra 1 is the closing NUL, which GetAppPath counts as part of the text.
  ASSERT_EQ(length, static_cast<int32_t>(expected.size()) + 1);
  EXPECT_EQ(std::string(address, expected.size()), expected);
  EXPECT_EQ(address[expected.size()], '\0');
}

TEST_F(AppPathRoutine, MissingProgramGivesAddressZero) {
  // The outputs start with values that are not the expected ones, so null and 0 prove that the
  // routine cleared them.
  const char* address = "untouched";
  int32_t length = 5;
  EXPECT_EQ(GetAppPath("no-such-program-anywhere.exe", &address, &length), kNotFound);
  EXPECT_EQ(address, nullptr);
  EXPECT_EQ(length, 0);
  // A name with a directory is answered only when the file is there.
  address = "untouched";
  // This test writes no vb32.exe into its directory, so a full path to it names nothing.
  EXPECT_EQ(GetAppPath(PathText("vb32.exe").c_str(), &address, &length), kNotFound);
  EXPECT_EQ(address, nullptr);
  EXPECT_EQ(GetAppPath(nullptr, &address, &length), kBadArgument);
  // The address output is itself null, so clearing the outputs must cope with that before the
  // check refuses the call.
  EXPECT_EQ(GetAppPath("vb32.exe", nullptr, &length), kBadArgument);
}

}  // namespace
