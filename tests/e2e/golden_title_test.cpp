// The golden project of the title build (every kind of row the store holds), seeded, built with
// the real utility library and compiled by the real MVCC14N.EXE; the title is then read back
// table by table through the title reader.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "authoring/build/title_build.h"
#include "authoring/build/topic_output.h"
#include "authoring/store/project.h"
#include "manager/seed/seed_description.h"
#include "platform/bramblet/binding.h"
#include "platform/desktop/feedback.h"
#include "platform/desktop/files.h"
#include "platform/desktop/messages.h"
#include "platform/mediaview/format/address.h"
#include "platform/mediaview/format/context_hash.h"
#include "platform/mediaview/format/title_reader.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using titlefile::HotspotKind;
using titlefile::RegionKind;
using titlefile::TitleReader;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// The golden description, with a page more: its text holds a jump, a popup and a command hotspot,
// and its keyword index has a tag longer than one character (the golden ones have one).
std::string GoldenDescription(const std::string& titleDir) {
  std::string description = desktop::ReadWholeFile(GOLDEN_SEED);
  ReplaceAll(description, "$TITLEDIR$", titleDir);
  description +=
      "topic Links links searchable text=\"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 "
      "Go {\\uldb home}{\\v homepage}, see {\\ul the note}{\\v sidebar} or "
      "{\\uldb beep}{\\v !Beep()}.\\par}\"\n"
      "keyword-group 4 Zed \"Zed Index\"\n"
      "page linkpage \"Links\" template=1 browse=4:9\n"
      "  show 1 Links\n"
      "  keyword 4 zebra\n";
  return description;
}

class GoldenTitle : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace("golden_title");
    titleDir_ = scratch_->path();
    std::ofstream(titleDir_ / "clip.avi", std::ios::binary) << "RIFF clip";
    std::ofstream(titleDir_ / "logo.bmp", std::ios::binary) << "BM logo";
    if (const char* old = std::getenv("TITLESUITE_PROGRAM_DIR")) previousProgramDir_ = old;
    setenv("TITLESUITE_PROGRAM_DIR", SUITE_PROGRAM_DIR, 1);
  }
  void TearDown() override {
    project_ = store::Project();
    if (previousProgramDir_) {
      setenv("TITLESUITE_PROGRAM_DIR", previousProgramDir_->c_str(), 1);
    } else {
      unsetenv("TITLESUITE_PROGRAM_DIR");
    }
    scratch_.reset();
  }

  // Seeds, builds (keeping the topic RTF) and compiles; the title reader over the result.
  std::unique_ptr<TitleReader> BuildAndCompile() {
    const std::string stem = (titleDir_ / "Guide").string();
    const auto problem = seed::SeedProjectFile(SUITE_RESOURCES_DIR "BLANK.$$$", stem,
                                               GoldenDescription(titleDir_.string()), "",
                                               desktop::ProcessFeedback());
    EXPECT_EQ(problem, std::nullopt);
    if (problem) return nullptr;
    EXPECT_EQ(store::OpenProject(project_, stem, desktop::ProcessFeedback()),
              store::OpenProjectResult::Opened);
    titlebuild::BuildOptions options;
    options.stem = stem;
    options.hasTableOfContents = true;
    options.keepRtfFiles = true;
    titlebuild::LibraryTopicOutput output(library_);
    const titlebuild::BuildOutcome outcome =
        titlebuild::BuildTitle(project_.Open(), output, options);
    log_ = desktop::ReadWholeFile(titleDir_ / "Guide.LOG");
    EXPECT_TRUE(outcome.titleWritten) << log_;
    if (!outcome.titleWritten) return nullptr;
    auto reader = TitleReader::Open(outcome.titleFile);
    EXPECT_TRUE(reader.ok()) << reader.error().message;
    return reader.ok() ? std::move(*reader) : nullptr;
  }

  std::uint32_t TopicOf(const TitleReader& title, const std::string& context) {
    const auto topic = title.TopicByContext(context);
    EXPECT_TRUE(topic) << context << "\n" << log_;
    return topic.value_or(0);
  }

  desktop::ScriptedMessages messages_;
  bramblet::Binding library_{{REAL_LIBRARY_PATH}};
  store::Project project_;
  std::optional<test_support::ScratchDirectory> scratch_;
  fs::path titleDir_;
  std::string log_;
  std::optional<std::string> previousProgramDir_;
};

