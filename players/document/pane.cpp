// The pane window: its client and scroll bars, creating and destroying panes, laying their
// objects out with scroll bars, painting and scrolling.
#include "pane.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "window_messages.h"

namespace player {

namespace {

constexpr int kWheelLines = 3;

}  // namespace

// The window the display object draws in; it hands its events to the pane's handlers.
class PaneClient : public QWidget {
 public:
  explicit PaneClient(MV14PaneClass* pane) : QWidget(pane), pane_(pane) {
    // Without tracking, Qt sends move events only while a button is held, and PaneMouseMove would
    // miss plain hovering.
    setMouseTracking(true);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent* event) override { PaintPane(pane_, event->rect()); }
  void mouseMoveEvent(QMouseEvent* event) override {
    PaneMouseMove(pane_, event->position().toPoint());
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) {
      PaneButtonDown(pane_, event->position().toPoint(), event->modifiers());
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) PaneButtonUp(pane_, event->position().toPoint());
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) PaneDoubleClick(pane_, event->position().toPoint());
  }
  // The wheel scrolls by lines, as the line arrows do.
  void wheelEvent(QWheelEvent* event) override {
    // Qt reports 120 for one notch of a common wheel. A delta of 240 gives 2 steps and so 6 line
    // moves up; -120 gives 3 line moves down.
    const int steps = event->angleDelta().y() / 120;
    for (int i = 0; i < std::abs(steps) * kWheelLines; ++i) {
      ScrollPaneVertically(pane_, steps > 0 ? kMVScrollLineUp : kMVScrollLineDown, 0);
    }
    event->accept();
  }

 private:
  MV14PaneClass* pane_;
};

// A popup is a frameless tool window that appears without taking activation; other panes are plain
// child widgets. The client and both bars are children of the pane, so Qt deletes them with it.
MV14PaneClass::MV14PaneClass(PlayerState& state, QWidget* parent, bool popup)
    : QFrame(parent, popup ? Qt::Tool | Qt::FramelessWindowHint : Qt::Widget),
      state_(state),
      client_(new PaneClient(this)),
      vertical_(new QScrollBar(Qt::Vertical, this)),
      horizontal_(new QScrollBar(Qt::Horizontal, this)) {
  setWindowTitle("Pane");
  setFocusPolicy(Qt::NoFocus);
  if (popup) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAttribute(Qt::WA_ShowWithoutActivating);
  } else {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);  // the client edge
  }
  for (ScrollBar bar : {ScrollBar::Vertical, ScrollBar::Horizontal}) {
    QScrollBar* widget = scrollBarWidget(bar);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->hide();
    connect(widget, &QScrollBar::actionTriggered, this,
            [this, bar](int action) { OnScrollAction(bar, action); });
    // Dragging only moves the thumb. The object itself scrolls here, once the thumb is let go, to
    // the place where it was dropped.
    connect(widget, &QScrollBar::sliderReleased, this, [this, bar] {
      const int thumb = scrollBarWidget(bar)->sliderPosition();
      if (bar == ScrollBar::Vertical) {
        ScrollPaneVertically(this, kMVScrollThumbPosition, thumb);
      } else {
        ScrollPaneHorizontally(this, kMVScrollThumbPosition, thumb);
      }
    });
  }
  LayoutChildren();
}

MV14PaneClass::~MV14PaneClass() = default;

// Defined here because turning PaneClient* into QWidget* needs the full class, which the header
// only declares.
QWidget* MV14PaneClass::client() const { return client_; }

const ScrollInfo& MV14PaneClass::scrollInfo(ScrollBar bar) const {
  return bar == ScrollBar::Vertical ? verticalInfo_ : horizontalInfo_;
}

QScrollBar* MV14PaneClass::scrollBarWidget(ScrollBar bar) const {
  return bar == ScrollBar::Vertical ? vertical_ : horizontal_;
}

namespace {

// With a range of 0 to 119 and a page of 20 the thumb stops at 119 - 20 + 1 = 100. A page larger
// than the range would give a stop below the minimum, so the minimum is returned.
int LastThumbPosition(const ScrollInfo& info) {
  const int last = info.page > 0 ? info.maximum - info.page + 1 : info.maximum;
  return std::max(info.minimum, last);
}

// A page that covers the whole range leaves nothing to scroll: 0 to 19 with page 20 stays hidden,
// 0 to 20 shows the bar. The range 0 to 0 hides it whatever the page.
bool NeedsShowing(const ScrollInfo& info) {
  return info.page > 0 ? info.maximum - info.minimum + 1 > info.page : info.maximum > info.minimum;
}

}  // namespace

