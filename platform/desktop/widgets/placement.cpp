/*
 * Converts between twips and pixels at the primary screen's logical dpi and moves windows by their
 * centre. The horizontal and vertical scales are read separately, and on each call, so a changed
 * dpi takes effect at once. Without a screen the scales fall back to a fixed value.
 */
#include "placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace desktop {

namespace {

constexpr double kTwipsPerInch = 1440;
constexpr double kDefaultTwipsPerPixel = 15;

QScreen* PrimaryScreen() {
  if (QGuiApplication::instance() == nullptr) return nullptr;
  return QGuiApplication::primaryScreen();
}

double TwipsPerPixelAt(double dotsPerInch) {
  // At 144 dpi this gives 1440 / 144 = 10. A dpi of zero or less takes the default, which avoids
  // dividing by zero.
  return dotsPerInch > 0 ? kTwipsPerInch / dotsPerInch : kDefaultTwipsPerPixel;
}

// Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
int Rounded(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

double TwipsPerPixelX() {
  const QScreen* screen = PrimaryScreen();
  return screen != nullptr ? TwipsPerPixelAt(screen->logicalDotsPerInchX()) : kDefaultTwipsPerPixel;
}

double TwipsPerPixelY() {
  const QScreen* screen = PrimaryScreen();
  return screen != nullptr ? TwipsPerPixelAt(screen->logicalDotsPerInchY()) : kDefaultTwipsPerPixel;
}

TwipsPoint ScreenCentreTwips() {
  const QScreen* screen = PrimaryScreen();
  if (screen == nullptr) return {};
  const QRect area = screen->geometry();
  // A screen 1920 pixels wide at 96 dpi gives 1920 * 15 / 2 = 14400.
  return {Rounded(area.width() * TwipsPerPixelX() / 2),
          Rounded(area.height() * TwipsPerPixelY() / 2)};
}

void CentreOnPoint(QWidget* window, TwipsPoint centre) {
  if (window == nullptr) return;
  // The size includes the window frame, which is what move() positions. The frame is known only
  // once the window has been shown.
  const QSize size = window->frameGeometry().size();
  // With x = 14400 at 15 twips per pixel and a frame 400 pixels wide, the left edge is 960 - 200 =
  // 760.
  const double left = centre.x / TwipsPerPixelX() - size.width() / 2.0;
  const double top = centre.y / TwipsPerPixelY() - size.height() / 2.0;
  window->move(Rounded(left), Rounded(top));
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = PrimaryScreen();
  if (window == nullptr || screen == nullptr) return;
  const QRect area = screen->geometry();
  const QSize size = window->frameGeometry().size();
  // Adds the screen's own origin, which need not be 0 when there are several screens.
  window->move(area.x() + (area.width() - size.width()) / 2,
               area.y() + (area.height() - size.height()) / 2);
}

}  // namespace desktop
