/*
 * Checks selection, caret keys and hotspot focus on a TopicLayout holding two short paragraphs
 * with one hotspot each. The tests turn a text offset into a view point through CaretRect, hand
 * that point to Select and compare the offsets that come back, so no glyph widths are written into
 * them. The layout is sized and realized before a test body runs, and the steps within a test
 * build on the selection or focus the previous step left.
 */
#include <gtest/gtest.h>

#include "region_builder.h"

namespace topiclayout {
namespace {

using namespace fixture;

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs a GUI application object before fonts can be used, so this comes before the layout
    // is built.
    EnsureGuiApplication();
    region_ = std::make_shared<titlefile::Region>();
    region_->hotspots = {{titlefile::HotspotKind::Jump, "a", 1},
                         {titlefile::HotspotKind::Popup, "b", 2}};
    // The first paragraph reads "alpha beta gamma delta": alpha is 0 to 5, beta 6 to 10, gamma 11
    // to 16 and delta 17 to 22. The last argument of Styled ties gamma to hotspot 0, and zeta
    // below to hotspot 1.
    titlefile::TopicParagraph first =
        ParaOf(Styled("alpha beta "), Styled("gamma", 2, 0), Styled(" delta"));
    titlefile::TopicParagraph second = ParaOf(Styled("epsilon "), Styled("zeta", 2, 1));
    region_->blocks = {first, second};
    layout_ = std::make_unique<TopicLayout>(region_, TestStyles(), TestSettings());
    layout_->SetViewSize(QSize(400, 200));
    layout_->Realize();
  }

  // View point dx pixels right of the boundary before the character at offset.
  QPoint PointAt(int offset, int dx = 2) {
    // CaretRect answers in view coordinates, the same ones Select takes, so the point needs no
    // conversion.
    const QRect caret = layout_->CaretRect(offset);
    return QPoint(caret.left() + dx, caret.center().y());
  }

  std::shared_ptr<titlefile::Region> region_;
  std::unique_ptr<TopicLayout> layout_;
};

// Extending moves the focus and leaves the anchor at 2, so going back to 0 selects 0 to 2 instead
// of growing the old range. The extension into the second paragraph shows that a selection may
// cross blocks.
TEST_F(SelectionTest, CharacterSelectionStartsAndExtendsBothWays) {
  layout_->Select(SelectUnit::Character, PointAt(2, 0), false);
  EXPECT_FALSE(layout_->HasSelection());
  layout_->Select(SelectUnit::Character, PointAt(8, 0), true);
  EXPECT_EQ(layout_->selectionStart(), 2);
  EXPECT_EQ(layout_->selectionEnd(), 8);
  const int second = layout_->index().units()[1].start;
  layout_->Select(SelectUnit::Character, PointAt(second + 3, 0), true);
  EXPECT_EQ(layout_->selectionEnd(), second + 3);
  layout_->Select(SelectUnit::Character, PointAt(0, 0), true);  // back past the anchor
  EXPECT_EQ(layout_->selectionStart(), 0);
  EXPECT_EQ(layout_->selectionEnd(), 2);
  layout_->ClearSelection();
  EXPECT_FALSE(layout_->HasSelection());
}

TEST_F(SelectionTest, WordSelectionTakesWholeWordsAndExtendsByWords) {
  struct Case {
    int offset;
    int start;
    int end;
  };
  // "alpha beta gamma delta": words, a blank run, the hotspot label.
  for (const Case& c : {Case{1, 0, 5}, Case{7, 6, 10}, Case{12, 11, 16}}) {
    layout_->Select(SelectUnit::Word, PointAt(c.offset), false);
    EXPECT_EQ(layout_->selectionStart(), c.start) << c.offset;
    EXPECT_EQ(layout_->selectionEnd(), c.end) << c.offset;
  }
  // Beta (6 to 10) is the anchor word. Extending to 18, inside delta, gives 6 to 22; extending
  // back to 1 gives 0 to 10, because the anchor word stays selected whole in both directions.
  layout_->Select(SelectUnit::Word, PointAt(7), false);
  layout_->Select(SelectUnit::Word, PointAt(18), true);
  EXPECT_EQ(layout_->selectionStart(), 6);
  EXPECT_EQ(layout_->selectionEnd(), 22);
  layout_->Select(SelectUnit::Word, PointAt(1), true);
  EXPECT_EQ(layout_->selectionStart(), 0);
  EXPECT_EQ(layout_->selectionEnd(), 10);
}

