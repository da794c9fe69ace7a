/*
 * Delivers the private messages synchronously through Qt's event system, recognises them again by
 * event type, and defers a window's deletion.
 */
#include "window_messages.h"

#include <QCoreApplication>

namespace player {

bool SendWindowMessage(QWidget* target, int number, QWidget* lParam) {
  if (target == nullptr) return false;
  WindowMessage message(number, lParam);
  return QCoreApplication::sendEvent(target, &message);
}

int WindowMessageNumber(const QEvent* event) {
  const int type = static_cast<int>(event->type());
  if (type == kMsgPaneClicked || type == kMsgTopicActivated || type == kMsgTopicClosed) {
    return type;
  }
  return 0;
}

void DestroyWindowLater(QWidget* window) {
  if (window == nullptr) return;
  // A child may hold the capture instead of the window, and isAncestorOf is false for the window
  // itself, hence two tests.
  if (QWidget::mouseGrabber() != nullptr &&
      (QWidget::mouseGrabber() == window || window->isAncestorOf(QWidget::mouseGrabber()))) {
    QWidget::mouseGrabber()->releaseMouse();
  }
  window->hide();
  window->deleteLater();
}

}  // namespace player
