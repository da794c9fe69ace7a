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
#include "tests/support/scratch_directory.h"

namespace store_test {

using test_support::ScratchDirectory;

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
