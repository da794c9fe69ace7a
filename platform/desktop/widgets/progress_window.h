// Internal to the desktop widgets: the progress window's widgets.
#pragma once

#include <QPointer>
#include <QWidget>

#include "progress.h"

namespace desktop {

// Draws the state while there is a QApplication; without one it does nothing.
class ProgressWindow : public ProgressPresenter {
 public:
  // Shows the window with the state (making it first when needed, centred on the screen) and
  // raises it above the others.
  void Show(const ProgressState& state) override;
  // Brings the window's controls to the state; with repaintNow the action text is painted before
  // this returns.
  void Update(const ProgressState& state, bool repaintNow) override;
  void Close() override;

 private:
  QPointer<QWidget> window_;  // deleted on Close; a pointer that outlives the application is inert
};

}  // namespace desktop
