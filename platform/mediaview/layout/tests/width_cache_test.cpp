// A layout keeps the whole layout of the width it left (where a fresh one would be whole too) and
// otherwise its paragraphs' shaped text, whose lines a new width breaks again: what it shows at a
// width it returns to, or at a third width, must be what a fresh layout at that width shows, and
// a change of settings must not bring back text laid out under the old ones.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "region_builder.h"

namespace topiclayout {
namespace {

using namespace fixture;

// What a window reads from its layout: every line's place, the sizes and the scroll ranges.
struct Shape {
  bool complete = false;
  std::vector<int> lineTops;
  QSize laidOut;
  QSize estimated;
  QSize scrollSizes;
  bool operator==(const Shape&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shape& shape) {
  out << (shape.complete ? "whole" : "partial") << ", " << shape.lineTops.size() << " lines, laid "
      << shape.laidOut.width() << "x" << shape.laidOut.height() << ", estimated "
      << shape.estimated.width() << "x" << shape.estimated.height() << ", scroll "
      << shape.scrollSizes.width() << "x" << shape.scrollSizes.height() << ", tops";
  for (int top : shape.lineTops) out << " " << top;
  return out;
}

Shape ShapeOf(const TopicLayout& layout) {
  Shape shape{layout.complete(), {}, layout.LaidOutSize(), layout.EstimatedSize(),
              layout.ScrollSizes()};
  for (int line = 0; line < layout.lineCount(); ++line) {
    shape.lineTops.push_back(layout.LineTopInView(line));
  }
  return shape;
}

std::shared_ptr<titlefile::Region> ShortParagraphs() {
  std::vector<titlefile::TopicParagraph> paragraphs;
  for (int i = 0; i < 12; ++i) {
    paragraphs.push_back(ParaOf(Styled(Words(14)), Styled(Words(4), 1), Styled(Words(9), 3)));
  }
  return RegionOf(std::move(paragraphs));
}

std::shared_ptr<titlefile::Region> ParagraphsAroundARow() {
  titlefile::TopicCell left;
  left.rightEdge = 2000;
  left.paragraphs = {Para(Words(20)), Para(Words(6))};
  titlefile::TopicCell right;
  right.rightEdge = 4500;
  right.paragraphs = {Para(Words(30))};
  titlefile::TopicRow row;
  row.cells = {left, right};
  auto region = RegionOf({Para(Words(25)), Para(Words(40))});
  region->blocks.emplace_back(titlefile::TopicTable{{row}});
  region->blocks.emplace_back(Para(Words(25)));
  return region;
}

// One block is laid out whole however long it is, so its layout may be kept past the bound.
std::shared_ptr<titlefile::Region> OneLongParagraph() { return RegionOf({Para(Words(5500))}); }

// Past the bound for whole layout (30,000 characters in many blocks): laid out lazily, and the
// layout of the other width must not come back in place of a partial fresh one.
std::shared_ptr<titlefile::Region> ManyParagraphsPastTheBound() {
  std::vector<titlefile::TopicParagraph> paragraphs;
  for (int i = 0; i < 420; ++i) paragraphs.push_back(Para(Words(14)));
  return RegionOf(std::move(paragraphs));
}

struct Case {
  const char* name;
  std::function<std::shared_ptr<titlefile::Region>()> region;
  int width;
  int otherWidth;
  int height;
};

const Case kCases[] = {
    {"short paragraphs, scroll bar width", ShortParagraphs, 400, 383, 150},
    {"short paragraphs, narrow", ShortParagraphs, 300, 170, 400},
    {"paragraphs around a row", ParagraphsAroundARow, 500, 260, 120},
    {"one long paragraph", OneLongParagraph, 600, 583, 300},
    {"many paragraphs past the bound", ManyParagraphsPastTheBound, 420, 403, 250},
};

class WidthCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApplication(); }

  static std::unique_ptr<TopicLayout> Fresh(std::shared_ptr<titlefile::Region> region, QSize view,
                                            const LayoutSettings& settings) {
    auto layout = std::make_unique<TopicLayout>(region, TestStyles(), settings);
    layout->SetViewSize(view);
    layout->Realize();
    return layout;
  }

  // Laid out whole at the width (so that it is kept), then at the other width, then realized at
  // the last one.
  static std::unique_ptr<TopicLayout> OtherWidthThen(std::shared_ptr<titlefile::Region> region,
                                                     const Case& c, QSize last) {
    auto layout = Fresh(region, QSize(c.width, c.height), TestSettings());
    layout->LayOutAll();
    layout->SetViewSize(QSize(c.otherWidth, c.height));
    layout->Realize();
    layout->LayOutAll();
    layout->SetViewSize(last);
    layout->Realize();
    return layout;
  }

  static void ExpectShowsWhatAFreshLayoutShows(TopicLayout& layout,
                                               std::shared_ptr<titlefile::Region> region) {
    const auto fresh = Fresh(region, layout.viewSize(), TestSettings());
    EXPECT_EQ(ShapeOf(layout), ShapeOf(*fresh));
    // Every line, not only the realized ones.
    layout.LayOutAll();
    fresh->LayOutAll();
    EXPECT_EQ(ShapeOf(layout), ShapeOf(*fresh));
  }
};

TEST_F(WidthCacheTest, WidthThatReturnsShowsWhatAFreshLayoutShows) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto region = c.region();
    ExpectShowsWhatAFreshLayoutShows(*OtherWidthThen(region, c, QSize(c.width, c.height)), region);
  }
}

// The layout kept for the first width is not taken back at a third: its boxes are broken again.
TEST_F(WidthCacheTest, ThirdWidthShowsWhatAFreshLayoutShows) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto region = c.region();
    const QSize third(c.otherWidth - 57, c.height);
    ExpectShowsWhatAFreshLayoutShows(*OtherWidthThen(region, c, third), region);
  }
}

TEST_F(WidthCacheTest, NewSettingsDiscardTheLayoutKeptForTheOtherWidth) {
  LayoutSettings zoomed = TestSettings();
  zoomed.zoomPercent = 150;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto region = c.region();
    auto layout = Fresh(region, QSize(c.width, c.height), TestSettings());
    layout->LayOutAll();
    layout->SetViewSize(QSize(c.otherWidth, c.height));
    layout->Realize();
    layout->LayOutAll();
    layout->SetSettings(zoomed);
    layout->Realize();
    layout->LayOutAll();
    layout->SetViewSize(QSize(c.width, c.height));
    layout->Realize();
    layout->LayOutAll();
    const auto fresh = Fresh(region, QSize(c.width, c.height), zoomed);
    fresh->LayOutAll();
    EXPECT_EQ(ShapeOf(*layout), ShapeOf(*fresh));
  }
}

}  // namespace
}  // namespace topiclayout
