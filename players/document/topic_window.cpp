// The topic window: its window procedure, creating and destroying it, laying its panes out and
// moving it to an address.
#include "topic_window.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "commands.h"
#include "pane.h"
#include "popups.h"
#include "title_open.h"
#include "window_messages.h"

namespace player {

// A child sits inside its parent, as the main topic window does in the faceplate; otherwise the
// widget is a window of its own that the parent owns. Mouse tracking is on so that moves arrive
// without a button held, which mouseMoveEvent needs to set the arrow again.
MV13TopicClass::MV13TopicClass(PlayerState& state, QWidget* parent, bool child)
    : QWidget(parent, child ? Qt::Widget : Qt::Window), state_(state) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);
  setMouseTracking(true);
}

bool MV13TopicClass::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Every key goes to the pane clicked last (Tab included: it moves between hotspots).
    const auto* key = static_cast<QKeyEvent*>(event);
    if (record_ != nullptr && record_->focusedPane) {
      PaneKeyDown(record_->focusedPane, key->key(), key->modifiers());
    }
    // Answered here even without a focused pane, so QWidget never sees the key and Tab does not
    // move the Qt focus.
    return true;
  }
  if (WindowMessageNumber(event) != kMsgPaneClicked) return QWidget::event(event);
  auto* message = static_cast<WindowMessage*>(event);
  MV14PaneClass* pane = PaneOfWindow(message->lParam());
  if (record_ == nullptr || pane == nullptr) return true;
  const bool secondary = state_.secondary.get() == record_;
  // A click in the non-scrolling pane of the secondary window changes nothing: the focus stays
  // where it was and the owner is not told.
  if (secondary && pane == record_->nonScrollingPane) return true;
  // Only one pane of a window keeps a selection, so the pane being left loses its own.
  if (record_->focusedPane && record_->focusedPane != pane) {
    MVError error;
    fMVClearSelection(record_->focusedPane->object(), &error);
  }
  record_->focusedPane = pane;
  SendWindowMessage(record_->owner, kMsgTopicActivated, this);
  return true;
}

void MV13TopicClass::RememberSecondaryPlace() {
  // The main window's place is not kept. During creation the record is not set yet, so early moves
  // and sizes are passed over too.
  if (record_ != nullptr && state_.secondary.get() == record_) {
    state_.secondaryRect = WindowRect(this);
  }
}

void MV13TopicClass::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  RememberSecondaryPlace();
}

void MV13TopicClass::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RememberSecondaryPlace();
  // The record may be null here, before creation is finished or after destruction; the layout then
  // returns without doing anything.
  LayoutTopicWindow(record_);
}

void MV13TopicClass::mouseMoveEvent(QMouseEvent* event) {
  setCursor(Qt::ArrowCursor);
  QWidget::mouseMoveEvent(event);
}

// The close box of the secondary window (the main topic window has none).
void MV13TopicClass::closeEvent(QCloseEvent* event) {
  // Ignored so that Qt does not carry out the close itself; DestroyTopicWindow takes the window
  // down.
  event->ignore();
  // This reference keeps the record alive. The message below makes the owner drop its own, and the
  // record is still needed for the destruction after it.
  const std::shared_ptr<TopicWindow> keep = RecordOfWindow(state_, this);
  if (!keep) return;
  SendWindowMessage(keep->owner, kMsgTopicClosed, this);
  DestroyTopicWindow(state_, *keep);
  SetMenuCommandEnabled(state_, kCmdTileWindows, false);
}

LPMV ScrollingObject(const TopicWindow& window) {
  return window.scrollingPane ? window.scrollingPane->object() : nullptr;
}

LPMV NonScrollingObject(const TopicWindow& window) {
  return window.nonScrollingPane ? window.nonScrollingPane->object() : nullptr;
}

// The object that speaks for the whole window when its title, neighbours or data are asked for:
// the scrolling one if the topic has that region, otherwise the non-scrolling one.
LPMV PrimaryObject(const TopicWindow& window) {
  LPMV scrolling = ScrollingObject(window);
  return fMVHasSR(scrolling) ? scrolling : NonScrollingObject(window);
}

