// Internal to the desktop folder: the widget side of the progress window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "progress.h"

namespace desktop {

class ProgressWindow {
 public:
  // Shows the window with the state (making it first when needed, centred on the screen) and
  // raises it above the others.
  void Show(const ProgressState& state);
  // Brings the window's controls to the state; with repaintNow the action text is painted before
  // this returns.
  void Update(const ProgressState& state, bool repaintNow);
  void Close();

 private:
  QPointer<QWidget> window_;  // deleted on Close; a pointer that outlives the application is inert
};

}  // namespace desktop