TEST_F(SelectionTest, WholeRegionAndPaintedSelectionRectangles) {
  layout_->Select(SelectUnit::All, QPoint(), false);
  EXPECT_EQ(layout_->selectionStart(), 0);
  EXPECT_EQ(layout_->selectionEnd(), layout_->index().length());

  layout_->Select(SelectUnit::Word, PointAt(7), false);  // "beta"
  layout_->paintSettings().selectionBackground = QColor(0, 0, 255);
  const QImage image = Render(*layout_);
  const QRgb blue = qRgb(0, 0, 255);
  // Turns pixels of other colours white, so that the box found covers the selection background and
  // not the text.
  const QRect selected = [&] {
    QImage mask = image.copy();
    for (int y = 0; y < mask.height(); ++y)
      for (int x = 0; x < mask.width(); ++x)
        if (mask.pixel(x, y) != blue) mask.setPixel(x, y, qRgb(255, 255, 255));
    return InkBox(mask);
  }();
  const QPoint start = PointAt(6, 0);
  const QPoint end = PointAt(10, 0);
  EXPECT_NEAR(selected.left(), start.x(), 1);
  // QRect::right() is the last column inside the rectangle, hence the one added to compare it with
  // the caret position at offset 10.
  EXPECT_NEAR(selected.right() + 1, end.x(), 1);
  EXPECT_EQ(selected.top(), 0);
  EXPECT_EQ(CountPixels(image, blue, QRect(0, 30, 400, 170)), 0);  // second line untouched
}

TEST_F(SelectionTest, KeysMoveTheCaretAndShiftExtends) {
  layout_->Select(SelectUnit::Character, PointAt(6, 0), false);
  layout_->MoveCaret(CaretMove::Right, true);
  layout_->MoveCaret(CaretMove::Right, true);
  EXPECT_EQ(layout_->selectionStart(), 6);
  EXPECT_EQ(layout_->selectionEnd(), 8);
  layout_->MoveCaret(CaretMove::LineEnd, true);
  // The first paragraph starts at offset 0, so its length is also the offset of its end.
  EXPECT_EQ(layout_->selectionEnd(), layout_->index().units()[0].length);
  layout_->MoveCaret(CaretMove::Down, true);
  EXPECT_EQ(layout_->selectionEnd(), layout_->index().length());  // x past the short line's end
  layout_->MoveCaret(CaretMove::LineStart, false);
  EXPECT_FALSE(layout_->HasSelection());
  EXPECT_EQ(layout_->caret(), layout_->index().units()[1].start);
  layout_->MoveCaret(CaretMove::Up, false);
  EXPECT_EQ(layout_->caret(), 0);
  // The caret is already at 0 and cannot go further left, so anchor and focus stay equal even
  // though the move extends.
  layout_->MoveCaret(CaretMove::Left, true);
  EXPECT_FALSE(layout_->HasSelection());
}

TEST_F(SelectionTest, TabFocusCyclesThroughHotspotsInReadingOrder) {
  EXPECT_FALSE(layout_->FocusedHotspot());
  ASSERT_TRUE(layout_->MoveFocus(true));
  EXPECT_EQ(layout_->FocusedHotspot()->hotspot, 0);
  ASSERT_TRUE(layout_->MoveFocus(true));
  EXPECT_EQ(layout_->FocusedHotspot()->hotspot, 1);
  ASSERT_TRUE(layout_->MoveFocus(true));
  EXPECT_EQ(layout_->FocusedHotspot()->hotspot, 0);  // wraps around
  // With two hotspots, one step back from 0 wraps to 1.
  ASSERT_TRUE(layout_->MoveFocus(false));
  EXPECT_EQ(layout_->FocusedHotspot()->hotspot, 1);

  // The focused label gets a frame.
  const QRect label = layout_->OccurrenceRects(1).at(0);
  const QImage framed = Render(*layout_);
  // The searched area is one pixel larger than the label on each side, so a frame drawn too far
  // out would move the ink box and be noticed.
  const QRect ink = InkBox(framed, label.adjusted(-1, -1, 1, 1));
  EXPECT_EQ(ink.left(), label.left());
  EXPECT_EQ(ink.top(), label.top());

  TopicLayout plain(RegionOf({Para("no links")}), TestStyles(), TestSettings());
  plain.SetViewSize(QSize(100, 100));
  plain.Realize();
  EXPECT_FALSE(plain.MoveFocus(true));
}

}  // namespace
}  // namespace topiclayout
