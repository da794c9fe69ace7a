// Window placement and the units the wizards lay windows out in.
#pragma once

#include "twips.h"

class QWidget;

namespace desktop {

// Twips per pixel at the primary screen's logical dpi: 1440 / dpi (15 at 96 dpi, and 15 when
// there is no screen).
double TwipsPerPixelX();
double TwipsPerPixelY();

// The centre of the primary screen, in twips, each taken to the nearest integer ({0, 0} when there
// is no screen).
TwipsPoint ScreenCentreTwips();

// Places the window so that its centre is the point (in twips): its left edge at x minus half its
// width, its top edge at y minus half its height.
void CentreOnPoint(QWidget* window, TwipsPoint centre);
// Places the window in the middle of the primary screen: (screen size - window size) / 2.
void CentreOnScreen(QWidget* window);

}  // namespace desktop