std::shared_ptr<TopicWindow> RecordOfWindow(const PlayerState& state, const QWidget* window) {
  // Without this check a null argument would match a record whose window pointer has become null.
  if (window == nullptr) return nullptr;
  if (state.mainTopic && state.mainTopic->window == window) return state.mainTopic;
  if (state.secondary && state.secondary->window == window) return state.secondary;
  return nullptr;
}

// The active window may have been destroyed while its record lives on, hence the look at alive
// before falling back to the main window.
TopicWindow* ActiveOrMainTopicWindow(const PlayerState& state) {
  if (const auto active = RecordOfWindow(state, state.activeTopic); active && active->alive) {
    return active.get();
  }
  return state.mainTopic && state.mainTopic->alive ? state.mainTopic.get() : nullptr;
}

std::shared_ptr<TopicWindow> CreateTopicWindow(PlayerState& state, HTITLE title, QWidget* parent,
                                               bool child, HotspotHandler handler) {
  auto record = std::make_shared<TopicWindow>();
  auto* window = new MV13TopicClass(state, parent, child);
  MV14PaneClass* scrolling = CreatePane(state, window, title, kPaneScrolling, handler);
  MV14PaneClass* nonScrolling =
      scrolling != nullptr ? CreatePane(state, window, title, kPaneNonScrolling, handler) : nullptr;
  if (nonScrolling == nullptr) {
    delete window;  // with the pane made so far and its object
    return nullptr;
  }
  record->window = window;
  record->scrollingPane = scrolling;
  record->nonScrollingPane = nonScrolling;
  // The scrolling pane starts with the focus, so keys work before the first click.
  record->focusedPane = scrolling;
  record->owner = parent;
  record->alive = true;
  // The widget holds a bare pointer to the record. DestroyTopicWindow has to clear it before the
  // record is freed.
  window->setRecord(record.get());
  GoToContents(*record);
  return record;
}

namespace {

// The pane at the root of the popup chain.
MV14PaneClass* ChainRoot(MV14PaneClass* popup) {
  MV14PaneClass* pane = popup;
  // Climbs from popup to owner until it meets a pane that is no popup. The result is null when
  // there is no popup or an owner on the way is gone.
  while (pane != nullptr && pane->isPopup()) {
    pane = qobject_cast<MV14PaneClass*>(pane->info().owner.data());
  }
  return pane;
}

}  // namespace

void DestroyTopicWindow(PlayerState& state, TopicWindow& window) {
  // Makes a second call harmless, for instance when a closed window's record is still held
  // somewhere.
  if (!window.alive) return;
  // Popups opened from this window go with it.
  if (MV14PaneClass* root = ChainRoot(state.currentPopup)) {
    if (root == window.scrollingPane || root == window.nonScrollingPane) {
      CloseAllPopups(state, root);
    }
  }
  DestroyPane(window.nonScrollingPane);
  DestroyPane(window.scrollingPane);
  window.alive = false;
  if (state.activeTopic == window.window) state.activeTopic = nullptr;
  if (window.window) {
    // The widget lives on until its deferred destruction and may still get events. With the record
    // cleared they find nothing to work on.
    window.window->setRecord(nullptr);
    DestroyWindowLater(window.window);
  }
}

