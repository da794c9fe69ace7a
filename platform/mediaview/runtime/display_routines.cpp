// Display objects, their topics, layout, painting, scrolling and appearance.
#include <QPainter>
#include <QRect>
#include <algorithm>

#include "display_object.h"
#include "platform/mediaview/format/address.h"

namespace {

// Only the low 24 bits count, so 0xFF102030 gives the same colour as 0x102030.
QColor ColorOf(std::uint32_t rgb) { return topiclayout::ColorFromRgb(rgb & 0xFFFFFF); }

MVPoint PointOf(QSize size) { return {size.width(), size.height()}; }

// The scroll codes go to the layout as they come.
constexpr bool Same(MVScrollCode ours, topiclayout::ScrollCode layouts) {
  return static_cast<int>(ours) == static_cast<int>(layouts);
}
// yMVScrollY and xMVScrollX forward the caller's integer without a translation table, so the build
// must stop if either enum is renumbered alone.
static_assert(Same(kMVScrollLineUp, topiclayout::kLineUp) &&
              Same(kMVScrollLineDown, topiclayout::kLineDown) &&
              Same(kMVScrollPageUp, topiclayout::kPageUp) &&
              Same(kMVScrollPageDown, topiclayout::kPageDown) &&
              Same(kMVScrollThumbPosition, topiclayout::kThumbPosition) &&
              Same(kMVScrollThumbTrack, topiclayout::kThumbTrack) &&
              Same(kMVScrollTop, topiclayout::kTop) && Same(kMVScrollBottom, topiclayout::kBottom));

std::unique_ptr<MV> NewObject(HTITLE handle, std::shared_ptr<TitleData> title) {
  auto object = std::make_unique<MV>();
  object->handle = handle;
  object->title = std::move(title);
  return object;
}

// The handle is the object's own address, read before ownership moves into the table. Moving the
// unique_ptr doesn't move the object, so the handle stays valid until MVDelete erases the entry.
LPMV Register(std::unique_ptr<MV> object) {
  LPMV handle = object.get();
  State().objects.emplace(handle, std::move(object));
  return handle;
}

// The layout of a display object that shows a region; null (with the error set) otherwise.
topiclayout::TopicLayout* LayoutOfHandle(LPMV handle, MVError* error) {
  MV* object = FindObject(handle);
  if (!object) {
    Fail(error, kMVErrorInvalidValue, "not a display object");
    return nullptr;
  }
  return LayoutOf(*object, error);
}

}  // namespace

LPMV lpMVNew(HTITLE title, MVError* error) {
  MVTitle* found = FindTitle(title);
  if (!found) {
    Fail(error, kMVErrorInvalidValue, "not an open title");
    return nullptr;
  }
  Succeed(error);
  return Register(NewObject(title, found->data));
}

// Copies appearance, search hits and the hotspot callback, then loads the same topic at the same
// place. The window is not copied and the copy starts unrealized, so it needs its own fMVRealize
// before it can paint. The title data comes straight from the source object, so its handle need
// not still be open.
LPMV lpMVDuplicate(LPMV source, MVError* error) {
  MV* from = FindObject(source);
  if (!from) {
    Fail(error, kMVErrorInvalidValue, "not a display object");
    return nullptr;
  }
  auto copy = NewObject(from->handle, from->title);
  copy->settings = from->settings;
  copy->paint = from->paint;
  copy->highlights = from->highlights;
  copy->highlightLook = from->highlightLook;
  copy->nearDistance = from->nearDistance;
  copy->allowEmbeddedSelection = from->allowEmbeddedSelection;
  copy->hotspotCallback = from->hotspotCallback;
  copy->hotspotData = from->hotspotData;
  // The settings must already be in the copy here, because ShowRegion builds the layout from them.
  // A failed load is not reported: the caller still gets a copy, only without a layout.
  if (from->topic) {
    const MVAddress place = MVGetAddress(source);
    ShowRegion(*copy, from->topic->number, place.region, place.position, nullptr);
  }
  Succeed(error);
  return Register(std::move(copy));
}

bool fMVSetWindow(LPMV handle, QWidget* window, MVError* error) {
  MV* object = FindObject(handle);
  if (!object) return Fail(error, kMVErrorInvalidValue, "not a display object");
  object->window = window;
  // Text is laid out at the window's vertical resolution. Detaching with a null window keeps the
  // last resolution, so the layout doesn't change.
  if (window) object->settings.dpi = window->logicalDpiY();
  ApplySettings(*object);
  Succeed(error);
  return true;
}

