// Fixtures and scratch directories for the form tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/scratch_directory.h"

namespace forms::testing {

// SUITE_TEST_DATA_DIR has to expand to something a path can be built from.
inline std::filesystem::path DataPath(const std::string& name) {
  return std::filesystem::path(SUITE_TEST_DATA_DIR) / name;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // EXPECT and not ASSERT, because an ASSERT returns without a value and would not compile in a
  // function that returns a string. An unreadable file is recorded as a failure and the caller
  // goes on with an empty text.
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // A failed ASSERT leaves only this function; the calling test runs on.
  ASSERT_TRUE(out) << "cannot write " << path;
}

inline std::string Fixture(const std::string& name) { return ReadBytes(DataPath(name)); }

using ScratchDir = test_support::ScratchDirectory;

// CR LF line ends turned into LF.
inline std::string WithLfLineEnds(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR without an LF after it stays: "a\r\nb\rc" becomes "a\nb\rc".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace forms::testing