// Answers 2001 when there is no living window and 0 otherwise. A window with no width or height
// also gets 0 but is not laid out.
int LayoutTopicWindow(TopicWindow* window) {
  if (window == nullptr || !window->alive || !window->window) return 2001;
  QWidget* topic = window->window;
  const int width = topic->width();
  const int height = topic->height();
  if (width == 0 || height == 0) return 0;
  // Painting is held back while the panes move, so no half-finished layout shows. The early
  // returns stand above this line, because updates must be turned on again at the end.
  topic->setUpdatesEnabled(false);
  MV14PaneClass* nonScrolling = window->nonScrollingPane;
  MV14PaneClass* scrolling = window->scrollingPane;
  int top = 0;
  if (fMVHasNSR(NonScrollingObject(*window))) {
    // Laid out at the width its client has in a pane as wide as the window.
    const int frame = nonScrolling->frameWidth();
    const QRect client(0, 0, width - 2 * frame, height - 2 * frame);
    RealizePane(nonScrolling, &client);
    // Text 40 high with a frame of 1 gives 42. In a window only 30 high the cap makes it 30, and
    // the scrolling pane is left with height 0.
    top = std::min(ptMVGetSize(NonScrollingObject(*window)).y + 2 * frame, height);
    nonScrolling->Place(QRect(0, 0, width, top));
    nonScrolling->show();
  } else {
    nonScrolling->hide();
  }
  if (fMVHasSR(ScrollingObject(*window))) {
    // Unlike the pane above, this one gets its place first, since its height follows from the
    // window and not from its text. RealizePane is therefore passed no rectangle.
    scrolling->Place(QRect(0, top, width, height - top));
    RealizePane(scrolling, nullptr);
    scrolling->show();
  } else {
    scrolling->hide();
  }
  topic->setUpdatesEnabled(true);
  topic->update();
  return 0;
}

// Returns 0 on success and otherwise the error number. The caller's error is reset first, so an
// old one cannot be taken for a new failure; with a null pointer a local one serves.
int SetPaneAddress(MV14PaneClass* pane, VA address, std::int32_t position, MVError* error) {
  MVError own;
  if (error == nullptr) error = &own;
  *error = MVError{};
  if (pane == nullptr || pane->object() == nullptr) return kMVErrorInvalidValue;
  const std::int32_t kind = pane->info().kind;
  // The two window panes use their kind as the region number. A popup has no region of its own and
  // tries the scrolling one first.
  const std::int32_t region = kind == kPanePopup ? kMVRegionScrolling : kind;
  if (fMVSetAddress(pane->object(), address, region, position, error)) return 0;
  // A topic with only a non-scrolling region can still be shown in a popup. Errors other than the
  // missing region are not retried.
  if (kind == kPanePopup && error->number == kMVErrorCannotDisplay &&
      fMVSetAddress(pane->object(), address, kMVRegionNonScrolling, position, error)) {
    return 0;
  }
  return error->number;
}

bool ReportUnreadableTopic(PlayerState& state, const MVError& error) {
  // A region the topic lacks is no failure; anything else leaves the pane without its text.
  if (error.number == 0 || error.number == kMVErrorCannotDisplay) return false;
  ShowMessage(
      state,
      "The topic cannot be shown.\n" + error.text + " (error " + std::to_string(error.number) + ")",
      "MVSetAddress fails");
  return true;
}

// Both panes are always tried, because a topic may have either region or both. The answer 1 means
// only that there was an address; failures are reported to the user and not returned.
int SetPanesAddress(TopicWindow& window, VA address, std::int32_t position) {
  if (address == vaNil) return 0;
  MVError nonScrolling;
  MVError scrolling;
  SetPaneAddress(window.nonScrollingPane, address, position, &nonScrolling);
  SetPaneAddress(window.scrollingPane, address, position, &scrolling);
  if (window.scrollingPane != nullptr) {
    // One message for the move, even when both regions fail for the same damage.
    PlayerState& state = window.scrollingPane->state();
    if (!ReportUnreadableTopic(state, nonScrolling)) ReportUnreadableTopic(state, scrolling);
  }
  return 1;
}

void GoToContents(TopicWindow& window) {
  SetPanesAddress(window, vaMVGetContents(hMVGetTitle(PrimaryObject(window))), 0);
}

