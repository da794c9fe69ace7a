#include "platform/programs/compiler/style_turns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace compiler {
namespace {

titlefile::CharStyle StyleOfSize(std::int32_t size) {
  titlefile::CharStyle style;
  style.size = size;
  return style;
}

titlefile::Region OneRun(std::uint32_t style) {
  titlefile::TopicParagraph paragraph;
  paragraph.pieces.push_back(titlefile::StyledText{"text", style, titlefile::kNoHotspot});
  paragraph.markStyle = style;
  titlefile::Region region;
  region.blocks.push_back(std::move(paragraph));
  return region;
}

// File k uses a style shared with other files (size k % 5) and one of its own (size 100 + k),
// in its own numbering 0 and 1; its one topic shows the second.
std::shared_ptr<FileSlot> MakeFile(std::size_t k) {
  auto slot = std::make_shared<FileSlot>();
  slot->file.outcome = PreparedFile::Outcome::Compiled;
  slot->file.styles.Intern(StyleOfSize(static_cast<std::int32_t>(k % 5)));
  slot->file.styles.Intern(StyleOfSize(static_cast<std::int32_t>(100 + k)));
  slot->file.topics.emplace_back().topic.scrolling = OneRun(1);
  return slot;
}

// Files handed over in a scrambled order by several threads get the numbers a serial compile
// gives them, each is encoded with them, and the consumer's waits all end.
TEST(StyleTurns, NumbersFilesInFileOrderWhateverOrderTheyArrive) {
  constexpr std::size_t kFiles = 400;
  constexpr std::size_t kThreads = 4;
  std::vector<std::shared_ptr<FileSlot>> slots;
  for (std::size_t k = 0; k < kFiles; ++k) slots.push_back(MakeFile(k));
  std::vector<std::size_t> order(kFiles);
  for (std::size_t k = 0; k < kFiles; ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));

  StyleTable titleStyles;
  StyleTurns turns(titleStyles);
  std::vector<std::thread> workers;
  for (std::size_t t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (std::size_t i = t; i < kFiles; i += kThreads) turns.Prepared(order[i], slots[order[i]]);
    });
  }
  for (std::size_t k = 0; k < kFiles; ++k) turns.WaitEncoded(*slots[k]);
  for (std::thread& worker : workers) worker.join();

  StyleTable serial;
  for (std::size_t k = 0; k < kFiles; ++k) {
    for (const titlefile::CharStyle& style : slots[k]->file.styles.styles()) serial.Intern(style);
  }
  ASSERT_EQ(titleStyles.styles(), serial.styles());
  for (std::size_t k = 0; k < kFiles; ++k) {
    const std::uint32_t own = serial.Intern(StyleOfSize(static_cast<std::int32_t>(100 + k)));
    const PreparedTopic& topic = slots[k]->file.topics.front();
    EXPECT_EQ(topic.scrolling.bytes, titlefile::EncodeForTitle(OneRun(own)).bytes) << "file " << k;
    EXPECT_TRUE(topic.topic.scrolling.empty());
  }
}

}  // namespace
}  // namespace compiler