QWidget* hwndMVGetWindow(LPMV handle) {
  MV* object = FindObject(handle);
  return object ? object->window.data() : nullptr;
}

void MVDelete(LPMV handle) {
  if (FindObject(handle)) State().objects.erase(handle);
}

// Moves the object to another title and forgets the topic, since its number means nothing there.
// Appearance settings survive. The object shows nothing until fMVSetAddress and then fMVRealize
// are called. If either handle is unknown, nothing is changed.
bool fMVSetTitle(LPMV handle, HTITLE title, std::int32_t reserved, MVError* error) {
  MV* object = FindObject(handle);
  MVTitle* found = FindTitle(title);
  if (!object || !found) return Fail(error, kMVErrorInvalidValue, "not a display object or title");
  object->handle = title;
  object->title = found->data;
  object->topic.reset();
  object->layout.reset();
  object->content.reset();
  object->realized = false;
  (void)reserved;
  Succeed(error);
  return true;
}

// Checks the region number and the address before touching the object, so a bad argument leaves
// the shown topic in place. Past those checks ShowRegion discards the old layout even if loading
// then fails.
bool fMVSetAddress(LPMV handle, VA address, std::int32_t region, std::int32_t position,
                   MVError* error) {
  MV* object = FindObject(handle);
  if (!object) return Fail(error, kMVErrorInvalidValue, "not a display object");
  if (region != 0 && region != 1) return Fail(error, kMVErrorInvalidValue, "no such region number");
  const auto topic = titlefile::TopicOfAddress(static_cast<std::uint32_t>(address));
  // Topic numbers start at 0: in a title of 5 topics, 0 to 4 pass and 5 is refused.
  if (address == vaNil || !topic || *topic >= object->title->reader->TopicCount()) {
    return Fail(error, kMVErrorInvalidValue, "no topic at address " + std::to_string(address));
  }
  const bool shown = ShowRegion(*object, *topic, region, position, error);
  // Repaints on failure too, because the old region is gone either way.
  Repaint(*object);
  return shown;
}

// Names the place so that it can be handed back to fMVSetAddress. Before realizing, that is the
// position asked for; afterwards it is the layout's top offset, which follows scrolling. An object
// without a topic gives a default address.
MVAddress MVGetAddress(LPMV handle) {
  MV* object = FindObject(handle);
  if (!object || !object->topic) return {};
  MVAddress place;
  place.address = static_cast<VA>(titlefile::AddressOfTopic(object->topic->number));
  place.region = object->region;
  // The pending position must win over the layout: a new layout exists before it has been
  // scrolled, so its own offset would lose the requested place.
  if (object->pendingPosition) {
    place.position = *object->pendingPosition;
  } else if (object->layout) {
    place.position = object->layout->TopOffset();
  }
  return place;
}

// Answers from the topic's summary, so it doesn't matter which of the two regions is shown or
// whether it loaded.
bool fMVHasSR(LPMV handle) {
  MV* object = FindObject(handle);
  return object && object->topic && object->topic->hasScrolling;
}

bool fMVHasNSR(LPMV handle) {
  MV* object = FindObject(handle);
  return object && object->topic && object->topic->hasNonScrolling;
}

HTITLE hMVGetTitle(LPMV handle, std::int32_t reserved) {
  MV* object = FindObject(handle);
  (void)reserved;
  // The object shares ownership of the title data, which can outlast the title's handle, so the
  // handle is looked up again and null is returned once it is closed.
  return object && FindTitle(object->handle) ? object->handle : nullptr;
}

std::int32_t lMVTopicNumber(LPMV handle) {
  MV* object = FindObject(handle);
  // Failure is -1 because 0 is a real topic number.
  return object && object->topic ? static_cast<std::int32_t>(object->topic->number) : -1;
}

// An empty title counts as no name, so a caller never receives an empty string.
std::optional<std::string> hMVGetName(LPMV handle) {
  MV* object = FindObject(handle);
  if (!object || !object->topic || object->topic->title.empty()) return std::nullopt;
  return object->topic->title;
}

std::optional<std::string> hMVGetData(LPMV handle) {
  MV* object = FindObject(handle);
  if (!object || !object->topic || object->topic->entry.empty()) return std::nullopt;
  return object->topic->entry;
}

void MVActivate(LPMV handle, std::int32_t activate) {
  if (MV* object = FindObject(handle)) object->active = activate != 0;
}