int GoToAddress(PlayerState& state, HTITLE title, TopicWindow* window, VA address,
                std::int32_t position) {
  if (address == vaNil || window == nullptr) return 0;
  // The 1 here is paired with a 0 on both ways out below; a new early return after this line must
  // send it too.
  MVTitleNotifyLayout(title, 0, 1);
  // Removed while the pane still shows the old topic, the one the marks were put into.
  if (state.hooks.removeAnnotationMarks) {
    state.hooks.removeAnnotationMarks(state, ScrollingObject(*window));
  }
  // A null title means staying with the one shown. For another title OpenTitle destroys the old
  // main window, so the pointer passed in may be dead and the new window takes its place.
  if (title != nullptr && title != hMVGetTitle(PrimaryObject(*window))) {
    const std::shared_ptr<TopicWindow> reopened = OpenTitle(state, std::nullopt, title);
    if (!reopened) {
      MVTitleNotifyLayout(title, 0, 0);
      return 0;
    }
    window = reopened.get();
  }
  SetPanesAddress(*window, address, position);
  LPMV scrolling = ScrollingObject(*window);
  LPMV nonScrolling = NonScrollingObject(*window);
  if (fMVHasSR(scrolling) && state.hooks.insertAnnotationMarks) {
    state.hooks.insertAnnotationMarks(state, scrolling);
  }
  if (const auto data = hMVGetData(PrimaryObject(*window)); data && *data == "activate") {
    MVActivate(nonScrolling, 1);
    MVActivate(scrolling, 1);
  }
  if (state.hooks.applySearchHighlights) {
    if (fMVHasSR(scrolling)) state.hooks.applySearchHighlights(state, scrolling);
    if (fMVHasNSR(nonScrolling)) state.hooks.applySearchHighlights(state, nonScrolling);
  }
  // Laid out once, after the marks and highlights are in, so that it covers them all.
  LayoutTopicWindow(window);
  MVTitleNotifyLayout(title, 0, 0);
  // The navigation buttons and commands belong to the main window, so moves in the secondary one
  // leave them alone. Contents is enabled unless the address is the contents topic itself.
  if (window != state.secondary.get()) {
    LPMV primary = PrimaryObject(*window);
    UpdateNavigationControls(state, addrMVGetPrev(primary) != -1, addrMVGetNext(primary) != -1,
                             address != vaMVGetContents(hMVGetTitle(primary)));
  }
  return 1;
}

void HandleTopicActivated(PlayerState& state, QWidget* topicWindow) {
  // The first activation has no window to leave and is only recorded, as is a further click in the
  // window already active.
  if (state.activeTopic && topicWindow != state.activeTopic) {
    const bool fromMain = state.mainTopic && topicWindow == state.mainTopic->window;
    TopicWindow* other =
        fromMain && state.secondary ? state.secondary.get() : state.mainTopic.get();
    if (other != nullptr && other->alive) {
      MVError error;
      if (fMVHasNSR(NonScrollingObject(*other)))
        fMVClearSelection(NonScrollingObject(*other), &error);
      if (fMVHasSR(ScrollingObject(*other))) fMVClearSelection(ScrollingObject(*other), &error);
    }
  }
  state.activeTopic = topicWindow;
}

// Takes the outer rectangle, frame included, while setGeometry wants the inner one, so the frame
// widths are measured and taken off. With a left border of 4 and 24 on top, a left of 100 becomes
// 104 and a top of 200 becomes 224. The right and bottom edges lose 1 more, because QRect counts
// its last pixel as inside.
void SetWindowRect(QWidget* window, const ScreenRect& rect) {
  const QRect frame = window->frameGeometry();
  const QRect inner = window->geometry();
  const int left = inner.left() - frame.left();
  const int top = inner.top() - frame.top();
  const int right = frame.right() - inner.right();
  const int bottom = frame.bottom() - inner.bottom();
  window->setGeometry(QRect(QPoint(rect.left + left, rect.top + top),
                            QPoint(rect.right - 1 - right, rect.bottom - 1 - bottom)));
}

ScreenRect WindowRect(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  // The counterpart of SetWindowRect. A frame from 100 with a width of 500 has 599 as its QRect
  // right edge, and the added 1 makes it 600.
  return {frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1};
}

}  // namespace player
