// Search hits on display objects: which hits an object shows, how they look, and scrolling to one.
#include "display_object.h"

// Rebuilds the paint list from scratch, so it can run again after any change of topic, region or
// highlights without piling up old ranges.
void ApplyHighlights(MV& object) {
  object.paint.highlights.clear();
  // Highlights kept for another topic stay stored but draw nothing; an object without a topic
  // draws none either.
  const bool sameTopic = object.highlights && object.topic &&
                         object.highlights->topic == static_cast<std::int32_t>(object.topic->number);
  if (sameTopic) {
    for (const MVHighlight& hit : object.highlights->hits) {
      // An empty or reversed range, such as 5 to 5, is not painted, yet it keeps its place in
      // hits, so hit numbers do not shift.
      if (hit.region == object.region && hit.start < hit.end)
        object.paint.highlights.emplace_back(hit.start, hit.end);
    }
  }
  // The layout paints from its own settings, so the object's must be copied over; without a layout
  // they just wait in the object.
  if (object.layout) object.layout->paintSettings() = object.paint;
}

std::optional<MVTopicHighlights> hMVSetHighlights(LPMV handle,
                                                  std::optional<MVTopicHighlights> highlights,
                                                  std::int32_t repaint, MVError* error) {
  MV* object = FindObject(handle);
  if (!object) {
    Fail(error, kMVErrorInvalidValue, "not a display object");
    return std::nullopt;
  }
  std::optional<MVTopicHighlights> previous = std::move(object->highlights);
  object->highlights = std::move(highlights);
  ApplyHighlights(*object);
  if (repaint) Repaint(*object);
  Succeed(error);
  return previous;
}

std::optional<MVTopicHighlights> hMVGetHighlights(LPMV handle) {
  MV* object = FindObject(handle);
  return object ? object->highlights : std::nullopt;
}

bool fMVScrollToHighlight(LPMV handle, std::int32_t n, MVError* error) {
  MV* object = FindObject(handle);
  if (!object) return Fail(error, kMVErrorInvalidValue, "not a display object");
  // The sign is tested before n is cast to an unsigned index, where -1 would become a huge number.
  if (!object->highlights || n < 0 ||
      n >= static_cast<std::int32_t>(object->highlights->hits.size()))
    return Fail(error, kMVErrorInvalidValue, "no such highlight");
  const MVHighlight& hit = object->highlights->hits[static_cast<std::size_t>(n)];
  if (hit.region != object->region) {  // the other region is always in view
    Succeed(error);
    return true;
  }
  topiclayout::TopicLayout* layout = LayoutOf(*object, error);
  if (!layout) return false;
  const QRect view(QPoint(0, 0), layout->viewSize());
  const QRect caret = layout->CaretRect(hit.start);
  // The whole caret must be inside: in a view 300 high, a caret at 290 with height 20 still causes
  // a scroll.
  if (!view.contains(caret)) {
    layout->ScrollToOffset(hit.start);
    Repaint(*object);
  }
  Succeed(error);
  return true;
}

MVHighlightLook hMVSetHighlightLook(LPMV handle, std::uint32_t color, std::int32_t mode) {
  MV* object = FindObject(handle);
  if (!object) return {};
  const MVHighlightLook previous = object->highlightLook;
  // Any mode other than frame is stored as fill, so the look handed back later is always one of
  // the two.
  object->highlightLook = {color, mode == kMVHighlightFrame ? kMVHighlightFrame : kMVHighlightFill};
  // Only the low three bytes reach the painter, while highlightLook keeps the value as passed.
  object->paint.highlightColor = topiclayout::ColorFromRgb(color & 0xFFFFFF);
  object->paint.highlightMode = mode == kMVHighlightFrame
                                    ? topiclayout::PaintSettings::HighlightMode::Frame
                                    : topiclayout::PaintSettings::HighlightMode::Fill;
  ApplySettings(*object);
  return previous;
}

bool fMVSetNearDistance(LPMV handle, std::int32_t words) {
  MV* object = FindObject(handle);
  // Zero is accepted; a negative distance leaves the old one in place.
  if (!object || words < 0) return false;
  object->nearDistance = words;
  return true;
}

std::int32_t lMVGetNearDistance(LPMV handle) {
  MV* object = FindObject(handle);
  // A bad handle gives the default of 8, which a caller cannot tell from a distance that was set.
  return object ? object->nearDistance : kMVDefaultNearDistance;
}
