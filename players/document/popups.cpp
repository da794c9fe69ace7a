/*
 * Opens popup panes over hotspots, closes them from the innermost outward, and decides which pane
 * a press belongs to while one is open. Each popup keeps its owner in its pane info and the
 * state's currentPopup is the innermost, so the owners form the chain that closing and press
 * handling walk. A new popup is laid out hidden at a first size, measured, and only then placed
 * and shown. The mouse capture and currentPopup change together, so both name the same popup.
 */
#include "popups.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "topic_window.h"

namespace player {

namespace {

constexpr QSize kFirstPopupSize(400, 400);

QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().size() : QSize(640, 480);
}

// The pane to go on with once a popup is closed; only panes are owners of popups.
MV14PaneClass* OwnerPane(const MV14PaneClass* popup) {
  return qobject_cast<MV14PaneClass*>(popup->info().owner.data());
}

}  // namespace

QRect PlacePopup(QPoint anchor, QSize laidOut, QSize screen) {
  const int width = laidOut.width() + 4;
  const int height = laidOut.height() + 4;
  int x = anchor.x();
  int y = anchor.y();
  // On a 640 by 480 screen with a popup 204 wide and 104 high, anchor (600, 100) gives 804 > 640,
  // so x becomes 396 and y stays 100. A popup 400 wide anchored at x = 300 would start at -100 and
  // is centred at 120.
  if (x + width > screen.width()) x -= width;
  if (y + height > screen.height()) y -= height;
  if (x < 0) x = (screen.width() - width) / 2;
  if (y < 0) y = (screen.height() - height) / 2;
  return QRect(x, y, width, height);
}

void OpenPopup(PlayerState& state, LPMV source, const QRect& hotspot, VA address) {
  MV14PaneClass* owner = PaneOfObject(source);
  if (owner == nullptr) return;
  auto* popup = new MV14PaneClass(state, owner, true);
  popup->hide();
  popup->HideScrollBars();
  MVError error;
  DisplayObject object(lpMVDuplicate(source, &error));
  if (!object || !fMVSetWindow(object.get(), popup->client(), &error)) {
    delete popup;
    return;
  }
  popup->SetObject(std::move(object));
  // The copy brings the owner's handler along; it must come before the fields set below, which it
  // would otherwise overwrite.
  popup->info() = owner->info();
  popup->info().kind = kPanePopup;
  popup->info().owner = owner;
  popup->info().pressed = false;
  SetPaneBackground(popup);

  const QPoint topLeft = owner->client()->mapToGlobal(hotspot.topLeft());
  const QPoint bottomRight = owner->client()->mapToGlobal(hotspot.bottomRight() + QPoint(1, 1));
  const QPoint anchor(topLeft.x() + (bottomRight.x() - topLeft.x()) / 2,
                      topLeft.y() + (bottomRight.y() - topLeft.y()) / 2);
  popup->Place(QRect(anchor, kFirstPopupSize));

  // Neither the capture nor currentPopup has changed yet, so giving up on an unreadable topic
  // leaves the popups as they were.
  if (SetPaneAddress(popup, address, 0, &error) != 0 && ReportUnreadableTopic(state, error)) {
    delete popup;
    return;
  }
  RealizePane(popup, nullptr);
  const MVPoint size = ptMVGetSize(popup->object());
  popup->Place(PlacePopup(anchor, QSize(size.x, size.y), ScreenSize()));
  popup->show();

  popup->client()->grabMouse();
  state.currentPopup = popup;
  fMVClearSelection(source, &error);
}

MV14PaneClass* ClosePopup(PlayerState& state, MV14PaneClass* popup) {
  MV14PaneClass* owner = OwnerPane(popup);
  if (owner != nullptr && owner->isPopup()) {
    owner->client()->grabMouse();
    state.currentPopup = owner;
  } else {
    popup->client()->releaseMouse();
    state.currentPopup = nullptr;
  }
  DestroyPane(popup);
  return owner;
}

MV14PaneClass* CloseAllPopups(PlayerState& state, MV14PaneClass* pane) {
  MV14PaneClass* under = pane;
  // Each ClosePopup puts the owner popup or null in currentPopup, so the loop ends. With pane A
  // under popups B and C, C closes first, then B, and A is returned.
  while (MV14PaneClass* popup = state.currentPopup.data()) {
    under = ClosePopup(state, popup);
  }
  return under;
}

PopupPress ResolvePopupPress(PlayerState& state, MV14PaneClass* receiver, QPoint point,
                             Qt::KeyboardModifiers modifiers) {
  // Kept in screen coordinates because the press may be judged against several panes, each with
  // its own client origin.
  const QPoint global = receiver->client()->mapToGlobal(point);
  QWidget* under = QApplication::widgetAt(global);
  MV14PaneClass* popup = state.currentPopup ? state.currentPopup.data() : receiver;
  while (true) {
    // 1. The press is on the popup itself.
    if (under != nullptr && PaneOfWindow(under) == popup) {
      return {popup, popup->client()->mapFromGlobal(global)};
    }
    // 2. Outside the popup: it closes, and the press is judged again against its owner.
    if (!popup->frameGeometry().contains(global)) {
      MV14PaneClass* owner = ClosePopup(state, popup);
      if (owner != nullptr && owner->isPopup()) {
        popup = owner;
        continue;
      }
      if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
      state.currentPopup = nullptr;
      if (owner != nullptr && under != nullptr && PaneOfWindow(under) == owner) {
        return {owner, owner->client()->mapFromGlobal(global)};
      }
    }
    break;
  }
  // 3. Consumed: the window under the point gets the press, and the focus.
  if (under != nullptr) {
    const QPoint local = under->mapFromGlobal(global);
    QCoreApplication::postEvent(under, new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                       Qt::LeftButton, Qt::LeftButton, modifiers));
    under->setFocus();
  }
  return {};
}

}  // namespace player
