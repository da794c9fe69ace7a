// Small titles written for the search tests: each topic a title and the plain text of its two
// regions (one paragraph per line).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mediaview/format/title_reader.h"
#include "platform/mediaview/format/title_writer.h"
#include "platform/mediaview/search/title_index_source.h"

namespace mvsearch::testing {

struct TopicText {
  std::string title;
  std::string nonScrolling;  // empty: the topic has no non-scrolling region
  std::string scrolling;
};

inline titlefile::Region RegionOf(const std::string& text) {
  titlefile::Region region;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    titlefile::TopicParagraph paragraph;
    paragraph.pieces = {
        titlefile::StyledText{text.substr(start, end - start), 0, titlefile::kNoHotspot}};
    region.blocks.emplace_back(paragraph);
    start = end + 1;
  }
  return region;
}

// The data types every search test title declares.
inline std::vector<titlefile::FullTextType> TestTypes() {
  using titlefile::BreakerKind;
  return {{0, "MVBRKR!FBreakWords", BreakerKind::Words},
          {1, "MVBRKR!FBreakNumber", BreakerKind::Number},
          {2, "MVBRKR!FBreakDate", BreakerKind::Date}};
}

// Writes the title; empty text on success, else why not. `shards` and `budgetBytes` (0: the
// writer's defaults) set how the postings are built; `counts` receives the writer's counts.
inline std::string WriteTitle(const std::string& path, const std::vector<TopicText>& topics,
                              std::uint32_t shards = 0, std::size_t budgetBytes = 0,
                              titlefile::WriterCounts* counts = nullptr) {
  titlefile::FullTextOptions options;
  options.types = TestTypes();
  options.postingShards = shards;
  if (budgetBytes > 0) options.postingBudgetBytes = budgetBytes;
  auto writer = titlefile::TitleWriter::Create(path, options);
  if (!writer.ok()) return writer.error().message;
  for (const TopicText& text : topics) {
    titlefile::TopicInput topic;
    topic.title = text.title;
    if (!text.nonScrolling.empty()) topic.nonScrolling = RegionOf(text.nonScrolling);
    topic.scrolling = RegionOf(text.scrolling);
    auto added = (*writer)->AddTopic(topic);
    if (!added.ok()) return added.error().message;
  }
  const auto finished = (*writer)->Finish({titlefile::CharStyle{}}, 0);
  if (counts) *counts = (*writer)->counts();
  return finished.ok() ? std::string() : finished.message;
}

}  // namespace mvsearch::testing
