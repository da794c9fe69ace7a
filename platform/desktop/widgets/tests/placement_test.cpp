/*
 * Checks the twip conversions and the centring of windows against the primary screen's own size
 * and logical DPI, so the expected values hold on differing screens. The windows are never shown,
 * so their frame is just their size.
 */
#include "placement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace desktop {
namespace {

TEST(PlacementTest, TwipsFollowTheScreensLogicalDpi) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // An inch has 1440 twips: at 96 DPI a pixel is 15 twips, and 15 * 96 gives 1440 again.
  EXPECT_DOUBLE_EQ(TwipsPerPixelX() * screen->logicalDotsPerInchX(), 1440.0);
  EXPECT_DOUBLE_EQ(TwipsPerPixelY() * screen->logicalDotsPerInchY(), 1440.0);
  const TwipsPoint centre = ScreenCentreTwips();
  EXPECT_EQ(centre.x, std::lround(screen->geometry().width() * TwipsPerPixelX() / 2));
  EXPECT_EQ(centre.y, std::lround(screen->geometry().height() * TwipsPerPixelY() / 2));
}

TEST(PlacementTest, CentreOnPointPutsTheWindowsMiddleOnThePoint) {
  QWidget window;
  window.resize(200, 100);
  const double perPixelX = TwipsPerPixelX();
  const double perPixelY = TwipsPerPixelY();
  // At 96 DPI the point (300, 250) is passed as (4500, 3750) twips; taking off half of 200 x 100
  // leaves the corner at (200, 200).
  CentreOnPoint(&window, {static_cast<int>(std::lround(300 * perPixelX)),
                          static_cast<int>(std::lround(250 * perPixelY))});
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(200, 200));

  // A point near the screen's corner may put the window partly off the screen, as the rule says.
  CentreOnPoint(&window, {0, 0});
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(-100, -50));
}

TEST(PlacementTest, CentreOnScreenAndOnTheScreensCentreAgree) {
  QWidget window;
  window.resize(321, 123);
  CentreOnScreen(&window);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(window.frameGeometry().left(), (screen.width() - 321) / 2);
  EXPECT_EQ(window.frameGeometry().top(), (screen.height() - 123) / 2);

  const QPoint onScreen = window.frameGeometry().topLeft();
  CentreOnPoint(&window, ScreenCentreTwips());
  // One pixel of slack, because this way goes through whole twips and the odd sizes leave a half
  // pixel that may round differently.
  EXPECT_LE(std::abs(window.frameGeometry().left() - onScreen.x()), 1);
  EXPECT_LE(std::abs(window.frameGeometry().top() - onScreen.y()), 1);
}

}  // namespace
}  // namespace desktop
