// Hit tests, selection, keyboard, hotspot focus and copying.
#include <QRect>

#include "display_object.h"
#include "platform/mediaview/format/address.h"
#include "platform/mediaview/layout/copy_formats.h"

namespace {

// Common gate for routines that need a realized object. It checks the handle, then the layout,
// then realization, and error is passed along at each step, so callers just return on null and may
// use object->layout freely afterwards.
MV* ObjectWithLayout(LPMV handle, MVError* error) {
  MV* object = FindObject(handle);
  if (!object) {
    Fail(error, kMVErrorInvalidValue, "not a display object");
    return nullptr;
  }
  if (!LayoutOf(*object, error)) return nullptr;
  if (!object->realized) {
    Fail(error, kMVErrorCannotDisplay, "the object is not realized");
    return nullptr;
  }
  return object;
}

// Gives vaNil when no topic is set, so records can be filled without a separate test.
VA AddressOf(const MV& object) {
  return object.topic ? static_cast<VA>(titlefile::AddressOfTopic(object.topic->number)) : vaNil;
}

// Shared by the point and focus queries, which find the hotspot's index and rectangle in their own
// ways. The index is checked against the content's list before anything is written, so a bad one
// leaves the record untouched.
bool FillHotspot(const MV& object, int hotspot, const QRect& rect, HotspotRecord& record,
                 MVError* error) {
  const auto& hotspots = object.content->hotspots;
  if (hotspot < 0 || static_cast<std::size_t>(hotspot) >= hotspots.size()) {
    return Fail(error, kMVErrorInvalidValue, "no such hotspot");
  }
  const titlefile::Hotspot& spot = hotspots[hotspot];
  record.left = rect.left();
  record.top = rect.top();
  // QRect::right() is left + width - 1, so the exclusive edge is computed from the width: left 10
  // and width 20 give 30, not 29.
  record.right = rect.left() + rect.width();
  record.bottom = rect.top() + rect.height();
  record.hash = spot.hash;
  record.kind = static_cast<std::int32_t>(spot.kind);
  // One byte is added for the closing zero, so a 12-byte target reports 13. This is set even
  // without a buffer, which lets a caller ask for the size first and call again.
  record.neededSize = static_cast<std::int32_t>(spot.target.size() + 1);
  // A zero or negative size must not reach the span, whose length is unsigned.
  if (record.buffer && record.bufferSize > 0) {
    CopyToBuffer(spot.target, std::span<char>(record.buffer, record.bufferSize),
                 static_cast<std::size_t>(record.bufferSize));
  }
  Succeed(error);
  return true;
}

// Dereferences the content, layout and title styles without checks, so callers must have made sure
// of the layout first.
topiclayout::CopySource SourceOf(const MV& object) {
  return {*object.content, object.layout->index(), *object.title->styles};
}

}  // namespace

bool fMVGetPointInfo(LPMV handle, std::int32_t x, std::int32_t y, MVPointInfo* point,
                     HotspotRecord* hotspot, MVError* error) {
  // Sizes are checked before any work, since filling a record smaller than expected would write
  // past its end. Either pointer may be null, and then that record is skipped.
  if ((point && point->size < kMVPointInfoSize) ||
      (hotspot && hotspot->size < kMVHotspotRecordSize)) {
    return Fail(error, kMVErrorInvalidValue, "record too small");
  }
  MV* object = ObjectWithLayout(handle, error);
  if (!object) return false;
  const topiclayout::Hit hit = object->layout->HitTest(QPoint(x, y));
  // Filled before the hotspot test, so the caller learns the offset and line under the point even
  // when the routine returns false.
  if (point) {
    point->address = AddressOf(*object);
    point->kind = static_cast<std::int32_t>(hit.kind);
    point->offset = hit.offset;
    point->region = object->region;
    point->line = hit.line;
    point->hotspot = hit.hotspot;
  }
  if (hit.kind != topiclayout::HitKind::Hotspot) {
    // False with error number 0 means that no hotspot is there; a failure also returns false but
    // sets a number.
    Succeed(error);
    return false;
  }
  if (hotspot) return FillHotspot(*object, hit.hotspot, hit.hotspotRect, *hotspot, error);
  Succeed(error);
  return true;
}

void MVSelectPoint(LPMV handle, std::int32_t unit, std::int32_t x, std::int32_t y,
                   std::int32_t phase, MVError* error) {
  MV* object = ObjectWithLayout(handle, error);
  if (!object) return;
  topiclayout::SelectUnit what;
  switch (unit) {
    case kMVSelectCharacter:
      what = topiclayout::SelectUnit::Character;
      break;
    case kMVSelectWord:
      what = topiclayout::SelectUnit::Word;
      break;
    case kMVSelectAll:
      what = topiclayout::SelectUnit::All;
      break;
    // Returning here keeps an unknown unit from reaching Select with what unset, and the selection
    // stays as it was.
    default:
      Fail(error, kMVErrorInvalidValue, "no such selection unit");
      return;
  }
  // Only kMVSelectStart begins a new selection; every other phase value extends the current one.
  object->layout->Select(what, QPoint(x, y), phase != kMVSelectStart);
  Repaint(*object);
}