// Keeps the page set earlier. The position is clamped after the new limits are in place, so
// narrowing the range can move the thumb, and a later wider range does not bring the old position
// back.
void MV14PaneClass::SetScrollRange(ScrollBar bar, int minimum, int maximum) {
  ScrollInfo& info = bar == ScrollBar::Vertical ? verticalInfo_ : horizontalInfo_;
  info.minimum = minimum;
  info.maximum = std::max(minimum, maximum);
  info.shown = NeedsShowing(info);
  info.position = std::clamp(info.position, info.minimum, LastThumbPosition(info));
  ApplyScrollInfo(bar);
}

void MV14PaneClass::SetScrollPageAndRange(ScrollBar bar, int page, int minimum, int maximum) {
  ScrollInfo& info = bar == ScrollBar::Vertical ? verticalInfo_ : horizontalInfo_;
  // Stored before the range, because SetScrollRange uses the page both to judge visibility and to
  // limit the position.
  info.page = std::max(0, page);
  SetScrollRange(bar, minimum, maximum);
}

void MV14PaneClass::SetScrollPosition(ScrollBar bar, int position) {
  ScrollInfo& info = bar == ScrollBar::Vertical ? verticalInfo_ : horizontalInfo_;
  info.position = std::clamp(position, info.minimum, LastThumbPosition(info));
  ApplyScrollInfo(bar);
}

// Ranges, pages and positions stay as they are; the next SetScrollRange decides again whether a
// bar shows.
void MV14PaneClass::HideScrollBars() {
  verticalInfo_.shown = false;
  horizontalInfo_.shown = false;
  ApplyScrollInfo(ScrollBar::Vertical);
  ApplyScrollInfo(ScrollBar::Horizontal);
}

void MV14PaneClass::ApplyScrollInfo(ScrollBar bar) {
  const ScrollInfo& info = scrollInfo(bar);
  QScrollBar* widget = scrollBarWidget(bar);
  // Qt's slider maximum is the last thumb position itself, without the page, so the system-style
  // maximum has to be converted first.
  widget->setRange(info.minimum, LastThumbPosition(info));
  widget->setPageStep(std::max(1, info.page));
  widget->setSliderPosition(info.position);
  widget->setValue(info.position);
  // isVisibleTo compares the bar's own state relative to the pane, so this also works while the
  // pane is still hidden. Children are laid out again only when a bar really appears or goes away.
  if (widget->isVisibleTo(this) != info.shown) {
    widget->setVisible(info.shown);
    LayoutChildren();  // at once: the client's size is what the next layout uses
  }
}

// A hidden bar takes no room. In an area 200 wide, a shown vertical bar of 16 leaves the client
// 184. Sizes stop at 0 when the pane is smaller than its bars.
void MV14PaneClass::LayoutChildren() {
  const QRect area = contentsRect();
  const int barWidth = verticalInfo_.shown ? vertical_->sizeHint().width() : 0;
  const int barHeight = horizontalInfo_.shown ? horizontal_->sizeHint().height() : 0;
  const int width = std::max(0, area.width() - barWidth);
  const int height = std::max(0, area.height() - barHeight);
  client_->setGeometry(area.x(), area.y(), width, height);
  vertical_->setGeometry(area.x() + width, area.y(), barWidth, height);
  horizontal_->setGeometry(area.x(), area.y() + height, width, barHeight);
}

void MV14PaneClass::Place(const QRect& geometry) {
  setGeometry(geometry);
  // Qt holds back the resize event of a hidden widget until it is shown, so the layout is done
  // directly; code that realizes the object next then measures the right client size.
  LayoutChildren();
}

void MV14PaneClass::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayoutChildren();
}

bool MV14PaneClass::event(QEvent* event) {
  // Keys are taken before QFrame sees them, so Tab also reaches PaneKeyDown instead of moving the
  // focus.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    PaneKeyDown(this, key->key(), key->modifiers());
    return true;
  }
  if (WindowMessageNumber(event) != 0) return true;  // messages from popups: nothing to do
  return QFrame::event(event);
}