TEST_F(GoldenTitle, EveryTableReadsBackFromTheBuiltTitle) {
  auto title = BuildAndCompile();
  ASSERT_TRUE(title);
  EXPECT_NE(log_.find("Errors: 0,"), std::string::npos) << log_;
  EXPECT_TRUE(messages_.shown().empty());
  EXPECT_TRUE(title->CheckAll().ok());
  EXPECT_EQ(title->Name(), "Guide");

  // Contents: the home page; every topic by its context string.
  const std::uint32_t home = TopicOf(*title, "homepage");
  const std::uint32_t intro = TopicOf(*title, "intro");
  const std::uint32_t sidebar = TopicOf(*title, "sidebar");
  const std::uint32_t caption = TopicOf(*title, "caption");
  const std::uint32_t movie = TopicOf(*title, "movie");
  const std::uint32_t links = TopicOf(*title, "linkpage");
  const std::uint32_t logoPane = TopicOf(*title, "__6_2");
  TopicOf(*title, "loose");
  EXPECT_EQ(title->TopicCount(), 8u);
  EXPECT_EQ(title->ContentsTopic(), home);

  // Browse order: _3 is home (1) then intro (7); _4 is the movie (2) then the links page (9).
  const auto next = [&](std::uint32_t topic) { return title->Topic(topic)->browseNext; };
  const auto prev = [&](std::uint32_t topic) { return title->Topic(topic)->browsePrev; };
  EXPECT_EQ(title->Topic(home)->browseGroup, "_3");
  EXPECT_EQ(prev(home), std::nullopt);
  EXPECT_EQ(next(home), intro);
  EXPECT_EQ(prev(intro), home);
  EXPECT_EQ(next(intro), std::nullopt);
  EXPECT_EQ(title->Topic(movie)->browseGroup, "_4");
  EXPECT_EQ(next(movie), links);
  EXPECT_EQ(prev(links), movie);
  EXPECT_EQ(title->Topic(sidebar)->browseGroup, "");

  // Groups, as both players parse item 13; search groups hold the topics of their pages.
  EXPECT_EQ(title->GroupInfoEntry(0), "_3.GRP \"Guided Tour\" ");
  EXPECT_EQ(title->GroupInfoEntry(1), "_4.GRP \"Reference\" ");
  EXPECT_EQ(title->GroupInfoEntry(2), "2.GRP \"Basics\" ");
  EXPECT_EQ(title->GroupInfoEntry(3), "5.GRP \"Advanced Topics\" ");
  EXPECT_EQ(title->GroupInfoEntry(4), std::nullopt);
  const auto sorted = [](std::vector<std::uint32_t> topics) {
    std::sort(topics.begin(), topics.end());
    return topics;
  };
  EXPECT_EQ(title->GroupTopics("2").value_or({}), sorted({intro, sidebar}));
  EXPECT_EQ(title->GroupTopics("5").value_or({}), sorted({intro, sidebar, movie}));

  // Keywords: the footnotes the utility library wrote (the tag's first character as the mark,
  // the whole tag again at the start of the text) reach the right word wheels.
  const std::string linksRtf = desktop::ReadWholeFile(titleDir_ / "Links.RTF");
  EXPECT_NE(linksRtf.find(" Z}{\\footnote\\pard\\plain Zed zebra;"), std::string::npos) << linksRtf;
  ASSERT_EQ(title->KeywordIndexes().size(), 3u);
  const std::pair<char, std::string> indexes[] = {
      {'K', "Main Index"}, {'A', "Alphabet"}, {'Z', "Zed Index"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(title->KeywordIndexes()[i].character, indexes[i].first);
    EXPECT_EQ(title->KeywordIndexes()[i].name, indexes[i].second);
  }
  struct Wheel {
    const char* name;
    std::vector<std::string> keywords;
    std::vector<std::uint32_t> topics;  // of each keyword
  };
  const Wheel wheels[] = {{"|K", {"blue", "red"}, {intro, intro}},
                          {"|A", {"cars", "film"}, {intro, movie}},
                          {"|Z", {"zebra"}, {links}}};
  for (const Wheel& expected : wheels) {
    auto wheel = title->OpenWordWheel(expected.name);
    ASSERT_TRUE(wheel) << expected.name;
    ASSERT_EQ(wheel->length, expected.keywords.size()) << expected.name;
    for (std::size_t i = 0; i < expected.keywords.size(); ++i) {
      EXPECT_EQ(title->WordWheelKeyword(*wheel, static_cast<std::uint32_t>(i)).value_or({}),
                expected.keywords[i]);
      EXPECT_EQ(title->KeyIndexAddresses(*wheel, expected.keywords[i]).value_or({}),
                std::vector<std::uint32_t>{titlefile::AddressOfTopic(expected.topics[i])})
          << expected.keywords[i];
    }
  }

  // Baggage: the contents file, the project copy and the media files, whole.
  EXPECT_EQ(title->Baggage("__TOC__").value_or({}),
            "Guide Home,homepage,0\r\nIntroduction,intro,1\r\nThe Movie,movie,1\r\n");
  EXPECT_EQ(title->Baggage("clip.avi").value_or({}), "RIFF clip");
  EXPECT_EQ(title->Baggage("logo.bmp").value_or({}), "BM logo");
  EXPECT_TRUE(title->Baggage("Document.$$$").ok());

  // Topic strings: titles, page-entry strings, context hashes.
  struct Strings {
    std::uint32_t topic;
    std::string title;
    std::string entry;
  };
  const Strings strings[] = {
      {home, "Guide Home", "1;BackColorNSR=&H0;BackColorSR=&H0;BackColorPopup=&HFFFF80"},
      {intro, "Introduction", "2;intro;3.Topic=sidebar;3.BackColorNSR=&H0;Zoom=150;Beep"},
      {sidebar, "Introduction", "@intro"},
      {caption, "", "@movie"},
      {movie, "The Movie", "4;__4_1;5.Topic=caption;6.Topic=__6_2"},
  };
  for (const Strings& expected : strings) {
    auto topic = title->Topic(expected.topic);
    ASSERT_TRUE(topic.ok());
    EXPECT_EQ(topic->title, expected.title) << topic->context;
    EXPECT_EQ(topic->entry, expected.entry) << topic->context;
    EXPECT_EQ(topic->hash, titlefile::ContextHash(topic->context));
  }

  // Regions: the topics' texts, the introduction's heading in the non-scrolling region, and the
  // embedded windows of the movie page's dummy panes.
  const auto text = [&](std::uint32_t topic, RegionKind region) {
    return title->RegionText(topic, region).value_or("");
  };
  EXPECT_EQ(text(home, RegionKind::Scrolling), "Welcome to the guide.\n");
  EXPECT_EQ(text(intro, RegionKind::NonScrolling), "Introduction\n");
  EXPECT_EQ(text(sidebar, RegionKind::Scrolling), "A note beside the introduction.\n");
  const auto windowOf = [&](std::uint32_t topic, RegionKind kind) {
    auto region = title->LoadRegion(topic, kind);
    std::string found;
    if (!region.ok()) return found;
    for (const auto& block : region->blocks) {
      const auto* paragraph = std::get_if<titlefile::TopicParagraph>(&block);
      if (!paragraph) continue;
      for (const auto& piece : paragraph->pieces) {
        if (const auto* w = std::get_if<titlefile::EmbeddedWindow>(&piece)) {
          found = w->module + " " + w->className + " " + w->data;
        }
      }
    }
    return found;
  };
  EXPECT_EQ(windowOf(movie, RegionKind::NonScrolling), "MVMCI MCIWnd clip.avi");
  EXPECT_EQ(windowOf(logoPane, RegionKind::Scrolling), "MVIMG Image logo.bmp");

  // Hotspots: jump, popup and command with their targets.
  auto region = title->LoadRegion(links, RegionKind::Scrolling);
  ASSERT_TRUE(region.ok());
  std::vector<std::pair<HotspotKind, std::string>> hotspots;
  for (const auto& hotspot : region->hotspots) hotspots.emplace_back(hotspot.kind, hotspot.target);
  const std::vector<std::pair<HotspotKind, std::string>> expectedHotspots = {
      {HotspotKind::Jump, "homepage"},
      {HotspotKind::Popup, "sidebar"},
      {HotspotKind::Command, "Beep()"}};
  EXPECT_EQ(hotspots, expectedHotspots);
  EXPECT_EQ(region->hotspots[0].hash, titlefile::ContextHash("homepage"));
}

}  // namespace
