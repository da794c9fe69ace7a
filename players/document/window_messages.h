// The player's private window messages as Qt events of their fixed numbers, and destroying a
// window the way the player's windows need it (possibly from inside one of its own handlers).
#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "player_ids.h"

namespace player {

// A private message: its number is the event type, lParam the window it is about.
class WindowMessage : public QEvent {
 public:
  WindowMessage(int number, QWidget* lParam)
      : QEvent(static_cast<QEvent::Type>(number)), lParam_(lParam) {}
  QWidget* lParam() const { return lParam_.data(); }
  int number() const { return static_cast<int>(type()); }

 private:
  QPointer<QWidget> lParam_;
};

// Delivers the message at once (the target's event handler runs before this returns); nothing
// when there is no target. Returns whether the target took it.
bool SendWindowMessage(QWidget* target, int number, QWidget* lParam);

// The message's number when the event is one of the player's private messages, else 0.
int WindowMessageNumber(const QEvent* event);

// Hides the window at once, gives up a mouse capture it holds and deletes it when control is
// back in the event loop, so a handler of the window itself may destroy it.
void DestroyWindowLater(QWidget* window);

}  // namespace player
