// The mouse and the keys in a pane: the cursor over hotspots and text, drag selection with
// scrolling past the edges, pressing and releasing hotspots, word selection by double click,
// and the pane's keys.
#include <QWidget>

#include "clipboard.h"
#include "pane.h"
#include "popups.h"
#include "window_messages.h"

namespace player {

namespace {

constexpr int kHotspotTextSize = 256;

// A hotspot record that also asks for the hotspot's text.
struct HotspotWithText {
  HotspotRecord record;
  char text[kHotspotTextSize] = {};

  // The record's buffer points into this object's own text, so a copy would still point at the
  // original. Its two users keep it as a local and pass the record by reference.
  HotspotWithText() {
    record.size = kMVHotspotRecordSize;
    record.buffer = text;
    record.bufferSize = kHotspotTextSize;
  }
};

void Activate(MV14PaneClass* pane, const HotspotRecord& hotspot) {
  // A hotspot whose text needs more than the buffer holds is left alone: 256 still passes, 257
  // does not.
  if (hotspot.neededSize > kHotspotTextSize || pane->info().handler == nullptr) return;
  pane->info().handler(pane->state(), pane->object(), hotspot);
}

// After a press on a hotspot the pane gave its capture away; an open popup takes it back, as it
// does after a message box, so presses outside still close it.
void GiveCaptureBackToPopup(PlayerState& state) {
  if (state.currentPopup) state.currentPopup->client()->grabMouse();
}

}  // namespace

// Sets the cursor while no drag is on, and otherwise scrolls and stretches the selection. The
// cursor shape chosen here matters later: PaneDoubleClick takes it as the sign that the mouse is
// over text.
void PaneMouseMove(MV14PaneClass* pane, QPoint point) {
  LPMV object = pane->object();
  if (object == nullptr) return;
  PlayerState& state = pane->state();
  MVError error;
  if (!state.selecting) {
    MVPointInfo info;
    info.size = kMVPointInfoSize;
    if (fMVGetPointInfo(object, point.x(), point.y(), &info, nullptr, &error)) {
      pane->ShowCursor(state.handCursor);
    } else {
      pane->ShowCursor(info.kind == kMVPointText ? Qt::IBeamCursor : Qt::ArrowCursor);
    }
    return;
  }
  // Only the scrolling pane follows the mouse past its edges, by one line per axis for each move
  // event. In a client 300 high, y = 299 is still inside and y = 300 scrolls down.
  if (pane->info().kind == kPaneScrolling) {
    const QWidget* client = pane->client();
    if (point.y() < 0) {
      ScrollPaneVertically(pane, kMVScrollLineUp, 0);
    } else if (point.y() >= client->height()) {
      ScrollPaneVertically(pane, kMVScrollLineDown, 0);
    }
    if (point.x() < 0) {
      ScrollPaneHorizontally(pane, kMVScrollLineUp, 0);
    } else if (point.x() >= client->width()) {
      ScrollPaneHorizontally(pane, kMVScrollLineDown, 0);
    }
  }
  // Extending after the scroll makes the point refer to the text as it now stands in the window.
  MVSelectPoint(object, kMVSelectCharacter, point.x(), point.y(), kMVSelectExtend, &error);
}

void PaneButtonDown(MV14PaneClass* pane, QPoint point, Qt::KeyboardModifiers modifiers) {
  PlayerState& state = pane->state();
  if (state.currentPopup) {
    const PopupPress press = ResolvePopupPress(state, pane, point, modifiers);
    if (press.pane == nullptr) {
      // The press was used up by the popups, so no drag may be left on: later moves would stretch
      // a selection and the release would hand back an old capture.
      state.selecting = false;
      state.captureBeforeDrag = nullptr;
      return;
    }
    pane = press.pane;
    point = press.point;
  }
  LPMV object = pane->object();
  if (object == nullptr) return;
  SendWindowMessage(pane->parentWidget(), kMsgPaneClicked, pane);
  MVError error;
  HotspotRecord hotspot;
  hotspot.size = kMVHotspotRecordSize;
  // Only the rectangle is wanted here, so the record gets no text buffer; PaneButtonUp asks again
  // with one.
  if (fMVGetPointInfo(object, point.x(), point.y(), nullptr, &hotspot, &error)) {
    pane->client()->grabMouse();
    // The hotspot's right and bottom are exclusive, while a QRect built from two points includes
    // both. Left 10 and right 30 thus cover x = 10 to 29.
    pane->info().pressedRect =
        QRect(QPoint(hotspot.left, hotspot.top), QPoint(hotspot.right - 1, hotspot.bottom - 1));
    pane->info().pressed = true;
    return;
  }
  pane->info().pressed = false;
  MVSelectPoint(object, kMVSelectCharacter, point.x(), point.y(), kMVSelectStart, &error);
  // The grabber must be read before this pane grabs the mouse, or the pane would be noted as its
  // own predecessor.
  state.captureBeforeDrag = QWidget::mouseGrabber();
  pane->client()->grabMouse();
  state.selecting = true;
}

void PaneButtonUp(MV14PaneClass* pane, QPoint point) {
  PlayerState& state = pane->state();
  LPMV object = pane->object();
  MVError error;
  if (state.selecting) {
    state.selecting = false;
    pane->client()->releaseMouse();
    if (QWidget* previous = state.captureBeforeDrag.data()) previous->grabMouse();
    state.captureBeforeDrag = nullptr;
    if (object != nullptr) MVSelectPoint(object, kMVSelectCharacter, point.x(), point.y(), kMVSelectExtend, &error);
    return;
  }
  if (!pane->info().pressed) return;
  pane->client()->releaseMouse();
  pane->info().pressed = false;
  // A press counts only when the release falls in the same rectangle; dragging off the hotspot
  // cancels it.
  if (object != nullptr && pane->info().pressedRect.contains(point)) {
    MVPointInfo info;
    info.size = kMVPointInfoSize;
    HotspotWithText hotspot;
    if (fMVGetPointInfo(object, point.x(), point.y(), &info, &hotspot.record, &error)) {
      Activate(pane, hotspot.record);
    }
  }
  // Reads the popup from the state after the handler has run, so a popup the handler just opened
  // gets the capture.
  GiveCaptureBackToPopup(state);
}

void PaneDoubleClick(MV14PaneClass* pane, QPoint point) {
  LPMV object = pane->object();
  if (object == nullptr || pane->cursorShape() != Qt::IBeamCursor) return;
  MVError error;
  MVSelectPoint(object, kMVSelectWord, point.x(), point.y(), kMVSelectStart, &error);
  MVSelectPoint(object, kMVSelectWord, point.x(), point.y(), kMVSelectExtend, &error);
}

void PaneKeyDown(MV14PaneClass* pane, int key, Qt::KeyboardModifiers modifiers) {
  PlayerState& state = pane->state();
  // Escape comes before the object check, so popups can be closed even from a pane that shows
  // nothing.
  if (key == Qt::Key_Escape) {
    CloseAllPopups(state, pane);
    return;
  }
  LPMV object = pane->object();
  if (object == nullptr) return;
  const bool shift = modifiers & Qt::ShiftModifier;
  MVError error;
  switch (key) {
    case Qt::Key_Tab:
      fMVMoveFocus(object, shift ? 0 : 1, &error);
      return;
    // Qt reports Shift+Tab as Key_Backtab, so this key goes backward without a look at the
    // modifiers.
    case Qt::Key_Backtab:
      fMVMoveFocus(object, 0, &error);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      HotspotWithText hotspot;
      if (fMVFocusInfo(object, &hotspot.record, &error)) Activate(pane, hotspot.record);
      return;
    }
    case Qt::Key_PageUp:
      ScrollPaneVertically(pane, kMVScrollPageUp, 0);
      return;
    case Qt::Key_PageDown:
      ScrollPaneVertically(pane, kMVScrollPageDown, 0);
      return;
    case Qt::Key_Up:
      MVSelectKey(object, kMVKeyUp, shift, &error);
      return;
    case Qt::Key_Down:
      MVSelectKey(object, kMVKeyDown, shift, &error);
      return;
    case Qt::Key_Left:
      MVSelectKey(object, kMVKeyLeft, shift, &error);
      return;
    case Qt::Key_Right:
      MVSelectKey(object, kMVKeyRight, shift, &error);
      return;
    case Qt::Key_Home:
      MVSelectKey(object, kMVKeyLineStart, shift, &error);
      return;
    case Qt::Key_End:
      MVSelectKey(object, kMVKeyLineEnd, shift, &error);
      return;
    case Qt::Key_C:
      if (modifiers & Qt::ControlModifier) CopySelectionFormats(object);
      return;
    default:
      return;
  }
}

}  // namespace player
