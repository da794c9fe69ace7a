// The compiled sample guide (guide_build.h) read back to check that it holds what the guide
// promises its reader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "guide_build.h"
#include "platform/mediaview/format/title_reader.h"

namespace {

namespace fs = std::filesystem;
using sample_test::BuildGuide;
using sample_test::GuideBuild;
using sample_test::ReadFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// Splits at line feeds and drops a carriage return before each, so CRLF and LF text give the same
// lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Each test opens its own reader over the one shared build. A fatal failure in SetUp skips the
// test body, so the tests can use title_ without checking it.
class SampleTitle : public ::testing::Test {
 protected:
  void SetUp() override {
    const GuideBuild& build = BuildGuide();
    // Checked before the build status, because a failed seeding leaves that at -1 and would
    // otherwise be reported as a failed build.
    ASSERT_EQ(build.seedStatus, 0) << build.output;
    ASSERT_EQ(build.buildStatus, 0) << build.output;
    auto opened = titlefile::TitleReader::Open(build.directory + "/Guide.M14");
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    title_ = std::move(*opened);
  }

  // A topic that cannot be read fails the test but yields an empty summary, since a fatal
  // assertion cannot be used in a function that returns a value.
  titlefile::TopicSummary Topic(std::uint32_t number) {
    auto topic = title_->Topic(number);
    EXPECT_TRUE(topic.ok()) << topic.error().message;
    return topic.ok() ? *topic : titlefile::TopicSummary{};
  }

