/*
 * Installs presenters by address; they are function statics, so the pointers stay valid after the
 * call.
 */
#include "widget_presenters.h"

#include "message_box_qt.h"
#include "messages.h"
#include "progress.h"
#include "progress_window.h"

namespace desktop {

void UseWidgetPresenters() {
  static RealMessageBoxes boxes;
  static ProgressWindow window;
  SetMessagePresenter(&boxes);
  SetProgressPresenter(&window);
}

}  // namespace desktop