ADDR addrMVGetNext(LPMV handle) {
  MV* object = FindObject(handle);
  // The end of the browse sequence and an unknown handle both give -1.
  if (!object || !object->topic || !object->topic->browseNext) return -1;
  return static_cast<ADDR>(titlefile::AddressOfTopic(*object->topic->browseNext));
}

ADDR addrMVGetPrev(LPMV handle) {
  MV* object = FindObject(handle);
  if (!object || !object->topic || !object->topic->browsePrev) return -1;
  return static_cast<ADDR>(titlefile::AddressOfTopic(*object->topic->browsePrev));
}

// Lays the region out for a size, taken from the rectangle if given and otherwise from the window.
// It must follow fMVSetAddress, which makes the layout, and come before fMVApplyToDC, which
// refuses unrealized objects. It may be called again for a new size.
bool fMVRealize(LPMV handle, const QRect* rect, MVError* error) {
  MV* object = FindObject(handle);
  if (!object) return Fail(error, kMVErrorInvalidValue, "not a display object");
  topiclayout::TopicLayout* layout = LayoutOf(*object, error);
  if (!layout) return false;
  QSize size;
  if (rect) {
    size = rect->size();
  } else if (object->window) {
    size = object->window->size();
  } else {
    return Fail(error, kMVErrorCannotUse, "no window and no rectangle to lay out in");
  }
  // A collapsed window still gets a usable view: 0 by 200 becomes 1 by 200.
  layout->SetViewSize(size.expandedTo(QSize(1, 1)));
  // Scrolling needs the width set first, since line breaks decide which line holds the offset. The
  // position is used once; on later calls the layout keeps its own place, so a resize doesn't jump
  // back to where the topic was opened.
  if (object->pendingPosition) {
    layout->ScrollToOffset(*object->pendingPosition);
    object->pendingPosition.reset();
  }
  layout->Realize();
  object->realized = true;
  return true;
}

// Throws the laid-out lines away but keeps the place. With the view at offset 340, the region is
// loaded again with 340 pending, and the next fMVRealize scrolls back to it.
void MVUnrealize(LPMV handle) {
  MV* object = FindObject(handle);
  if (!object || !object->layout || !object->topic) return;
  // Must be read before ShowRegion, which clears both the layout and the pending position it is
  // taken from.
  const MVAddress place = MVGetAddress(handle);
  ShowRegion(*object, object->topic->number, place.region, place.position, nullptr);
}

bool fMVApplyToDC(LPMV handle, const DC& dc, const QRect* update, MVError* error) {
  MV* object = FindObject(handle);
  if (!object) return Fail(error, kMVErrorInvalidValue, "not a display object");
  topiclayout::TopicLayout* layout = LayoutOf(*object, error);
  if (!layout) return false;
  if (!object->realized) return Fail(error, kMVErrorCannotDisplay, "the object is not realized");
  // A painter made here lives until the function returns and its destructor ends painting on the
  // device. A painter supplied by the caller is left active for further drawing.
  std::optional<QPainter> own;
  QPainter* painter = dc.painter;
  if (!painter) {
    if (!dc.device) return Fail(error, kMVErrorInvalidValue, "no painter and no device");
    own.emplace(dc.device);
    painter = &*own;
  }
  const QRect area = update ? *update : QRect(QPoint(0, 0), layout->viewSize());
  layout->Paint(*painter, area);
  return true;
}

MVPoint ptMVGetSize(LPMV handle) {
  MV* object = FindObject(handle);
  return object && object->layout ? PointOf(object->layout->LaidOutSize()) : MVPoint{};
}

// The two parts have different units: x is the largest pixel offset, y the largest top line, to
// match xMVGetXScrollPos and yMVGetYScrollPos.
MVPoint ptMVGetScrollSizes(LPMV handle) {
  MV* object = FindObject(handle);
  return object && object->layout ? PointOf(object->layout->ScrollSizes()) : MVPoint{};
}

// Covers the whole region by estimating what is not laid out, whereas ptMVGetSize counts only the
// height laid out so far.
MVPoint ptMVEstimateSize(LPMV handle) {
  MV* object = FindObject(handle);
  return object && object->layout ? PointOf(object->layout->EstimatedSize()) : MVPoint{};
}

