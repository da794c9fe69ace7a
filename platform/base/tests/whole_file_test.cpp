/*
 * Exercises the whole-file readers on real files in a scratch directory that the fixture makes
 * before a test and removes after it. The tests cover exact contents, the wording of the failure
 * messages, the reuse of one buffer across reads, and a file whose size the system does not tell.
 */
#include "platform/base/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running at the same time out of each
    // other's directories.
    dir_ = fs::temp_directory_path() /
           ("base_whole_file_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left files under the same name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    // The temporary stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before a test reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  fs::path dir_;
};

TEST_F(WholeFile, ReadsEveryByteUpToTheLimit) {
  std::string bytes(100000, '\0');
  // Narrowed to a byte, multiples of 7 pass through all 256 values, including zero and the
  // line-end bytes that a text-mode read could alter.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  const fs::path path = Write("data.bin", bytes);
  // The limit equals the size, which must still be accepted.
  const base::Result<std::string> read = base::ReadWholeFile(path, bytes.size());
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(*read, bytes);

  const base::Result<std::string> empty = base::ReadWholeFile(Write("empty", ""));
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
}

TEST_F(WholeFile, FailuresNameTheFile) {
  fs::create_directory(dir_ / "folder");
  // One byte over 1 MiB, so the 1 MiB limit below refuses it by the smallest margin.
  const fs::path big = Write("big.txt", std::string((1u << 20) + 1, 'x'));
  const struct {
    fs::path path;
    std::uint64_t limit;
    std::string message;
  } cases[] = {
      {dir_ / "missing.txt", 100, "\"" + (dir_ / "missing.txt").string() + "\" does not exist"},
      {dir_ / "folder", 100, "\"" + (dir_ / "folder").string() + "\" is a directory, not a file"},
      {"/dev/null", 100, "\"/dev/null\" is a device, not a file"},
      {big, 1u << 20, "\"" + big.string() + "\" is larger than 1 MiB"},
      {big, 1000, "\"" + big.string() + "\" is larger than 1000 bytes"},
  };
  for (const auto& c : cases) {
    const base::Result<std::string> read = base::ReadWholeFile(c.path, c.limit);
    ASSERT_FALSE(read.ok()) << c.path;
    EXPECT_EQ(read.error().message, c.message);
  }
}

TEST_F(WholeFile, ReusedBufferHoldsOnlyTheLastFile) {
  std::string bytes;
  ASSERT_TRUE(base::ReadWholeFileInto(Write("long", "a longer text"), 100, bytes).ok());
  ASSERT_TRUE(base::ReadWholeFileInto(Write("short", "short"), 100, bytes).ok());
  EXPECT_EQ(bytes, "short");
  EXPECT_FALSE(base::ReadWholeFileInto(dir_ / "missing", 100, bytes).ok());
  EXPECT_TRUE(bytes.empty()) << "a failed read leaves nothing of an earlier file";
}

// A file whose size is not known beforehand (as in /proc) is still read to its end.
TEST_F(WholeFile, FileWithoutToldSizeIsReadToItsEnd) {
  if (!fs::exists("/proc/self/status")) GTEST_SKIP() << "no /proc on this host";
  // When the size is told as 0, the reader starts with a one-byte buffer and doubles it until a
  // read comes up short.
  const base::Result<std::string> read = base::ReadWholeFile("/proc/self/status");
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_NE(read->find("Name:"), std::string::npos);
}

}  // namespace