void MV14PaneClass::ShowCursor(const QCursor& cursor) {
  // Only the shape is kept, so a cursor made from a picture reads back as Qt::BitmapCursor.
  cursorShape_ = cursor.shape();
  client_->setCursor(cursor);
}

// Translates Qt slider actions into scroll codes. Both bars share the codes, so on the horizontal
// bar "up" means left and "down" means right. Qt has already moved sliderPosition when this signal
// arrives, but not yet the value, which is why the thumb can still be corrected at the end.
void MV14PaneClass::OnScrollAction(ScrollBar bar, int action) {
  int code = -1;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      code = kMVScrollLineUp;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      code = kMVScrollLineDown;
      break;
    case QAbstractSlider::SliderPageStepSub:
      code = kMVScrollPageUp;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      code = kMVScrollPageDown;
      break;
    case QAbstractSlider::SliderMove:
      code = kMVScrollThumbTrack;
      break;
    case QAbstractSlider::SliderToMinimum:
      code = kMVScrollTop;
      break;
    case QAbstractSlider::SliderToMaximum:
      code = kMVScrollBottom;
      break;
    default:
      return;
  }
  QScrollBar* widget = scrollBarWidget(bar);
  if (bar == ScrollBar::Vertical) {
    ScrollPaneVertically(this, code, widget->sliderPosition());
  } else {
    ScrollPaneHorizontally(this, code, widget->sliderPosition());
  }
  // The pane, not the bar, decides where the thumb ends up.
  widget->setSliderPosition(scrollInfo(bar).position);
}

// Climbs from the window through its parents. The pane test comes before the window test, so a
// popup pane finds itself, while a dialog or other top-level window ends the search and is not
// credited to a pane further up. Null in gives null out.
MV14PaneClass* PaneOfWindow(QWidget* window) {
  for (QWidget* widget = window; widget != nullptr; widget = widget->parentWidget()) {
    if (auto* pane = qobject_cast<MV14PaneClass*>(widget)) return pane;
    if (widget->isWindow()) break;
  }
  return nullptr;
}

MV14PaneClass* PaneOfObject(LPMV object) {
  return object == nullptr ? nullptr : PaneOfWindow(hwndMVGetWindow(object));
}

MV14PaneClass* CreatePane(PlayerState& state, QWidget* parent, HTITLE title, int kind,
                          HotspotHandler handler) {
  auto* pane = new MV14PaneClass(state, parent, kind == kPanePopup);
  pane->hide();
  pane->HideScrollBars();
  MVError error;
  DisplayObject object(lpMVNew(title, &error));
  // The object is tied to the client before the pane takes ownership of it. If either step fails,
  // the pane is deleted by hand and the unique_ptr releases the object.
  if (!object || !fMVSetWindow(object.get(), pane->client(), &error)) {
    delete pane;
    return nullptr;
  }
  pane->info().kind = kind;
  pane->info().owner = parent;
  pane->info().handler = handler;
  pane->SetObject(std::move(object));
  fMVAllowEWSelection(pane->object(), 1);
  MVSetKerningBoundary(pane->object(), 100);
  // Comes last, since it reads the kind and also colors the object when there is one.
  SetPaneBackground(pane);
  return pane;
}

void SetPaneBackground(MV14PaneClass* pane) {
  const bool scrolling = pane->info().kind == kPaneScrolling;
  QPalette palette = pane->client()->palette();
  // The client fills itself with the Window role, so changing the palette is enough for the area
  // behind the text. Panes that do not scroll also pass their color to the object.
  palette.setColor(QPalette::Window, scrolling ? QColor(Qt::white) : QColor(255, 255, 196));
  pane->client()->setPalette(palette);
  if (!scrolling && pane->object() != nullptr) MVSetBkColor(pane->object(), kMVNonScrollingBackColor);
}

void DestroyPane(MV14PaneClass* pane) {
  if (pane == nullptr) return;
  // Clears the shared pointer first, so that nothing reaches the dying popup through it.
  if (pane->state().currentPopup == pane) pane->state().currentPopup = nullptr;
  // From here on object() is null. The window lives on until the event loop runs, and painting and
  // scrolling return early on a null object during that time.
  pane->DeleteObject();
  DestroyWindowLater(pane);
}

