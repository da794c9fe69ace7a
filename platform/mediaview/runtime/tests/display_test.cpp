/*
 * Exercises display objects through the runtime's calls and through the mvrender program, using
 * topics of the fixture titles. The tests inside the process set an address, realize the object
 * and then read sizes, scroll positions or painted pixels; the order matters, because realizing
 * lays out the region that the address chose. The reference tests start mvrender as a separate
 * process and compare its picture with a stored one, or replace the stored one when golden files
 * are being updated.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QWidget>
#include <memory>

#include "fixture_display.h"
#include "fixture_title.h"
#include "mediaview.h"
#include "tests/support/golden_files.h"

namespace {

// Opens a 400 by 200 display before each test; the expected sizes and pixel positions below depend
// on it.
class DisplayTest : public mvtest::FixtureDisplayTest {
 protected:
  void SetUp() override { OpenDisplay(400, 200); }

  VA Context(const char* context) { return vaMVConvertContextString(title_, context); }
};

// Region 0 is the non-scrolling one and region 1 the scrolling one. Both are tried in turn on the
// same object, so for "banner" the realize must fail for region 1 although region 0 was realized
// just before.
TEST_F(DisplayTest, RegionsArePresentOrAbsentAsTheTopicSays) {
  const struct {
    const char* topic;
    bool nonScrolling;
    bool scrolling;
  } cases[] = {{"home", true, true},
               {"banner", true, false},
               {"term", false, true},
               {"details", false, true}};
  for (const auto& c : cases) {
    for (int region : {0, 1}) {
      MVError error;
      const bool expected = region == 0 ? c.nonScrolling : c.scrolling;
      EXPECT_EQ(fMVSetAddress(object_, Context(c.topic), region, 0, &error), expected)
          << c.topic << " region " << region;
      EXPECT_EQ(error.number, expected ? 0 : kMVErrorCannotDisplay);
      // The topic is the object's either way.
      EXPECT_EQ(fMVHasNSR(object_), c.nonScrolling) << c.topic;
      EXPECT_EQ(fMVHasSR(object_), c.scrolling) << c.topic;
      // The topic number sits above the low eight bits of an address: 0x0300 would be topic 3.
      EXPECT_EQ(lMVTopicNumber(object_), Context(c.topic) >> 8);
      EXPECT_EQ(fMVRealize(object_, nullptr), expected);
    }
  }
}

TEST_F(DisplayTest, NamesDataTitleAndDuplicates) {
  ASSERT_TRUE(fMVSetAddress(object_, Context("home"), 1, 0));
  EXPECT_EQ(hMVGetName(object_), "Home Page");
  EXPECT_EQ(hMVGetData(object_), "1;home");
  EXPECT_EQ(hMVGetTitle(object_), title_);
  EXPECT_EQ(hwndMVGetWindow(object_), window_.get());
  ASSERT_TRUE(fMVSetMagnifier(object_, 150));
  LPMV copy = lpMVDuplicate(object_);
  ASSERT_TRUE(copy);
  EXPECT_EQ(lMVTopicNumber(copy), lMVTopicNumber(object_));
  EXPECT_EQ(iMVGetMagnifier(copy), 150);
  // The copy takes over the topic and the magnifier but not the window, so it needs a window or a
  // rectangle of its own before it can be realized.
  EXPECT_EQ(hwndMVGetWindow(copy), nullptr);
  MVDelete(copy);
  ASSERT_TRUE(fMVSetAddress(object_, Context("term"), 1, 0));
  // "term" has no data string, and the one from "home" must not linger after the change of topic.
  EXPECT_FALSE(hMVGetData(object_));
  MVError error;
  EXPECT_FALSE(fMVSetMagnifier(object_, 0, &error));
  EXPECT_EQ(error.number, kMVErrorInvalidValue);
}

TEST_F(DisplayTest, NonScrollingRegionSizeAndPaleBackground) {
  ASSERT_TRUE(fMVSetAddress(object_, Context("home"), 0, 0));
  MVSetBkColor(object_, kMVNonScrollingBackColor);
  ASSERT_TRUE(fMVRealize(object_, nullptr));
  const MVPoint size = ptMVGetSize(object_);
  EXPECT_GT(size.y, 14);  // one 14 pt bold line
  EXPECT_LT(size.y, 40);
  EXPECT_GT(size.x, 100);
  EXPECT_LE(size.x, 400);
  EXPECT_EQ(ptMVGetScrollSizes(object_).y, 0);
  const QImage image = Paint();
  // This point lies near the lower right corner, far below a region less than 40 high, so its
  // colour shows that the background fills the whole window and not just the text.
  EXPECT_EQ(image.pixel(395, 195), qRgb(255, 255, 196));
  EXPECT_NE(image.pixel(5, size.y / 2), qRgb(128, 128, 128));  // painted over the grey
}

// Vertical scroll positions are line numbers counted from 0, while the amount and the strip from
// top to bottom are in pixels.
TEST_F(DisplayTest, ScrollingIsLineBasedAndPlacesSurviveRelayout) {
  ASSERT_TRUE(fMVSetAddress(object_, Context("long"), 1, 0));
  ASSERT_TRUE(fMVRealize(object_, nullptr));
  const MVPoint scroll = ptMVGetScrollSizes(object_);
  const MVPoint whole = ptMVEstimateSize(object_);
  EXPECT_GT(scroll.y, 60);  // 60 paragraphs of two lines or more, a window of ~10 lines
  EXPECT_GT(whole.y, 1000);
  EXPECT_EQ(scroll.x, 0);

  MVPoint amount;
  std::int32_t top = -1, bottom = -1;
  EXPECT_EQ(yMVScrollY(object_, &amount, &top, &bottom, kMVScrollLineDown, 0), 1);
  // Scrolling down moves the picture up, hence the negative amount; the strip is exactly as high
  // as the move. A shift of -18 would come with top 0 and bottom 18.
  EXPECT_LT(amount.y, 0);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(bottom, -amount.y);
  EXPECT_EQ(yMVGetYScrollPos(object_), 1);
  const std::int32_t page = yMVScrollY(object_, &amount, &top, &bottom, kMVScrollPageDown, 0);
  EXPECT_GT(page, 5);
  EXPECT_EQ(yMVScrollY(object_, &amount, &top, &bottom, kMVScrollPageUp, 0), 1);
  // The vertical scroll size is therefore the highest position that can be reached, not a height
  // in pixels.
  EXPECT_EQ(yMVScrollY(object_, &amount, &top, &bottom, kMVScrollBottom, 0), scroll.y);
  EXPECT_EQ(yMVScrollY(object_, &amount, &top, &bottom, kMVScrollTop, 0), 0);
  EXPECT_EQ(yMVScrollY(object_, &amount, &top, &bottom, kMVScrollThumbPosition, 40), 40);

  // Magnify the way a player does: remember the place, change, lay the same place out again.
  const MVAddress place = MVGetAddress(object_);
  EXPECT_EQ(place.region, 1);
  EXPECT_GT(place.position, 0);
  const std::optional<std::string> before = hMVCopyMedia(object_);
  ASSERT_TRUE(fMVSetMagnifier(object_, 200));
  ASSERT_TRUE(fMVSetAddress(object_, place.address, place.region, place.position));
  ASSERT_TRUE(fMVRealize(object_, nullptr));
  // The place is a position in the text, so it stays the same at double size, while the line
  // number in front of it changes.
  EXPECT_EQ(MVGetAddress(object_).position, place.position);
  EXPECT_GT(yMVGetYScrollPos(object_), 40);  // bigger text, more lines above the place
  window_->resize(250, 200);
  ASSERT_TRUE(fMVRealize(object_, nullptr));
  // A narrower window breaks the lines anew, so the line now at the top may begin before the
  // remembered place, but not after it.
  EXPECT_LE(MVGetAddress(object_).position, place.position);
  // What is copied must not depend on the magnification or on where lines break.
  EXPECT_EQ(hMVCopyMedia(object_), before);
}

// An object fresh from lpMVNew has no window, so a null rectangle leaves no size to lay the text
// out for; an explicit rectangle takes the window's place.
TEST_F(DisplayTest, RealizeNeedsAWindowOrARectangle) {
  LPMV hidden = lpMVNew(title_);
  ASSERT_TRUE(fMVSetAddress(hidden, Context("home"), 1, 0));
  MVError error;
  EXPECT_FALSE(fMVRealize(hidden, nullptr, &error));
  EXPECT_EQ(error.number, kMVErrorCannotUse);
  // Nothing is realized yet at this point. The same empty DC fails again below after a successful
  // realize, and then it is the DC itself that is refused as an invalid value.
  EXPECT_FALSE(fMVApplyToDC(hidden, DC{}, nullptr, &error));
  const QRect rect(0, 0, 300, 300);
  EXPECT_TRUE(fMVRealize(hidden, &rect, &error));
  QImage image(300, 300, QImage::Format_RGB32);
  EXPECT_TRUE(fMVApplyToDC(hidden, DC{nullptr, &image}, nullptr));  // painter opened on the device
  EXPECT_FALSE(fMVApplyToDC(hidden, DC{}, nullptr, &error));
  EXPECT_EQ(error.number, kMVErrorInvalidValue);
  MVDelete(hidden);
}

// Bounding box of the pixels of one colour.
QRect BoxOf(const QImage& image, QRgb color) {
  // A default QRect is null, and uniting it with another gives the other, so the first matching
  // pixel sets the box. Without a match the box stays null.
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Only exact matches count, so pixels blended at an edge stay outside the box.
      if (image.pixel(x, y) == color) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

TEST_F(DisplayTest, EmbeddedWindowsAreBoxesAndImageWindowsShowTheirBaggagePicture) {
  window_->resize(500, 200);
  ASSERT_TRUE(fMVSetAddress(object_, Context("media"), 1, 0));
  ASSERT_TRUE(fMVRealize(object_, nullptr));
  const QImage image = Paint();
  const QRect picture = BoxOf(image, qRgb(0, 160, 0));  // Green.png, 48 x 32, from the baggage
  EXPECT_EQ(picture.size(), QSize(48, 32));
  const QRect box = BoxOf(image, qRgb(232, 238, 248));  // the clip's window
  // With one pixel of frame on either side, the embedded window measures 160 by 120 in all.
  EXPECT_EQ(box.size(), QSize(158, 118));               // inside its one-pixel frame
  MVPointInfo point;
  fMVGetPointInfo(object_, box.center().x(), box.center().y(), &point, nullptr);
  EXPECT_EQ(point.kind, kMVPointEmbeddedWindow);
  fMVGetPointInfo(object_, picture.center().x(), picture.center().y(), &point, nullptr);
  EXPECT_EQ(point.kind, kMVPointEmbeddedWindow);
  EXPECT_LT(box.right(), picture.left());  // both in the line of text, in their order
}

// The reference images were rendered by mvrender and checked by eye; a layout change that moves
// text shows up here. Fonts are DejaVu alone (tests/data/fonts.conf), so the pictures are
// reproducible whatever else the machine has installed. scripts/update-golden.sh renders them
// afresh after an intended change, for review.
void ExpectTopicMatchesReference(const std::string& title, const QString& topic,
                                 const QString& referenceName) {
  // A fatal assertion below leaves only this helper, so the caller goes on with its next topic;
  // the trace tells which picture failed.
  SCOPED_TRACE(referenceName.toStdString());
  const QString output =
      QString::fromStdString(mvtest::ScratchDirectory()) + "/" + referenceName + ".png";
  QProcess render;
  render.start(SUITE_PROGRAM_DIR "/mvrender",
               {QString::fromStdString(title), "--topic", topic, "--width", "500", "-o", output});
  ASSERT_TRUE(render.waitForFinished(60000));
  ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
  const QImage actual(output);
  const QString reference = QString(RUNTIME_TEST_DATA "/reference/") + referenceName + ".png";
  if (test_support::UpdatingGoldenFiles()) {
    // QFile::copy does not overwrite an existing file, so the old reference has to go first.
    QFile::remove(reference);
    ASSERT_TRUE(QFile::copy(output, reference));
    return;
  }
  const QImage expected(reference);
  ASSERT_FALSE(expected.isNull());
  // The loop reads both images at the same coordinates, so their sizes must agree before it
  // starts.
  ASSERT_EQ(actual.size(), expected.size());
  int differing = 0;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      const QColor a = actual.pixelColor(x, y);
      const QColor e = expected.pixelColor(x, y);
      // The largest difference of the three channels decides. Grey 200 against the same grey with
      // red at 130 gives 70, which counts as differing; small shifts in edge smoothing do not.
      const int delta = std::max({std::abs(a.red() - e.red()), std::abs(a.green() - e.green()),
                                  std::abs(a.blue() - e.blue())});
      differing += delta > 64;
    }
  }
  // For a picture of 500 by 400 pixels the limit is 1000, so up to 999 may differ.
  EXPECT_LT(differing, actual.width() * actual.height() / 200);  // 0.5 %
}

TEST_F(DisplayTest, RenderedTopicsMatchTheirReferenceImages) {
  const std::string title = mvtest::FixtureTitlePath();
  for (const char* topic : {"home", "details", "office"}) {
    ExpectTopicMatchesReference(title, topic, topic);
  }
  // A topic name that the title does not have must end in exit code 3, without a picture being
  // compared.
  QProcess bad;
  bad.start(SUITE_PROGRAM_DIR "/mvrender",
            {QString::fromStdString(title), "--topic", "nowhere", "-o", "/dev/null"});
  ASSERT_TRUE(bad.waitForFinished(60000));
  EXPECT_EQ(bad.exitCode(), 3);
}

// Small capitals, right-to-left paragraphs, distributed lines, a picture alone on its line and
// tabs under hanging indents, each from RTF through the compiler to the screen.
TEST_F(DisplayTest, DocumentLayoutTopicsMatchTheirReferenceImages) {
  std::string log;
  const std::string title = mvtest::LayoutTitlePath(&log);
  // An empty path means that the layout title could not be provided; the log then says why.
  ASSERT_FALSE(title.empty()) << log;
  for (const char* topic : {"scaps", "rtl", "justify", "picture", "tabs"}) {
    ExpectTopicMatchesReference(title, topic, QString("layout-") + topic);
  }
}

}  // namespace
