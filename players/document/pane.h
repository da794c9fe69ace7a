// Panes (window kind MV14PaneClass): one region of a topic shown through one display object,
// with the scroll bars a window has, painting, scrolling, the mouse and the keys.
//
//   MV14PaneClass (frame: client edge, or a border for popups)
//   ├── client: the window the display object lays out and paints in; mouse coordinates are
//   │           client coordinates
//   ├── vertical scroll bar   } shown and hidden by their ranges, as a window's scroll bars
//   └── horizontal scroll bar } are; showing one narrows the client at once
#pragma once

#include <QFrame>
#include <QPointer>
#include <memory>

#include "player.h"
#include "player_ids.h"

class QScrollBar;

namespace player {

struct DisplayObjectDeleter {
  void operator()(MV* object) const { MVDelete(object); }
};
using DisplayObject = std::unique_ptr<MV, DisplayObjectDeleter>;

struct PaneInfo {
  std::int32_t kind = kPaneNonScrolling;  // 1 scrolling, 0 non-scrolling, 2001 popup
  QPointer<QWidget> owner;  // the parent at creation; for a popup the pane it came from
  HotspotHandler handler = nullptr;
  QRect pressedRect;     // client coordinates of the hotspot under the last press
  bool pressed = false;  // from a press on a hotspot until the button is released
};

// A scroll bar's state with the system's meaning: the thumb runs from minimum to
// maximum - page + 1 (to maximum when page is 0). A bar shows exactly when that run is not
// empty, and is re-judged whenever its range or page is set.
struct ScrollInfo {
  int minimum = 0;
  int maximum = 100;  // a new window's scroll bars run 0..100
  int page = 0;
  int position = 0;
  bool shown = false;
};

enum class ScrollBar { Vertical, Horizontal };

class PaneClient;

class MV14PaneClass : public QFrame {
  Q_OBJECT

 public:
  MV14PaneClass(PlayerState& state, QWidget* parent, bool popup);
  ~MV14PaneClass() override;

  PlayerState& state() const { return state_; }
  QWidget* client() const;
  LPMV object() const { return object_.get(); }
  void SetObject(DisplayObject object) { object_ = std::move(object); }
  void DeleteObject() { object_.reset(); }
  PaneInfo& info() { return info_; }
  const PaneInfo& info() const { return info_; }
  bool isPopup() const { return info_.kind == kPanePopup; }

  // Moves and sizes the pane and lays its client and bars out at once, shown or not.
  void Place(const QRect& geometry);

  const ScrollInfo& scrollInfo(ScrollBar bar) const;
  void SetScrollRange(ScrollBar bar, int minimum, int maximum);
  void SetScrollPageAndRange(ScrollBar bar, int page, int minimum, int maximum);
  void SetScrollPosition(ScrollBar bar, int position);
  void HideScrollBars();
  QScrollBar* scrollBarWidget(ScrollBar bar) const;

  // The cursor last shown over the client.
  void ShowCursor(const QCursor& cursor);
  Qt::CursorShape cursorShape() const { return cursorShape_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ApplyScrollInfo(ScrollBar bar);
  void LayoutChildren();
  void OnScrollAction(ScrollBar bar, int action);

  PlayerState& state_;
  PaneClient* client_;
  QScrollBar* vertical_;
  QScrollBar* horizontal_;
  ScrollInfo verticalInfo_;
  ScrollInfo horizontalInfo_;
  DisplayObject object_;
  PaneInfo info_;
  Qt::CursorShape cursorShape_ = Qt::ArrowCursor;
};

// The pane a window belongs to: the pane itself, or the pane whose client it is.
MV14PaneClass* PaneOfWindow(QWidget* window);
// The pane whose client the object draws in.
MV14PaneClass* PaneOfObject(LPMV object);

// A child pane (or, for kind 2001, a popup pane) of the parent with a new display object of
// the title; hidden, without scroll bars. Null when the object cannot be made.
MV14PaneClass* CreatePane(PlayerState& state, QWidget* parent, HTITLE title, int kind,
                          HotspotHandler handler);
// White for scrolling panes, pale yellow (also for the object) for the others.
void SetPaneBackground(MV14PaneClass* pane);
// Deletes the display object at once and the window when control is back in the event loop.
void DestroyPane(MV14PaneClass* pane);

// Lays the pane's object out: scrolling panes with their scroll bars, others once (at the
// rectangle's size, or the client's when rect is null).
void RealizePane(MV14PaneClass* pane, const QRect* rect);
void RealizeScrollingPane(LPMV object);
void SetScrollPage(MV14PaneClass* pane, ScrollBar bar);
void FixHorizontalRange(MV14PaneClass* pane, LPMV object);

// code: an MVScrollCode (kMVScrollThumbTrack only moves the bar's thumb).
void ScrollPaneVertically(MV14PaneClass* pane, int code, int thumb);
void ScrollPaneHorizontally(MV14PaneClass* pane, int code, int thumb);

// Input, in client coordinates.
void PaneMouseMove(MV14PaneClass* pane, QPoint point);
void PaneButtonDown(MV14PaneClass* pane, QPoint point, Qt::KeyboardModifiers modifiers);
void PaneButtonUp(MV14PaneClass* pane, QPoint point);
void PaneDoubleClick(MV14PaneClass* pane, QPoint point);
// Key handling of a pane, also given keys by its topic window. key is a Qt key code.
void PaneKeyDown(MV14PaneClass* pane, int key, Qt::KeyboardModifiers modifiers);
void PaintPane(MV14PaneClass* pane, const QRect& update);

}  // namespace player
