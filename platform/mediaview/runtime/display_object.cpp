/*
 * Turns a topic's region into something that can be laid out and painted. ShowRegion drops the old
 * region, reads the new one through the title's reader and builds a layout over it, leaving the
 * wanted position pending because no width is known yet. Realizing the object later consumes that
 * position. ApplySettings passes changed settings to an existing layout, and LayoutOf is the gate
 * that turns a missing layout into an error.
 */
#include "display_object.h"

#include <QImage>

#include "platform/mediaview/format/address.h"

namespace {

constexpr QSizeF kDefaultWindowSize(160, 120);

}  // namespace

topiclayout::TopicLayout* LayoutOf(MV& object, MVError* error) {
  if (!object.layout) {
    Fail(error, kMVErrorCannotDisplay, "no region is shown");
    return nullptr;
  }
  Succeed(error);
  return object.layout.get();
}

topiclayout::WindowLook LookOf(const TitleData& title, const titlefile::EmbeddedWindow& window) {
  // An image window shows a picture from the baggage, named by its data.
  if (window.module == "MVIMG" || window.className == "MVIMG") {
    // Missing baggage and bytes that don't decode both fall through to the default size with an
    // empty image, so the window still takes up 160 by 120.
    const auto bytes = title.reader->Baggage(window.data);
    if (bytes.ok()) {
      QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes->data()),
                                      static_cast<int>(bytes->size()));
      if (!image.isNull()) return {QSizeF(image.size()), image};
    }
  }
  return {kDefaultWindowSize, QImage()};
}

bool ShowRegion(MV& object, std::uint32_t topic, std::int32_t region, std::int32_t position,
                MVError* error) {
  // The old region goes first, so after any failure below no layout is left and LayoutOf reports
  // an error instead of serving the previous topic.
  object.layout.reset();
  object.content.reset();
  object.realized = false;
  object.pendingPosition.reset();
  auto summary = object.title->reader->Topic(topic);
  if (!summary.ok()) {
    object.topic.reset();
    return Fail(error, ErrorNumberOf(summary.error()), summary.error().message);
  }
  object.topic = *summary;
  object.region = region;
  const bool present =
      region == kMVRegionNonScrolling ? summary->hasNonScrolling : summary->hasScrolling;
  // Read even a region said to be absent: one whose count was damaged to 0 must not pass as empty.
  auto loaded = object.title->reader->LoadRegion(topic, region == kMVRegionNonScrolling
                                                            ? titlefile::RegionKind::NonScrolling
                                                            : titlefile::RegionKind::Scrolling);
  if (!loaded.ok()) return Fail(error, ErrorNumberOf(loaded.error()), loaded.error().message);
  if (!present) {
    return Fail(error, kMVErrorCannotDisplay,
                region == kMVRegionNonScrolling ? "the topic has no non-scrolling region"
                                                : "the topic has no scrolling region");
  }
  object.content = std::make_shared<const titlefile::Region>(std::move(*loaded));
  // The callback holds the title weakly, so a layout alone doesn't keep it alive; once the title
  // is gone, windows get the default size.
  std::weak_ptr<TitleData> title = object.title;
  object.layout = std::make_unique<topiclayout::TopicLayout>(
      object.content, object.title->styles, object.settings,
      [title](const titlefile::EmbeddedWindow& window) {
        const auto data = title.lock();
        return data ? LookOf(*data, window) : topiclayout::WindowLook{kDefaultWindowSize, {}};
      });
  ApplyHighlights(object);
  // A negative position becomes 0, the start of the region.
  object.pendingPosition = std::max(0, position);
  Succeed(error);
  return true;
}

void ApplySettings(MV& object) {
  // Without a layout the values simply stay in the object; ShowRegion hands the settings to the
  // next layout it makes.
  if (!object.layout) return;
  object.layout->paintSettings() = object.paint;
  if (object.realized) {
    object.layout->SetSettings(object.settings);
    object.layout->Realize();
  } else {
    object.layout->SetSettings(object.settings);
  }
  Repaint(object);
}

void Repaint(MV& object) {
  if (object.window) object.window->update();
}
