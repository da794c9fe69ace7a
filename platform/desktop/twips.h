// A point in twips (1/1440 inch), the unit the wizards lay windows out in; widgets/placement.h
// converts to pixels.
#pragma once

namespace desktop {

struct TwipsPoint {
  int x = 0;
  int y = 0;
};

}  // namespace desktop
