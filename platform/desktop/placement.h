// Window placement and the units the wizards lay windows out in.
#pragma once

class QWidget;

namespace desktop {

struct TwipsPoint {
  int x = 0;
  int y = 0;
};

// Twips per pixel at the screen's logical dpi (15 at 96 dpi).
double TwipsPerPixelX();
double TwipsPerPixelY();

// The centre of the primary screen, in twips, each taken to the nearest integer.
TwipsPoint ScreenCentreTwips();

// Places the window so that its centre is the point (in twips).
void CentreOnPoint(QWidget* window, TwipsPoint centre);
// Places the window in the middle of the screen.
void CentreOnScreen(QWidget* window);

}  // namespace desktop