void RealizePane(MV14PaneClass* pane, const QRect* rect) {
  if (pane == nullptr || pane->object() == nullptr) return;
  // The rectangle is ignored for scrolling panes; their layout follows the client's size.
  if (pane->info().kind == kPaneScrolling) {
    RealizeScrollingPane(pane->object());
    return;
  }
  MVError error;
  fMVRealize(pane->object(), rect, &error);
}

// Finds the bars by trial. The object is laid out with both bars hidden, then again after each bar
// that proves necessary, because a bar shrinks the client and so changes the layout. A scroll size
// of 0 means that direction needs no bar.
void RealizeScrollingPane(LPMV object) {
  MV14PaneClass* pane = PaneOfObject(object);
  if (pane == nullptr) return;
  MVError error;
  // Setting 0 to 0 hides the bars, so the first layout gets the whole client. It also clamps the
  // stored positions to 0, which is why they are read back from the object at the end.
  pane->SetScrollRange(ScrollBar::Vertical, 0, 0);
  pane->SetScrollRange(ScrollBar::Horizontal, 0, 0);
  fMVRealize(object, nullptr, &error);
  MVPoint sizes = ptMVGetScrollSizes(object);
  bool verticalShown = false;
  if (sizes.y != 0) {
    pane->SetScrollRange(ScrollBar::Vertical, 0, sizes.y);
    // Runs after the range is set, because the page is measured from the client.
    SetScrollPage(pane, ScrollBar::Vertical);
    fMVRealize(object, nullptr, &error);
    verticalShown = true;
  }
  // Read again: the narrower client may have changed the width that has to be scrolled.
  sizes = ptMVGetScrollSizes(object);
  if (sizes.x != 0) {
    pane->SetScrollRange(ScrollBar::Horizontal, 0, sizes.x);
    SetScrollPage(pane, ScrollBar::Horizontal);
    fMVRealize(object, nullptr, &error);
    // The horizontal bar took height from the client: a vertical bar may be needed now.
    if (!verticalShown) {
      sizes = ptMVGetScrollSizes(object);
      if (sizes.y != 0) {
        pane->SetScrollRange(ScrollBar::Vertical, 0, sizes.y);
        SetScrollPage(pane, ScrollBar::Vertical);
        fMVRealize(object, nullptr, &error);
      }
    }
  }
  // Taken from the object once the ranges are final; set earlier, the positions would be clamped
  // against ranges still in flux.
  pane->SetScrollPosition(ScrollBar::Vertical, yMVGetYScrollPos(object));
  pane->SetScrollPosition(ScrollBar::Horizontal, xMVGetXScrollPos(object));
}

void SetScrollPage(MV14PaneClass* pane, ScrollBar bar) {
  LPMV object = pane->object();
  const bool vertical = bar == ScrollBar::Vertical;
  const MVPoint sizes = ptMVGetScrollSizes(object);
  const MVPoint total = ptMVEstimateSize(object);
  // Computed in 64 bits, since client times range can exceed an int. A client of 205, a range of
  // 100 and an estimated extent of 1000 give (20500 + 999) / 1000 = 21.
  const long long range = vertical ? sizes.y : sizes.x;
  const long long client = vertical ? pane->client()->height() : pane->client()->width();
  const long long extent = vertical ? total.y : total.x;
  // The visible fraction of the range, rounded up; with no estimate, one step.
  const long long page = extent > 0 ? (client * range + extent - 1) / extent : 1;
  const int pageSize = static_cast<int>(std::clamp<long long>(page, 0, 1 << 30));
  // The page is added to the maximum so that the thumb's run equals the object's range. With page
  // 21 and range 100 the maximum is 120, and the last thumb position is 120 - 21 + 1 = 100.
  pane->SetScrollPageAndRange(bar, pageSize, 0, pageSize + static_cast<int>(range) - 1);
}

void FixHorizontalRange(MV14PaneClass* pane, LPMV object) {
  // A maximum of 100 is what a new ScrollInfo starts with, and is taken as a sign that the range
  // has not been set yet. Other values return at once, so an ordinary scroll costs no extra
  // layout.
  if (pane->scrollInfo(ScrollBar::Horizontal).maximum != 100) return;
  const MVPoint sizes = ptMVGetScrollSizes(object);
  if (sizes.x == 0) return;
  pane->SetScrollRange(ScrollBar::Horizontal, 0, sizes.x);
  SetScrollPage(pane, ScrollBar::Horizontal);
  MVError error;
  fMVRealize(object, nullptr, &error);
}