void MVSelectKey(LPMV handle, std::int32_t code, std::int32_t shift, MVError* error) {
  MV* object = ObjectWithLayout(handle, error);
  if (!object) return;
  topiclayout::CaretMove move;
  switch (code) {
    case kMVKeyUp:
      move = topiclayout::CaretMove::Up;
      break;
    case kMVKeyDown:
      move = topiclayout::CaretMove::Down;
      break;
    case kMVKeyLeft:
      move = topiclayout::CaretMove::Left;
      break;
    case kMVKeyRight:
      move = topiclayout::CaretMove::Right;
      break;
    case kMVKeyLineStart:
      move = topiclayout::CaretMove::LineStart;
      break;
    case kMVKeyLineEnd:
      move = topiclayout::CaretMove::LineEnd;
      break;
    // As with selection units, an unknown code leaves the caret alone and repaints nothing.
    default:
      Fail(error, kMVErrorInvalidValue, "no such key code");
      return;
  }
  // Any nonzero shift extends the selection.
  object->layout->MoveCaret(move, shift != 0);
  Repaint(*object);
}

bool fMVClearSelection(LPMV handle, MVError* error) {
  MV* object = FindObject(handle);
  if (!object) return Fail(error, kMVErrorInvalidValue, "not a display object");
  Succeed(error);
  // Without a layout there can be no selection, so this counts as success, and no layout is asked
  // for just to clear it.
  if (!object->layout) return true;
  // HasSelection is asked before clearing, while the layout can still tell whether something was
  // selected; otherwise no repaint is requested.
  if (object->layout->HasSelection()) Repaint(*object);
  object->layout->ClearSelection();
  return true;
}

bool fMVIsSelected(LPMV handle) {
  MV* object = FindObject(handle);
  // A bad handle, a missing layout and an empty selection all read as false.
  return object && object->layout && object->layout->HasSelection();
}

bool fMVGetSelection(LPMV handle, MVSelection* selection, MVError* error) {
  MV* object = FindObject(handle);
  if (!object || !selection) return Fail(error, kMVErrorInvalidValue, "not a display object");
  // Here an empty selection is an error, unlike in hMVCopyAdvanced, and the caller's record is
  // left unchanged.
  if (!object->layout || !object->layout->HasSelection()) {
    return Fail(error, kMVErrorInvalidValue, "nothing is selected");
  }
  selection->address = AddressOf(*object);
  selection->offset = object->layout->selectionStart();
  selection->endOffset = object->layout->selectionEnd();
  selection->region = object->region;
  Succeed(error);
  return true;
}

bool fMVMoveFocus(LPMV handle, std::int32_t forward, MVError* error) {
  MV* object = ObjectWithLayout(handle, error);
  if (!object) return false;
  if (!object->layout->MoveFocus(forward != 0)) {
    return Fail(error, kMVErrorInvalidValue, "the region has no hotspot");
  }
  Repaint(*object);
  return true;
}

bool fMVFocusInfo(LPMV handle, HotspotRecord* hotspot, MVError* error) {
  // The record is required here, whereas fMVGetPointInfo accepts null.
  if (!hotspot || hotspot->size < kMVHotspotRecordSize) {
    return Fail(error, kMVErrorInvalidValue, "record too small");
  }
  MV* object = ObjectWithLayout(handle, error);
  if (!object) return false;
  const auto focused = object->layout->FocusedHotspot();
  if (!focused) return Fail(error, kMVErrorInvalidValue, "no hotspot has the focus");
  const auto rects = object->layout->OccurrenceRects(object->layout->focusedOccurrence());
  // Of the focused occurrence's rectangles only the first is reported. With none, the default
  // QRect has zero width and height, so all four edges come out as 0.
  return FillHotspot(*object, focused->hotspot, rects.empty() ? QRect() : rects.front(), *hotspot,
                     error);
}

bool fMVSetHotspotCallback(LPMV handle, MVHotspotCallback callback, void* data, MVError* error) {
  MV* object = FindObject(handle);
  if (!object) return Fail(error, kMVErrorInvalidValue, "not a display object");
  object->hotspotCallback = std::move(callback);
  // The pointer is kept as given and not owned, so what it points to must stay alive for as long
  // as the callback may use it.
  object->hotspotData = data;
  Succeed(error);
  return true;
}

std::optional<MVCopyBlock> hMVCopyAdvanced(LPMV handle, std::int32_t what, std::int32_t reserved,
                                           MVError* error) {
  MV* object = FindObject(handle);
  if (!object) {
    Fail(error, kMVErrorInvalidValue, "not a display object");
    return std::nullopt;
  }
  if (what != kMVCopySelection) {
    Fail(error, kMVErrorInvalidValue, "only the selection can be copied");
    return std::nullopt;
  }
  if (!object->layout || !object->layout->HasSelection()) {
    // Nothing selected gives an absent block with error number 0, which tells it apart from a bad
    // handle or an unknown what.
    Succeed(error);
    return std::nullopt;
  }
  // Must follow the layout check above, because SourceOf dereferences the layout.
  const auto source = SourceOf(*object);
  const int start = object->layout->selectionStart();
  const int end = object->layout->selectionEnd();
  MVCopyBlock block;
  // The three formats are made from the same source and range, so they describe the same text;
  // plain text comes first in the list.
  block.items.push_back({"text/plain", topiclayout::CopyPlainText(source, start, end)});
  block.items.push_back({"text/html", topiclayout::CopyHtml(source, start, end)});
  block.items.push_back({"text/rtf", topiclayout::CopyRtf(source, start, end)});
  (void)reserved;
  Succeed(error);
  return block;
}

std::optional<std::string> hMVCopyMedia(LPMV handle, MVError* error) {
  MV* object = FindObject(handle);
  if (!object) {
    Fail(error, kMVErrorInvalidValue, "not a display object");
    return std::nullopt;
  }
  // Makes sure of the layout that SourceOf needs. Unlike ObjectWithLayout, it does not require the
  // object to be realized.
  if (!LayoutOf(*object, error)) return std::nullopt;
  // The range runs from 0 to the index's length, so the selection plays no part.
  return topiclayout::CopyPlainText(SourceOf(*object), 0, object->layout->index().length());
}
