// Internal to the desktop widgets: the real message box.
#pragma once

#include "messages.h"

namespace desktop {

// A QMessageBox, or stderr and the first button when there is no QApplication.
class RealMessageBoxes : public MessageSeam {
 public:
  Answer Show(const Message& message) override;
  void Beep() override;
};

}  // namespace desktop