// Scrolls and reports, but paints nothing: the caller shifts its picture by the amount and
// repaints the two bands. Null output pointers are skipped. On failure the outputs are left
// untouched and 0 is returned, which is also a valid top line, so only the error tells them apart.
std::int32_t yMVScrollY(LPMV handle, MVPoint* amount, std::int32_t* topBand,
                        std::int32_t* bottomBand, std::int32_t code, std::int32_t thumb,
                        MVError* error) {
  topiclayout::TopicLayout* layout = LayoutOfHandle(handle, error);
  if (!layout) return 0;
  const topiclayout::ScrollResult result = layout->ScrollY(code, thumb);
  if (amount) *amount = {result.dx, result.dy};
  if (topBand) *topBand = result.topBand;
  if (bottomBand) *bottomBand = result.bottomBand;
  return result.position;
}

std::int32_t xMVScrollX(LPMV handle, MVPoint* amount, std::int32_t code, std::int32_t thumb,
                        MVError* error) {
  topiclayout::TopicLayout* layout = LayoutOfHandle(handle, error);
  if (!layout) return 0;
  const topiclayout::ScrollResult result = layout->ScrollX(code, thumb);
  if (amount) *amount = {result.dx, result.dy};
  return result.position;
}

std::int32_t yMVGetYScrollPos(LPMV handle) {
  MV* object = FindObject(handle);
  return object && object->layout ? object->layout->topLine() : 0;
}

std::int32_t xMVGetXScrollPos(LPMV handle) {
  MV* object = FindObject(handle);
  return object && object->layout ? object->layout->xOffset() : 0;
}

void MVHidePartialLines(LPMV handle, std::int32_t hide) {
  MV* object = FindObject(handle);
  if (!object) return;
  object->paint.hidePartialLines = hide != 0;
  ApplySettings(*object);
}

void MVSetBkColor(LPMV handle, std::uint32_t color) {
  MV* object = FindObject(handle);
  // Setting the colour already in use returns early and avoids a needless pass through the layout
  // and a repaint.
  if (!object || object->paint.background == ColorOf(color)) return;
  object->paint.background = ColorOf(color);
  ApplySettings(*object);
}

void MVSetTextColor(LPMV handle, std::uint32_t color) {
  MV* object = FindObject(handle);
  if (!object) return;
  // Text colour belongs to the layout settings, unlike the background and selection colours, which
  // are paint settings.
  object->settings.textColor = ColorOf(color);
  ApplySettings(*object);
}

void MVSetSelectionColor(LPMV handle, std::int32_t flags, std::uint32_t textColor,
                         std::uint32_t backgroundColor) {
  MV* object = FindObject(handle);
  if (!object) return;
  object->paint.selectionText = ColorOf(textColor);
  object->paint.selectionBackground = ColorOf(backgroundColor);
  (void)flags;
  ApplySettings(*object);
}

void MVSetKerningBoundary(LPMV handle, std::int32_t boundary) {
  MV* object = FindObject(handle);
  if (!object) return;
  object->settings.kerningBoundary = boundary;
  ApplySettings(*object);
}

std::int32_t iMVGetKerningBoundary(LPMV handle) {
  MV* object = FindObject(handle);
  return object ? object->settings.kerningBoundary : 0;
}

bool fMVSetMagnifier(LPMV handle, std::int32_t percent, MVError* error) {
  MV* object = FindObject(handle);
  if (!object) return Fail(error, kMVErrorInvalidValue, "not a display object");
  // Both ends are allowed. A refused value leaves the current magnification as it was.
  if (percent < 1 || percent > 1000) {
    return Fail(error, kMVErrorInvalidValue, "magnification must be 1 to 1000 percent");
  }
  object->settings.zoomPercent = percent;
  ApplySettings(*object);
  Succeed(error);
  return true;
}

std::int32_t iMVGetMagnifier(LPMV handle) {
  MV* object = FindObject(handle);
  return object ? object->settings.zoomPercent : 0;
}

bool fMVHighlightHotspots(LPMV handle, std::int32_t on, MVError* error) {
  MV* object = FindObject(handle);
  if (!object) return Fail(error, kMVErrorInvalidValue, "not a display object");
  object->paint.highlightHotspots = on != 0;
  ApplySettings(*object);
  Succeed(error);
  return true;
}

bool fMVAllowEWSelection(LPMV handle, std::int32_t allow) {
  MV* object = FindObject(handle);
  if (!object) return false;
  // Only recorded in the object; neither the layout nor the picture is touched, so no
  // ApplySettings is needed.
  object->allowEmbeddedSelection = allow != 0;
  return true;
}