  std::unique_ptr<titlefile::TitleReader> title_;
};

TEST_F(SampleTitle, CompilesWithoutAProblemInItsLog) {
  const std::string& log = BuildGuide().log;
  EXPECT_THAT(log, HasSubstr("Errors: 0,"));
  // The only warnings allowed are the ones the build's MVP file hides (topics without a title:
  // the popups and the quick reference); a listed problem reads "where: kind number: text".
  for (const std::string& line : Lines(log)) {
    // The pattern needs a lower-case kind followed by a number and a colon, as in "Home: warning
    // 12: text", so the summary line with "Errors: 0," does not match.
    EXPECT_THAT(line,
                ::testing::Not(::testing::ContainsRegex(": (fatal error|error|warning) [0-9]+:")));
  }
  EXPECT_TRUE(title_->CheckAll().ok());
}

TEST_F(SampleTitle, OpensAtTheHomePageWithAHeadingAboveItsText) {
  const titlefile::TopicSummary home = Topic(title_->ContentsTopic());
  EXPECT_EQ(home.context, "homepage");
  EXPECT_EQ(home.title, "Title Suite User Guide");
  EXPECT_TRUE(home.hasNonScrolling);
  EXPECT_TRUE(home.hasScrolling);
  auto heading = title_->RegionText(home.number, titlefile::RegionKind::NonScrolling);
  ASSERT_TRUE(heading.ok());
  // The line feed in the prefix makes the title the whole first line of the heading, not just its
  // beginning.
  EXPECT_THAT(*heading, ::testing::StartsWith("Title Suite User Guide\n"));
}

TEST_F(SampleTitle, BrowseSequenceFollowsTheContentsThroughEveryPage) {
  // Contents lines are "text,context string,indent" with the text unquoted, so they are split
  // at their last two commas; every page has one, in reading order.
  auto contents = title_->Baggage("__TOC__");
  ASSERT_TRUE(contents.ok()) << contents.error().message;
  std::vector<std::pair<std::string, std::string>> entries;  // (context, text)
  for (const std::string& line : Lines(*contents)) {
    const std::size_t last = line.rfind(',');
    // For "Home, sweet home,homepage,0" last is 25 and before is 16, which gives the context
    // "homepage" and the text "Home, sweet home" with its own comma kept. A comma at position 0 is
    // excluded because last - 1 would wrap round and search the whole line again.
    const std::size_t before =
        last == std::string::npos || last == 0 ? std::string::npos : line.rfind(',', last - 1);
    ASSERT_NE(before, std::string::npos) << line;
    entries.emplace_back(line.substr(before + 1, last - before - 1), line.substr(0, before));
  }
  ASSERT_EQ(entries.size(), 9u);

  std::vector<std::pair<std::string, std::string>> browsed;  // (context, title)
  std::optional<std::uint32_t> at = title_->ContentsTopic();
  // The contents topic has to be the start of its browse sequence, or the walk below would miss
  // the pages before it.
  EXPECT_FALSE(Topic(*at).browsePrev.has_value());
  // The size limit ends the walk if the sequence loops or runs long: with 9 entries it stops after
  // a tenth topic, and the comparison below then fails.
  while (at && browsed.size() <= entries.size()) {
    const titlefile::TopicSummary topic = Topic(*at);
    browsed.emplace_back(topic.context, topic.title);
    at = topic.browseNext;
  }
  // Compares order, contexts and texts together, so a contents line must also carry exactly its
  // topic's title.
  EXPECT_EQ(browsed, entries);
}

TEST_F(SampleTitle, DeclaresTwoKeywordIndexesAndItsGroups) {
  std::vector<std::pair<std::string, std::string>> indexes;
  for (const auto& index : title_->KeywordIndexes()) indexes.emplace_back(index.tag, index.name);
  // ElementsAre fixes the order and the number of the indexes as well as their names.
  EXPECT_THAT(indexes, ElementsAre(Pair("K", "Keywords"), Pair("A", "Programs and Files")));

  std::vector<std::pair<std::string, std::string>> groups;
  for (const auto& group : title_->Groups()) groups.emplace_back(group.id, group.name);
  EXPECT_THAT(groups, ElementsAre(Pair("_1", "User Guide"), Pair("1", "Writing titles"),
                                  Pair("2", "Reading titles")));
  for (const char* group : {"1", "2"}) {
    auto topics = title_->GroupTopics(group);
    ASSERT_TRUE(topics.ok());
    EXPECT_GE(topics->size(), 5u) << "search group " << group;  // the home page and four more
  }

  // A keyword of each index leads where the guide says it does.
  for (const auto& [wheelName, keyword, context] :
       {std::tuple{"|K", "popup", "reading"}, {"|A", "MVCC14N.EXE", "building"}}) {
    // A wheel is named by a bar and its index's tag, so "|K" opens the index declared with tag K.
    const auto wheel = title_->OpenWordWheel(wheelName);
    ASSERT_TRUE(wheel.has_value()) << wheelName;
    auto addresses = title_->KeyIndexAddresses(*wheel, keyword);
    ASSERT_TRUE(addresses.ok()) << keyword;
    ASSERT_EQ(addresses->size(), 1u) << keyword;
    // The topic number sits above the low 8 bits of an address: 0x300 gives topic 3.
    EXPECT_EQ(Topic((*addresses)[0] >> 8).context, context) << keyword;
  }
}

TEST_F(SampleTitle, HoldsHotspotsOfEveryKindAndItsPicture) {
  // A set, because the same target may be linked from several topics. The pictures are kept in a
  // vector instead, so that a second copy would be counted.
  std::set<std::pair<titlefile::HotspotKind, std::string>> hotspots;
  std::vector<const titlefile::PictureData*> pictures;
  // Filled completely before the next loop takes pointers into it, and kept until the picture
  // checks are done; adding regions while collecting could leave those pointers dangling.
  std::vector<titlefile::Region> regions;
  for (std::uint32_t number = 0; number < title_->TopicCount(); ++number) {
    for (const auto kind :
         {titlefile::RegionKind::NonScrolling, titlefile::RegionKind::Scrolling}) {
      auto region = title_->LoadRegion(number, kind);
      // A topic may have only one of the two regions, so one that does not load is passed over
      // without failing the test.
      if (region.ok()) regions.push_back(std::move(*region));
    }
  }
  for (const titlefile::Region& region : regions) {
    for (const auto& hotspot : region.hotspots) hotspots.emplace(hotspot.kind, hotspot.target);
    for (const auto& block : region.blocks) {
      const auto* paragraph = std::get_if<titlefile::TopicParagraph>(&block);
      // Blocks of other kinds are skipped, so only pictures placed directly among a paragraph's
      // pieces are counted.
      if (!paragraph) continue;
      for (const auto& piece : paragraph->pieces) {
        if (const auto* picture = std::get_if<titlefile::PictureData>(&piece)) {
          pictures.push_back(picture);
        }
      }
    }
  }
  using Kind = titlefile::HotspotKind;
  EXPECT_TRUE(hotspots.count({Kind::Jump, "creating"}));
  EXPECT_TRUE(hotspots.count({Kind::Popup, "glossary_nsr"}));
  EXPECT_TRUE(hotspots.count({Kind::Command, "quickref>side"}));  // the side window
  EXPECT_TRUE(hotspots.count({Kind::Command, "CopySelection"}));

  // Fatal, because the checks below index the first picture.
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]->type, rtf::PictureType::Png);
  const std::string png(pictures[0]->data.begin(), pictures[0]->data.end());
  // The title must hold the file's bytes unchanged, so a picture edited after the build fails here
  // too.
  EXPECT_EQ(png, ReadFile(SAMPLE_DIR "/player-window.png")) << "run make_picture.py again";
  // The expected size comes to 6300 by 3750, 15 units for each of 420 and 250.
  EXPECT_EQ(pictures[0]->width, 420 * 15);
  EXPECT_EQ(pictures[0]->height, 250 * 15);
}

}  // namespace
