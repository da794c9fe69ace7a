// Files for the routines' tests: a fresh directory per test, and whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/support/scratch_directory.h"

namespace bramblet_test {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Sets or (with no value) removes an environment variable of this process.
inline void SetEnvironment(const char* name, const std::optional<std::string>& value) {
#if defined(_WIN32)
  _putenv_s(name, value ? value->c_str() : "");
#else
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
#endif
}

inline std::filesystem::path DataPath(const std::string& name) {
  return std::filesystem::path(SUITE_TEST_DATA_DIR) / name;
}

// A directory of its own for each test, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace("bramblet_test");
    dir_ = scratch_->path();
  }
  void TearDown() override { scratch_.reset(); }

  std::filesystem::path Dir() const { return dir_; }
  std::string PathText(const std::string& name) const { return (dir_ / name).string(); }

  // Only the files the test made itself, and no temporary leftovers.
  std::size_t FileCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_),
                                                  std::filesystem::directory_iterator()));
  }

 private:
  std::optional<test_support::ScratchDirectory> scratch_;
  std::filesystem::path dir_;
};

}  // namespace bramblet_test
