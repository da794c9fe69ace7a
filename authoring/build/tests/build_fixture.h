// A scratch title directory with a project seeded from a description, and a topic output that
// records every call, for the title build's tests.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "authoring/build/topic_output.h"
#include "authoring/store/project.h"
#include "manager/seed/seed_description.h"
#include "platform/desktop/feedback.h"
#include "platform/desktop/files.h"
#include "platform/desktop/messages.h"
#include "tests/support/scratch_directory.h"

namespace build_test {

inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

inline void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// One call of the topic output, with what it was given.
struct OutputCall {
  std::string routine;  // "emit", "open", "dummy", "close"
  titlebuild::TopicStrings strings;
  std::string path;       // emit, open
  std::string text;       // emit: the topic text; dummy: the embedded-window text
  std::int32_t flag = 0;  // emit: NSR position; dummy: non-scrolling
};

class RecordingOutput : public titlebuild::TopicOutput {
 public:
  std::int32_t EmitRtfFile(const std::string& topicText, const titlebuild::TopicStrings& strings,
                           const std::string& rtfPath, std::int32_t nsrPosition) override {
    calls.push_back({"emit", strings, rtfPath, topicText, nsrPosition});
    return 0;
  }
  std::int32_t OpenDummyFile(const std::string& path) override {
    calls.push_back({"open", {}, path, {}, 0});
    return openResult;
  }
  std::int32_t AddDummyTopic(std::int32_t, const titlebuild::TopicStrings& strings,
                             const std::string& embeddedWindowText,
                             std::int32_t nonScrolling) override {
    if (failAtDummy > 0 && --failAtDummy == 0) throw std::runtime_error("the disk is full");
    calls.push_back({"dummy", strings, {}, embeddedWindowText, nonScrolling});
    return strings.contextString == refusedDummy ? -4 : 0;
  }
  std::int32_t CloseDummyFile(std::int32_t) override {
    calls.push_back({"close", {}, {}, {}, 0});
    return 0;
  }

  std::vector<OutputCall> Calls(const std::string& routine) const {
    std::vector<OutputCall> found;
    for (const OutputCall& call : calls) {
      if (call.routine == routine) found.push_back(call);
    }
    return found;
  }
  // The emitted topic whose file has this name.
  const OutputCall* Emitted(const std::string& fileName) const {
    for (const OutputCall& call : calls) {
      if (call.routine == "emit" && std::filesystem::path(call.path).filename() == fileName) {
        return &call;
      }
    }
    return nullptr;
  }

  std::vector<OutputCall> calls;
  std::int32_t openResult = 1;
  int failAtDummy = 0;  // throw at this AddDummyTopic call (1 = the first)
  std::string refusedDummy;  // the dummy topic with this context string fails (-4)
};

class BuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace("build_test");
    titleDir_ = scratch_->path().string();
  }
  void TearDown() override {
    project_ = store::Project();
    scratch_.reset();
  }

  // Seeds stem_ from the description ("$TITLEDIR$" stands for the title directory) and opens it.
  void Seed(std::string description, const std::string& titleName = "Guide") {
    stem_ = titleDir_ + "/" + titleName;
    ReplaceAll(description, "$TITLEDIR$", titleDir_);
    const auto problem = seed::SeedProjectFile(SUITE_RESOURCES_DIR "BLANK.$$$", stem_, description,
                                               "", desktop::ProcessFeedback());
    ASSERT_EQ(problem, std::nullopt);
    ASSERT_EQ(store::OpenProject(project_, stem_, desktop::ProcessFeedback()),
              store::OpenProjectResult::Opened);
  }
  void SeedFile(const std::string& name, const std::string& titleName = "Guide") {
    Seed(ReadFile(SUITE_TEST_DATA_DIR "/" + name), titleName);
  }

  store::OpenProjectState& Open() { return project_.Open(); }
  std::string InTitleDir(const std::string& name) const { return titleDir_ + "/" + name; }

  // The file names left in the title directory, sorted.
  std::vector<std::string> FilesLeft() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(titleDir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const desktop::Message& message : messages_.shown()) texts.push_back(message.text);
    return texts;
  }

  desktop::ScriptedMessages messages_;
  std::optional<test_support::ScratchDirectory> scratch_;
  std::string titleDir_;
  std::string stem_;
  store::Project project_;
};

}  // namespace build_test
