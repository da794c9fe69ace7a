// A scratch title directory and a resources directory holding the empty project database made
// from the schema script, for the store's tests.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "authoring/store/project.h"

namespace store_test {

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "store_test_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot make a scratch directory");
    path_ = buffer.data();
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resourcesDir_ = scratch_.File("Resources") + "/";
    std::filesystem::create_directory(resourcesDir_);
    std::ifstream script(STORE_BLANK_SCRIPT);
    ASSERT_TRUE(script) << STORE_BLANK_SCRIPT;
    std::ostringstream text;
    text << script.rdbuf();
    jet::Database::CreateFromScript(resourcesDir_ + "BLANK.$$$", text.str());
    std::ofstream(resourcesDir_ + "BLANK.LDB");
    stem_ = scratch_.File("Guide");
  }

  std::string ProjectPath() const { return stem_ + ".QTP"; }
  void CreateProject() { store::CreateProjectFile(resourcesDir_, ProjectPath(), stem_); }

  ScratchDirectory scratch_;
  std::string resourcesDir_;
  std::string stem_;
};

}  // namespace store_test
