// Reading the group entries of a title and placing popups at the screen's edges.
#include <gtest/gtest.h>

#include "popups.h"
#include "title_open.h"

namespace player {
namespace {

// The key is everything before the first dot and the name is the text between the first two
// quotes; what stands between dot and quote is skipped. So the third row gives key 12 and name Two
// words, and the dot inside "A.B" stays part of the name.
TEST(GroupTable, EntriesGiveTheKeyBeforeTheDotAndTheQuotedName) {
  struct Row {
    std::string text;
    std::optional<std::string> key;
    std::string name;
  };
  const Row rows[] = {
      {"2.GRP \"Basics\" ", "2", "Basics"},
      {"_1.GRP \"Tour\"", "_1", "Tour"},
      {"12.GRP \"Two words\" \"more\"", "12", "Two words"},
      {"3.\"A.B\"", "3", "A.B"},
      {"4.GRP Basics", std::nullopt, ""},   // no quote
      {"5.GRP \"\" x", std::nullopt, ""},   // two quotes in a row
      {"6.GRP \"open", std::nullopt, ""},   // no closing quote
      {"GRP \"NoDot\"", std::nullopt, ""},  // no "."
  };
  for (const Row& row : rows) {
    const std::optional<GroupEntry> entry = ParseGroupEntry(row.text);
    ASSERT_EQ(entry.has_value(), row.key.has_value()) << row.text;
    if (!entry) continue;
    EXPECT_EQ(entry->key, *row.key);
    EXPECT_EQ(entry->name, row.name);
  }
}

// The popup is 4 pixels larger each way than the laid-out size: 196 becomes 200. Past an edge it
// opens on the anchor's other side: 700 + 200 > 800 gives 700 - 200 = 500, while 600 + 200 = 800
// still fits. One larger than the screen is centred: (800 - 1000) / 2 = -100.
TEST(PopupPlacement, OpensBesideTheAnchorAndStaysOnTheScreen) {
  const QSize screen(800, 600);
  struct Row {
    const char* what;
    QPoint anchor;
    QSize laidOut;
    QRect expected;
  };
  const Row rows[] = {
      {"room on both sides", {100, 50}, {196, 96}, {100, 50, 200, 100}},
      {"near the right edge", {700, 50}, {196, 96}, {500, 50, 200, 100}},
      {"near the bottom edge", {100, 550}, {196, 96}, {100, 450, 200, 100}},
      {"near the corner", {790, 590}, {196, 96}, {590, 490, 200, 100}},
      {"exactly fits", {600, 500}, {196, 96}, {600, 500, 200, 100}},
      {"wider than the screen", {100, 50}, {996, 96}, {-100, 50, 1000, 100}},
      {"taller than the screen", {100, 500}, {196, 796}, {100, -100, 200, 800}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(PlacePopup(row.anchor, row.laidOut, screen), row.expected) << row.what;
  }
}

}  // namespace
}  // namespace player