namespace {

// Accepts the moves that need no thumb position. The first test relies on the line and page codes
// being numbered in one run from kMVScrollLineUp to kMVScrollPageDown.
bool ScrollsByCode(int code) {
  return (code >= kMVScrollLineUp && code <= kMVScrollPageDown) || code == kMVScrollTop ||
         code == kMVScrollBottom;
}

void RepaintBand(QWidget* client, int top, int height) {
  // The check matters for negative heights too: Qt would read one as "down to the bottom edge" and
  // repaint far more.
  if (height <= 0) return;
  client->repaint(0, top, client->width(), height);
}

}  // namespace

// Only scrolling panes with an object react. The object moves first and returns its new position,
// which the bar then takes over, so the two agree even when the object stops at an end.
void ScrollPaneVertically(MV14PaneClass* pane, int code, int thumb) {
  if (pane == nullptr || pane->info().kind != kPaneScrolling || pane->object() == nullptr) return;
  LPMV object = pane->object();
  QWidget* client = pane->client();
  MVError error;
  if (ScrollsByCode(code)) {
    FixHorizontalRange(pane, object);
    MVPoint amount;
    std::int32_t topBand = 0;
    std::int32_t bottomBand = 0;
    const int position = yMVScrollY(object, &amount, &topBand, &bottomBand, code, 0, &error);
    pane->SetScrollPosition(ScrollBar::Vertical, position);
    // Shifts the pixels already drawn by the distance the object reported; Qt repaints the
    // uncovered part.
    client->scroll(amount.x, amount.y);
    if (code <= kMVScrollPageDown) {
      RepaintBand(client, 0, topBand);
      // The lower strip is measured from the bottom edge: a client 300 high with a band of 12
      // repaints rows 288 to 299.
      RepaintBand(client, client->height() - bottomBand, bottomBand);
    }
    return;
  }
  if (code == kMVScrollThumbPosition) {
    FixHorizontalRange(pane, object);
    // A jump asks for no distance or bands, so there is nothing to shift and the whole client is
    // repainted.
    const int position =
        yMVScrollY(object, nullptr, nullptr, nullptr, kMVScrollThumbPosition, thumb, &error);
    pane->SetScrollPosition(ScrollBar::Vertical, position);
    client->repaint();
    return;
  }
  // While the thumb is dragged the text stays put; the object is not told until the release.
  if (code == kMVScrollThumbTrack) pane->SetScrollPosition(ScrollBar::Vertical, thumb);
}

// Works like the vertical case, but xMVScrollX reports no bands, so shifting the pixels is the
// whole update.
void ScrollPaneHorizontally(MV14PaneClass* pane, int code, int thumb) {
  if (pane == nullptr || pane->info().kind != kPaneScrolling || pane->object() == nullptr) return;
  LPMV object = pane->object();
  QWidget* client = pane->client();
  MVError error;
  if (ScrollsByCode(code)) {
    MVPoint amount;
    const int position = xMVScrollX(object, &amount, code, 0, &error);
    pane->SetScrollPosition(ScrollBar::Horizontal, position);
    client->scroll(amount.x, amount.y);
    return;
  }
  if (code == kMVScrollThumbPosition) {
    const int position = xMVScrollX(object, nullptr, kMVScrollThumbPosition, thumb, &error);
    pane->SetScrollPosition(ScrollBar::Horizontal, position);
    client->repaint();
    return;
  }
  if (code == kMVScrollThumbTrack) pane->SetScrollPosition(ScrollBar::Horizontal, thumb);
}

void PaintPane(MV14PaneClass* pane, const QRect& update) {
  LPMV object = pane->object();
  // Happens between DestroyPane and the window's real end; the client then shows only its
  // background.
  if (object == nullptr) return;
  QWidget* client = pane->client();
  QPainter painter(client);
  const DC dc{&painter, client};
  MVError error;
  // When the object cannot draw, the dividing line is left out as well.
  if (!fMVApplyToDC(object, dc, &update, &error)) return;
  // The line under a non-scrolling region that has a scrolling region below it.
  if (pane->info().kind == kPaneNonScrolling && fMVHasSR(object)) {
    // The last row inside the client: at a height of 40 the line is drawn at y = 39, from x = 0 to
    // width - 1.
    const int y = client->height() - 1;
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(0, y, client->width() - 1, y);
  }
}

}  // namespace player
