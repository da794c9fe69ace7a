/*
 * Lays out small regions in views of known size and compares what the layout reports, such as line
 * tops, sizes, hits and scroll results, with sums worked out by hand and with the pixels it
 * paints. Most expected places come from the height of one line, measured apart from the layout,
 * and from 15 twips to a pixel. A layout gets its view size before it is realized, and later steps
 * of a test go on from the state the earlier ones left. The last test feeds in extreme lengths and
 * asks mainly that the calls return with bounded sizes.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontMetricsF>
#include <cmath>

#include "region_builder.h"

namespace topiclayout {
namespace {

using namespace fixture;

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApplication(); }

  // The region is shared, not copied, so a test can lay out the same one at several widths.
  std::unique_ptr<TopicLayout> Make(std::shared_ptr<titlefile::Region> region, QSize view) {
    auto layout = std::make_unique<TopicLayout>(region, TestStyles(), TestSettings());
    layout->SetViewSize(view);
    layout->Realize();
    return layout;
  }

  // Height of a line in the font of style 0, taken from Qt's own text layout so that no number
  // depends on the installed font's metrics. It may be fractional: tests multiply first and round
  // the product, because rounding each line would drift.
  static double LineHeight() {
    QFont font("DejaVu Sans");
    font.setPixelSize(16);
    QTextLayout probe("x", font);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLineWidth(100);
    probe.endLayout();
    return line.height();
  }
};

TEST_F(LayoutTest, ParagraphsStackLineByLineAndInkStaysInTheirBands) {
  auto layout = Make(RegionOf({Para("First"), Para("Second"), Para("Third")}), QSize(300, 200));
  const double h = LineHeight();
  ASSERT_EQ(layout->lineCount(), 3);
  // The total is rounded up so that the last line is not cut, while line tops go to the nearest
  // pixel.
  EXPECT_EQ(layout->LaidOutSize().height(), static_cast<int>(std::ceil(3 * h)));
  for (int line = 0; line < 3; ++line) {
    EXPECT_EQ(layout->LineTopInView(line), static_cast<int>(std::lround(line * h)));
  }
  const QImage image = Render(*layout);
  for (int line = 0; line < 3; ++line) {
    const QRect band(0, static_cast<int>(line * h), 300, static_cast<int>(h));
    const QRect ink = InkBox(image, band);
    ASSERT_FALSE(ink.isNull()) << "line " << line;
    EXPECT_LE(ink.left(), 3);
  }
  // One pixel is skipped under the last line, as its rounded edge may still touch that row.
  EXPECT_TRUE(InkBox(image, QRect(0, static_cast<int>(std::ceil(3 * h)) + 1, 300, 50)).isNull());
}

TEST_F(LayoutTest, TextWrapsAtTheViewWidth) {
  // Both layouts use this one region, so the view width alone accounts for the different line
  // counts.
  auto region = RegionOf({Para(Words(60))});
  auto narrow = Make(region, QSize(200, 600));
  auto wide = Make(region, QSize(400, 600));
  EXPECT_GT(narrow->lineCount(), wide->lineCount());
  EXPECT_GT(wide->lineCount(), 1);
  EXPECT_LE(narrow->LaidOutSize().width(), 200);
  const QImage image = Render(*narrow);
  EXPECT_TRUE(InkBox(image, QRect(200, 0, 0, 600)).isNull());
  const QRect ink = InkBox(image);
  EXPECT_GT(ink.right(), 150);  // lines are filled, not broken early
  // Nothing sticks out of the view, so there is nothing to scroll sideways.
  EXPECT_EQ(narrow->ScrollSizes().width(), 0);
}

TEST_F(LayoutTest, IndentsAlignmentAndTabsPlaceText) {
  auto indented = Para(Words(30));
  indented.layout.leftIndent = 720;       // 48 px
  indented.layout.firstLineIndent = 720;  // first line at 96 px
  auto right = Para("Right");
  right.layout.alignment = rtf::Alignment::Right;
  auto centred = Para("Centre");
  centred.layout.alignment = rtf::Alignment::Center;
  titlefile::TopicParagraph tabbed = ParaOf(Styled("a"), titlefile::TabMark{}, Styled("b"));
  tabbed.layout.tabs.push_back(rtf::TabStop{1440});  // 96 px
  auto layout = Make(RegionOf({indented, right, centred, tabbed}), QSize(300, 400));
  const QImage image = Render(*layout);
  const double h = LineHeight();
  // The other three paragraphs are short and take one line each; what remains belongs to the
  // indented one.
  const int indentedLines = layout->lineCount() - 3;
  ASSERT_GE(indentedLines, 2);
  EXPECT_GE(InkBox(image, QRect(0, 0, 300, static_cast<int>(h))).left(), 96);
  // Bands of later lines are trimmed by about a pixel at both ends, because h is cut to whole
  // pixels and ink of a neighbouring line could otherwise slip in. The second line has the left
  // indent alone, 720 / 15 = 48 px.
  EXPECT_GE(InkBox(image, QRect(0, static_cast<int>(h) + 1, 300, static_cast<int>(h) - 2)).left(),
            48);
  EXPECT_LT(InkBox(image, QRect(0, static_cast<int>(h) + 1, 300, static_cast<int>(h) - 2)).left(),
            52);

  const int rightTop = static_cast<int>(indentedLines * h);
  const QRect rightInk = InkBox(image, QRect(0, rightTop + 1, 300, static_cast<int>(h) - 2));
  EXPECT_GE(rightInk.right(), 295);
  const QRect centreInk =
      InkBox(image, QRect(0, static_cast<int>(rightTop + h) + 1, 300, static_cast<int>(h) - 2));
  EXPECT_NEAR((centreInk.left() + centreInk.right()) / 2.0, 150, 4);
  // The area starts at x = 90, past the "a" at the margin, so the first ink found is the "b" at
  // the 96 px stop.
  const QRect tabInk = InkBox(
      image, QRect(90, static_cast<int>(rightTop + 2 * h) + 1, 210, static_cast<int>(h) - 2));
  EXPECT_GE(tabInk.left(), 96);
  EXPECT_LE(tabInk.left(), 99);
}

TEST_F(LayoutTest, SpacingAndExactLineHeightMoveLines) {
  auto spaced = Para("Spaced");
  spaced.layout.spaceBefore = 300;  // 20 px
  spaced.layout.spaceAfter = 150;   // 10 px
  auto exact = Para(Words(40));
  // A negative spacing is an exact line height and its size is what counts: 600 / 15 = 40 px,
  // whatever the font needs.
  exact.layout.lineSpacing = -600;  // exactly 40 px
  auto layout = Make(RegionOf({spaced, exact}), QSize(200, 800));
  const double h = LineHeight();
  EXPECT_EQ(layout->LineTopInView(0), 0);  // the space before belongs to the first line's band
  // The second paragraph starts below the first one's space before, its line and its space after:
  // 20 + h + 10.
  EXPECT_EQ(layout->LineTopInView(1), static_cast<int>(std::lround(20 + h + 10)));
  EXPECT_EQ(layout->LineTopInView(2) - layout->LineTopInView(1), 40);
  const QImage image = Render(*layout);
  EXPECT_GE(InkBox(image, QRect(0, 0, 200, 30)).top(), 20);
}

TEST_F(LayoutTest, HitTestTellsHotspotTextAndNothingApart) {
  auto region = std::make_shared<titlefile::Region>();
  region->hotspots.push_back({titlefile::HotspotKind::Jump, "details", 42});
  // The middle piece points at hotspot 0 of the region; the pieces around it have none, so the
  // label's rectangle must cover that piece alone.
  titlefile::TopicParagraph paragraph =
      ParaOf(Styled("See "), Styled("the details", 2, 0), Styled(" here."));
  region->blocks.emplace_back(paragraph);
  auto layout = Make(region, QSize(400, 100));
  const QRect label = layout->OccurrenceRects(0).at(0);
  QFont font("DejaVu Sans");
  font.setPixelSize(16);
  const QFontMetricsF metrics(font);
  // The label starts where "See " ends, so its left edge is the advance of those four characters.
  EXPECT_NEAR(label.left(), metrics.horizontalAdvance("See "), 1.5);
  EXPECT_NEAR(label.width(), metrics.horizontalAdvance("the details"), 2);

  const Hit onLabel = layout->HitTest(label.center());
  EXPECT_EQ(onLabel.kind, HitKind::Hotspot);
  EXPECT_EQ(onLabel.hotspot, 0);
  EXPECT_EQ(onLabel.hotspotRect, label);
  // Three points off the label: on the text before it, on the same line but right of all text, and
  // below the last line.
  EXPECT_EQ(layout->HitTest(QPoint(5, label.center().y())).kind, HitKind::Text);
  EXPECT_EQ(layout->HitTest(QPoint(390, label.center().y())).kind, HitKind::Nothing);
  EXPECT_EQ(layout->HitTest(QPoint(5, 90)).kind, HitKind::Nothing);

  // The label is drawn in the hotspot colour.
  const QImage image = Render(*layout);
  // Smoothed edges blend with the background, so only some of the label's pixels have the exact
  // colour; more than ten are enough.
  EXPECT_GT(CountPixels(image, qRgb(0, 128, 0), label), 10);
  EXPECT_EQ(CountPixels(image, qRgb(0, 128, 0), QRect(0, 0, label.left() - 1, 100)), 0);
}

TEST_F(LayoutTest, TableRowIsOneLineWithCellsSideBySide) {
  titlefile::TopicRow row;
  row.gapHalf = 75;  // 5 px
  titlefile::TopicCell left;
  left.rightEdge = 1500;  // 100 px
  left.paragraphs = {Para("Left"), Para("Two")};
  titlefile::TopicCell right;
  right.rightEdge = 3000;
  right.paragraphs = {Para("Right")};
  right.borderLeft = {rtf::BorderStyle::Single, 15, 0x000000, 0};
  row.cells = {left, right};
  auto region = RegionOf({Para("Above")});
  region->blocks.emplace_back(titlefile::TopicTable{{row}});
  region->blocks.emplace_back(Para("Below"));
  auto layout = Make(region, QSize(400, 200));
  const double h = LineHeight();
  // However many paragraphs its cells hold, the row counts as one line, between "Above" and
  // "Below".
  ASSERT_EQ(layout->lineCount(), 3);
  // "Above" takes one line height and the row two, from the two paragraphs in its left cell, so
  // "Below" starts at 3h.
  EXPECT_EQ(layout->LineTopInView(2), static_cast<int>(std::lround(3 * h)));  // row = 2 lines tall
  const QImage image = Render(*layout);
  const QRect rightCell(101, static_cast<int>(h) + 1, 200, static_cast<int>(h) - 2);
  // The right cell begins at 1500 / 15 = 100 px and its text 5 px further in, at about 105.
  EXPECT_GE(InkBox(image, rightCell).left(), 100);
  EXPECT_LE(InkBox(image, rightCell).left(), 108);
  EXPECT_EQ(layout->HitTest(QPoint(110, static_cast<int>(1.5 * h))).kind, HitKind::Text);
  // Units run cell by cell: 0 is "Above", 1 "Left", 2 "Two" and 3 "Right". The point falls at the
  // beginning of "Right", on the row's upper text line.
  EXPECT_EQ(layout->HitTest(QPoint(110, static_cast<int>(1.5 * h))).offset,
            layout->index().units()[3].start);
}

TEST_F(LayoutTest, PictureIsDrawnAtItsSizeOnTheBaseline) {
  const titlefile::PictureData data = RedPicture(40, 30);
  titlefile::TopicParagraph paragraph = ParaOf(Styled("ab"), data, Styled("cd"));
  auto layout = Make(RegionOf({paragraph}), QSize(300, 100));
  const QImage image = Render(*layout);
  // Every pixel that is not pure red is turned white, so the box measures the picture without the
  // letters beside it.
  const QRect red = [&] {
    QImage mask = image;
    for (int y = 0; y < mask.height(); ++y)
      for (int x = 0; x < mask.width(); ++x)
        if (mask.pixel(x, y) != qRgb(255, 0, 0)) mask.setPixel(x, y, qRgb(255, 255, 255));
    return InkBox(mask);
  }();
  EXPECT_EQ(red.size(), QSize(40, 30));
  // The picture stands on the baseline with the text's descent under it, so the line is deeper
  // than the picture's 30 px.
  EXPECT_GT(layout->LaidOutSize().height(), 30);
  EXPECT_EQ(layout->HitTest(red.center()).kind, HitKind::Picture);
}

std::shared_ptr<titlefile::Region> LinesRegion(int count) {
  std::vector<titlefile::TopicParagraph> paragraphs;
  for (int i = 0; i < count; ++i) paragraphs.push_back(Para("Line " + std::to_string(i)));
  return RegionOf(std::move(paragraphs));
}

TEST_F(LayoutTest, ScrollCodesMoveByLinesAndReportBands) {
  const double h = LineHeight();
  // Ten whole lines fit and half of an eleventh.
  const int view = static_cast<int>(10.5 * h);
  auto layout = Make(LinesRegion(50), QSize(200, view));
  // The range is counted in lines: with 50 lines and ten whole ones in view, the last top line is
  // 50 - 10 = 40.
  EXPECT_EQ(layout->ScrollSizes().height(), 40);

  struct Case {
    int code;
    int thumb;
    int expectedTop;
  };
  // The cases run in order on one layout, each starting from the top line the one before left.
  // Moves stop at 0 and 40, so a thumb at 99 lands on 40. A page is the ten whole lines. Thumb
  // tracking and the unknown code 99 leave the position alone.
  const Case cases[] = {
      {kLineDown, 0, 1},        {kLineUp, 0, 0},          {kLineUp, 0, 0},      {kPageDown, 0, 10},
      {kPageUp, 0, 0},          {kBottom, 0, 40},         {kLineDown, 0, 40},   {kTop, 0, 0},
      {kThumbPosition, 25, 25}, {kThumbPosition, 99, 40}, {kThumbTrack, 3, 40}, {99, 0, 40},
  };
  for (const Case& c : cases) {
    const int before = layout->topLine();
    const ScrollResult result = layout->ScrollY(c.code, c.thumb);
    EXPECT_EQ(result.position, c.expectedTop) << "code " << c.code;
    EXPECT_EQ(layout->topLine(), c.expectedTop);
    EXPECT_EQ(result.dy, static_cast<int>(std::lround((before - c.expectedTop) * h)))
        << "code " << c.code;
  }

  layout->ScrollY(kTop, 0);
  ScrollResult down = layout->ScrollY(kLineDown, 0);
  // Moving the content up by one line uncovers a strip of that height at the bottom and nothing at
  // the top; scrolling back does the reverse.
  EXPECT_EQ(down.topBand, 0);
  EXPECT_EQ(down.bottomBand, -down.dy);
  ScrollResult up = layout->ScrollY(kLineUp, 0);
  EXPECT_EQ(up.topBand, up.dy);
  EXPECT_EQ(up.bottomBand, 0);

  // With partial lines hidden the blank at the bottom is repainted as well.
  layout->paintSettings().hidePartialLines = true;
  EXPECT_EQ(layout->PaintedBottom(), static_cast<int>(std::lround(10 * h)));
  down = layout->ScrollY(kLineDown, 0);
  // What was painted ended at 10h and has moved up to 9h, so the band covers the rest of the 10.5h
  // view, about 1.5h.
  EXPECT_EQ(down.bottomBand, view - (layout->PaintedBottom() + down.dy));
}

TEST_F(LayoutTest, HiddenPartialLineIsLeftBlank) {
  const double h = LineHeight();
  auto layout = Make(LinesRegion(20), QSize(200, static_cast<int>(3.5 * h)));
  const QRect partial(0, static_cast<int>(3 * h) + 1, 200, static_cast<int>(0.5 * h) - 1);
  // The half line must show ink first; otherwise the blank checked below would prove nothing.
  EXPECT_FALSE(InkBox(Render(*layout), partial).isNull());
  layout->paintSettings().hidePartialLines = true;
  EXPECT_TRUE(InkBox(Render(*layout), partial).isNull());
}

TEST_F(LayoutTest, TopPlaceSurvivesANewWidthAndMagnification) {
  std::vector<titlefile::TopicParagraph> paragraphs;
  for (int i = 0; i < 30; ++i) paragraphs.push_back(Para(Words(12)));
  auto layout = Make(RegionOf(std::move(paragraphs)), QSize(300, 200));
  layout->ScrollY(kThumbPosition, 17);
  const int place = layout->TopOffset();
  layout->SetViewSize(QSize(180, 200));
  // A narrower view breaks the lines elsewhere, so the line now on top may start before the kept
  // place, but it must contain it.
  EXPECT_LE(layout->TopOffset(), place);
  EXPECT_EQ(layout->LineOfOffset(place), layout->topLine());
  // Taken again, because the top line's start may have moved with the new width and the next
  // change has to keep this one.
  const int anchor = layout->TopOffset();
  LayoutSettings zoomed = TestSettings();
  zoomed.zoomPercent = 150;
  layout->SetSettings(zoomed);
  EXPECT_EQ(layout->LineOfOffset(anchor), layout->topLine());
  layout->ScrollToOffset(place);
  EXPECT_EQ(layout->LineOfOffset(place), layout->topLine());
}

TEST_F(LayoutTest, LongRegionIsLaidOutOnlyAsFarAsTheViewNeeds) {
  std::vector<titlefile::TopicParagraph> paragraphs;
  for (int i = 0; i < 3000; ++i) paragraphs.push_back(Para(Words(16)));
  auto layout = Make(RegionOf(std::move(paragraphs)), QSize(400, 300));
  EXPECT_FALSE(layout->complete());
  // The estimate covers paragraphs not laid out yet; with 3000 of them it must far exceed the part
  // already done.
  EXPECT_GT(layout->EstimatedSize().height(), 20 * layout->LaidOutSize().height());
  EXPECT_GT(layout->ScrollSizes().height(), 3000);
  // The bottom is known only when every line is, so going there finishes the layout, and the
  // estimate then equals the measured size.
  layout->ScrollY(kBottom, 0);
  EXPECT_TRUE(layout->complete());
  EXPECT_EQ(layout->EstimatedSize(), layout->LaidOutSize());
  const QImage image = Render(*layout);
  EXPECT_FALSE(InkBox(image).isNull());
}

TEST_F(LayoutTest, MagnificationEnlargesTextAndKerningFollowsTheBoundary) {
  auto region = RegionOf({Para(Words(5))});
  auto normal = Make(region, QSize(600, 100));
  LayoutSettings zoomed = TestSettings();
  zoomed.zoomPercent = 200;
  TopicLayout large(region, TestStyles(), zoomed);
  large.SetViewSize(QSize(600, 100));
  large.Realize();
  // The slack takes up rounding: sizes are whole pixels, and doubling the smaller one doubles its
  // rounding error too.
  EXPECT_NEAR(large.LaidOutSize().height(), 2 * normal->LaidOutSize().height(), 3);
  EXPECT_NEAR(large.LaidOutSize().width(), 2 * normal->LaidOutSize().width(), 6);

  const auto styles = TestStyles();
  TextFormatter formatter(*styles, region->hotspots, TestSettings(), {});
  EXPECT_TRUE(formatter.FontOf(0).kerning());  // 12 pt is above 10 pt
  LayoutSettings high = TestSettings();
  // The raised boundary switches kerning off for the 12 pt style but leaves it on for the 24 pt
  // one.
  high.kerningBoundary = 120;
  TextFormatter strict(*styles, region->hotspots, high, {});
  EXPECT_FALSE(strict.FontOf(0).kerning());
  EXPECT_TRUE(strict.FontOf(3).kerning());  // 24 pt
}

}  // namespace
}  // namespace topiclayout

namespace topiclayout {
namespace {

using namespace fixture;

// What a damaged title can still hold after decoding: every length at its extreme. Layout,
// painting and hit tests must stay bounded and defined.
TEST(DamagedLayoutTest, ExtremeValuesStayBounded) {
  EnsureGuiApplication();
  constexpr std::int32_t kMax = INT32_MAX;
  constexpr std::int32_t kMin = INT32_MIN;
  titlefile::CharStyle huge;
  huge.size = kMax;
  auto styles = std::make_shared<const StyleTable>(StyleTable{huge});
  auto paragraph = Para("extreme words here");
  // Negative spacing means an exact height, and INT32_MIN has no positive counterpart in 32 bits,
  // so a plain int negation would overflow.
  paragraph.layout.lineSpacing = kMin;
  paragraph.layout.leftIndent = kMax;
  paragraph.layout.rightIndent = kMax;
  paragraph.layout.firstLineIndent = kMin;
  paragraph.layout.spaceBefore = kMax;
  paragraph.layout.spaceAfter = kMax;
  paragraph.layout.borderTop = {rtf::BorderStyle::Single, kMax, 0, kMax};
  paragraph.layout.tabs.push_back(rtf::TabStop{kMin});
  titlefile::PictureData picture;
  picture.width = kMax;
  picture.height = kMin;
  // The data begins like a PNG but ends after seven bytes, so the layout has a picture to place
  // and no image to decode.
  picture.data = {0x89, 'P', 'N', 'G', 1, 2, 3};
  auto withPicture = ParaOf(Styled("a"), picture, titlefile::EmbeddedWindow{});
  titlefile::TopicRow row;
  row.height = kMin;
  row.leftEdge = kMin;
  row.gapHalf = kMax;
  titlefile::TopicCell first;
  first.rightEdge = kMax;
  first.paragraphs = {Para("cell")};
  titlefile::TopicCell second;
  // This edge lies left of the first cell's right edge, so the second cell runs backwards and has
  // a negative width.
  second.rightEdge = -5;
  second.paragraphs = {Para("back")};
  row.cells = {first, second};
  auto region = RegionOf({paragraph, withPicture});
  // The second row has no cells at all, so nothing in it can give a height or an extent.
  region->blocks.emplace_back(titlefile::TopicTable{{row, titlefile::TopicRow{}}});

  LayoutSettings zoomed = TestSettings();
  // Ten times the size makes products of the extreme lengths leave the 32-bit range even where the
  // lengths themselves fit.
  zoomed.zoomPercent = 1000;
  TopicLayout layout(region, styles, zoomed);
  layout.SetViewSize(QSize(300, 300));
  layout.Realize();
  const QSize size = layout.EstimatedSize();
  EXPECT_GE(size.height(), 0);
  EXPECT_LE(size.height(), 1000000000);
  layout.ScrollY(kBottom, 0);
  layout.ScrollX(kBottom, 0);
  // The image and the hit below are not looked at; the calls only have to come back.
  Render(layout);
  layout.HitTest(QPoint(10, 10));
  layout.Select(SelectUnit::All, QPoint(), false);
  layout.MoveCaret(CaretMove::Down, true);
  // The selection of everything must outlast the caret move, even over lines with such sizes.
  EXPECT_TRUE(layout.HasSelection());
  EXPECT_GT(layout.lineCount(), 0);
}

}  // namespace
}  // namespace topiclayout
