/*
 * Runs the file and directory helpers against real files, each test in a scratch directory of its
 * own. The current directory belongs to the whole process and several tests change it, so a test
 * compares it with a value read or set within that same test. The directory helpers report failure
 * through a result value or not at all, while reading and copying throw errors that name the paths
 * concerned. The short-path walk alone also runs on invented aliases, because many hosts have none
 * to offer.
 */
#include "files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "file_handle.h"
#include "short_path.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/write_file.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;
using TempDirectory = test_support::ScratchDirectory;
using test_support::WriteFile;

// Directory iteration has no fixed order, so the names are sorted; two listings can then be
// compared as a before and after picture of the whole tree.
std::vector<std::string> Listing(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    names.push_back(entry.path().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(EnsureDirectoryPath, CreatesEveryMissingLevelAndRestoresTheCurrentDirectory) {
  TempDirectory temp;
  const std::string before = CurrentDirectory();
  EnsureDirectoryPath(temp / "A/B/C");
  EXPECT_TRUE(fs::is_directory(temp / "A/B/C"));
  EXPECT_EQ(CurrentDirectory(), before);
}

TEST(EnsureDirectoryPath, ExistingPathChangesNothing) {
  TempDirectory temp;
  fs::create_directories(temp / "A/B");
  WriteFile(temp / "A/B/file", "x");
  const std::vector<std::string> before = Listing(temp.path());
  // Moves into the tree first, so that a current directory left changed or reset elsewhere would
  // show in the last check.
  ASSERT_EQ(ChangeToDirectory(temp / "A"), ChangeDirectoryResult::Ok);
  const std::string current = CurrentDirectory();

  // The trailing separator must not be taken for one more level to create.
  EnsureDirectoryPath(temp / "A/B/");
  EXPECT_EQ(Listing(temp.path()), before);
  EXPECT_EQ(CurrentDirectory(), current);
}

TEST(EnsureDirectoryPath, RelativePathIsCreatedUnderTheCurrentDirectoryNotUnderItsOwnLevels) {
  TempDirectory temp;
  fs::create_directories(temp / "x");
  ASSERT_EQ(ChangeToDirectory(temp.path()), ChangeDirectoryResult::Ok);
  EnsureDirectoryPath("x/y/z");
  EXPECT_TRUE(fs::is_directory(temp / "x/y/z"));
  // x/x would appear if the walk stepped into x and then made the relative path again from there.
  EXPECT_FALSE(fs::exists(temp / "x/x"));
  // The system reports the current directory with symbolic links resolved, so the scratch path has
  // to be made canonical before comparing.
  EXPECT_EQ(CurrentDirectory(), fs::canonical(temp.path()).string());
}

TEST(EnsureDirectoryPath, NeverFailsWhenALevelCannotBeMade) {
  TempDirectory temp;
  WriteFile(temp / "file", "x");
  const std::string before = CurrentDirectory();
  // A regular file cannot hold a directory, so this level cannot be made. The call gives no sign
  // of it, and the caller has to look for the directory itself.
  EnsureDirectoryPath(temp / "file/below");
  EXPECT_FALSE(fs::exists(temp / "file/below"));
  EXPECT_EQ(CurrentDirectory(), before);
}

TEST(ChangeToDirectory, TellsTheKindOfFailure) {
  TempDirectory temp;
  WriteFile(temp / "file", "x");
  EXPECT_EQ(ChangeToDirectory(temp / "missing"), ChangeDirectoryResult::PathNotFound);
  // A path that exists but is a file gets the same answer as a missing one.
  EXPECT_EQ(ChangeToDirectory(temp / "file"), ChangeDirectoryResult::PathNotFound);
  EXPECT_EQ(ChangeToDirectory(""), ChangeDirectoryResult::PathNotFound);
  // 300 characters are more than common file systems allow in one name (255), so the failure is of
  // another kind than a missing path.
  EXPECT_EQ(ChangeToDirectory(temp / std::string(300, 'n')), ChangeDirectoryResult::OtherFailure);
#if !defined(_WIN32)
  // The Windows syntax on a host without drives: every drive is missing.
  EXPECT_EQ(ChangeToDirectory("Q:\\Titles", PathSyntax::Windows()),
            ChangeDirectoryResult::DriveNotAvailable);
#endif

  ASSERT_EQ(ChangeToDirectory(temp.path()), ChangeDirectoryResult::Ok);
  EXPECT_EQ(CurrentDirectory(), fs::canonical(temp.path()).string());
}

TEST(CurrentDirectory, HasNoTrailingSeparatorExceptAtTheRoot) {
  TempDirectory temp;
  // The separator is passed in on purpose: the next check shows that it does not come back.
  ASSERT_EQ(ChangeToDirectory(temp.path().string() + "/"), ChangeDirectoryResult::Ok);
  EXPECT_NE(CurrentDirectory().back(), '/');
  ASSERT_EQ(ChangeToDirectory("/"), ChangeDirectoryResult::Ok);
  // The root keeps its separator, since without it nothing would be left of the path.
  EXPECT_EQ(CurrentDirectory(), "/");
}

TEST(FileExists, OnlyForFilesThatCanBeOpened) {
  TempDirectory temp;
  WriteFile(temp / "Guide.QTP", "");
  // An empty file counts: being able to open it is what matters, not its content.
  EXPECT_TRUE(FileExists(temp / "Guide.QTP"));
  EXPECT_FALSE(FileExists(temp.path()));
  EXPECT_FALSE(FileExists(temp / "missing"));
  EXPECT_FALSE(FileExists(""));
}

// A directory was once said "not to exist or not to be readable", like a missing file.
TEST(WhyFileCannotBeRead, SaysDoesNotExistOnlyOfAMissingPath) {
  TempDirectory temp;
  WriteFile(temp / "Guide.QTP", "");
  // Nothing returned means the file can be read. Otherwise the text is the end of a sentence, to
  // be put after the file's name.
  EXPECT_EQ(WhyFileCannotBeRead(temp / "Guide.QTP"), std::nullopt);
  EXPECT_EQ(WhyFileCannotBeRead(temp / "missing"), "does not exist.");
  EXPECT_EQ(WhyFileCannotBeRead(temp.path()), "is a directory, not a file.");
  EXPECT_EQ(WhyFileCannotBeRead(""), "does not exist.");
}

TEST(TextFromBuffer, CopiesExactlyTheBytesGiven) {
  const char bytes[] = {'a', '\0', 'b', 'c'};
  // A null buffer gives an empty text even with a positive length, and so do a length of zero and
  // a negative one.
  EXPECT_EQ(TextFromBuffer(nullptr, 4), "");
  EXPECT_EQ(TextFromBuffer(bytes, 0), "");
  EXPECT_EQ(TextFromBuffer(bytes, -1), "");
  // The zero byte is copied like any other. The expected string needs its explicit length, because
  // a plain literal would end at that byte.
  EXPECT_EQ(TextFromBuffer(bytes, 3), std::string("a\0b", 3));
}

TEST(ShortPathForm, IsThePathAsWrittenWhereThereAreNoShortNames) {
  EXPECT_EQ(ShortPathForm("/T/Guide Title.MVP", PathSyntax::Posix()), "/T/Guide Title.MVP");
  // A path without a separator gives an empty result under either syntax, not the name itself.
  EXPECT_EQ(ShortPathForm("Guide.MVP", PathSyntax::Posix()), "");
  EXPECT_EQ(ShortPathForm("Guide.MVP", PathSyntax::Windows()), "");
#if !defined(_WIN32)
  // Off Windows the host lookup finds no alias, so the walk puts the path together again from its
  // own components.
  EXPECT_EQ(ShortPathForm("C:\\T\\Guide.MVP", PathSyntax::Windows()), "C:\\T\\Guide.MVP");
#endif
}

TEST(ShortPathForm, TakesTheAliasOfEachComponentThatHasOne) {
  std::vector<std::string> asked;
  const ShortAliasLookup lookup = [&asked](const std::string& path) -> std::optional<std::string> {
    asked.push_back(path);
    if (path == "C:\\My Titles") return "MYTITL~1";
    if (path == "C:\\My Titles\\Guide Book.MVP") return "GUIDEB~1.MVP";
    return std::nullopt;
  };
  // The last component keeps its long name, because the lookup has an alias for that file directly
  // under My Titles and not under T.
  EXPECT_EQ(ShortPathFormWith("C:\\My Titles\\T\\Guide Book.MVP", PathSyntax::Windows(), lookup),
            "C:\\MYTITL~1\\T\\Guide Book.MVP");
  // The lookup is asked with the long names throughout, even after an alias was found for an
  // earlier component, and it is never asked about the drive alone.
  EXPECT_EQ(asked, (std::vector<std::string>{"C:\\My Titles", "C:\\My Titles\\T",
                                             "C:\\My Titles\\T\\Guide Book.MVP"}));
  EXPECT_EQ(ShortPathFormWith("C:\\My Titles\\Guide Book.MVP", PathSyntax::Windows(), lookup),
            "C:\\MYTITL~1\\GUIDEB~1.MVP");
}

class ReadTextLineTest : public ::testing::Test {
 protected:
  // Opened in binary mode, so CR LF reaches the reader unchanged and ftell counts real bytes. Each
  // call writes the same lines.txt again, so finish with one handle before opening the next.
  FileHandle Open(const std::string& bytes) {
    WriteFile(temp_ / "lines.txt", bytes);
    return FileHandle(std::fopen((temp_ / "lines.txt").c_str(), "rb"));
  }
  // A member of the fixture, so the directory outlives the handles that the test bodies hold.
  TempDirectory temp_;
};

TEST_F(ReadTextLineTest, LeavesTheFileAtTheStartOfTheNextLine) {
  const FileHandle file = Open("abc\r\nExeName32=\"x.exe\"\r\n");
  ASSERT_TRUE(file);
  EXPECT_EQ(ReadTextLine(file.get()), "abc");
  // Three letters and the two bytes of the line end, so the next read starts at ExeName32.
  EXPECT_EQ(std::ftell(file.get()), 5);
  EXPECT_EQ(ReadTextLine(file.get()), "ExeName32=\"x.exe\"");
  // At the end of the file the reader throws, so a caller cannot mistake the end for an empty
  // line.
  EXPECT_THROW(ReadTextLine(file.get()), std::runtime_error);
}

TEST_F(ReadTextLineTest, LastLineWithoutLineEndIsAFailure) {
  const FileHandle noEnd = Open("abc");
  EXPECT_THROW(ReadTextLine(noEnd.get()), std::runtime_error);
  // Half a line end is not enough: a CR with no LF after it fails like no line end at all.
  const FileHandle carriageReturnOnly = Open("abc\r");
  EXPECT_THROW(ReadTextLine(carriageReturnOnly.get()), std::runtime_error);
}

TEST_F(ReadTextLineTest, KeepsALoneLineFeedInTheLine) {
  const FileHandle file = Open("a\nb\r\n");
  EXPECT_EQ(ReadTextLine(file.get()), "a\nb");
}

TEST(ReadWholeFile, ReturnsEveryByteOrNamesTheFile) {
  TempDirectory temp;
  // The zero byte and the CR LF would expose reading as a C string or in text mode. The explicit 7
  // keeps the zero byte in the literal, and the long tail goes well past a small read buffer.
  const std::string bytes = std::string("head\0\r\n", 7) + std::string(100000, 'z');
  WriteFile(temp / "data.bin", bytes);
  EXPECT_EQ(ReadWholeFile(temp / "data.bin"), bytes);
  try {
    ReadWholeFile(temp / "missing.bin");
    FAIL() << "no error for a missing file";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("missing.bin"), std::string::npos);
  }
  // A directory must fail too and not pass for an empty file.
  EXPECT_THROW(ReadWholeFile(temp.path()), std::runtime_error);
}

TEST(CopyFileOver, ReplacesTheTargetOrNamesBoth) {
  TempDirectory temp;
  WriteFile(temp / "BLANK.$$$", "template");
  // Longer than the template, 14 bytes against 8, so old bytes left behind the new content would
  // show.
  WriteFile(temp / "Guide.QTP", "old and longer");
  CopyFileOver(temp / "BLANK.$$$", temp / "Guide.QTP");
  EXPECT_EQ(ReadWholeFile(temp / "Guide.QTP"), "template");
  try {
    // The target's directory does not exist and the copy does not create it. The message has to
    // give both paths, so that a reader can tell which side failed.
    CopyFileOver(temp / "BLANK.$$$", temp / "no/such/dir/Guide.QTP");
    FAIL() << "no error for a missing target directory";
  } catch (const std::runtime_error& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find("BLANK.$$$"), std::string::npos);
    EXPECT_NE(what.find("no/such/dir/Guide.QTP"), std::string::npos);
  }
}

}  // namespace
}  // namespace desktop
