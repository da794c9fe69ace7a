// Turns compiled paragraphs into what QTextLayout takes: one QString per paragraph with its
// format ranges, the hotspot runs and the inline objects (pictures, embedded windows) that sit
// on placeholder characters. Also the character offsets by which a region's places are named.
#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "layout_settings.h"
#include "platform/mediaview/format/topic_model.h"

namespace topiclayout {

using StyleTable = std::vector<titlefile::CharStyle>;

// Placeholder that carries an inline object: it never breaks from its neighbours and draws
// nothing itself; the object is drawn over it.
inline constexpr char16_t kObjectPlaceholder = u'\u2007';

// Length of a paragraph's text as PrepareParagraph lays it out, without preparing it.
int ParagraphTextLength(const titlefile::TopicParagraph& paragraph);

// Pixel size of a style's font at the given settings.
int StylePixelSize(const titlefile::CharStyle& style, const LayoutSettings& settings);

struct HotspotRun {
  int start = 0;  // in the paragraph's text
  int end = 0;
  int hotspot = 0;  // index into the region's hotspots
};

struct InlineObject {
  enum class Kind { Picture, EmbeddedWindow };
  Kind kind = Kind::Picture;
  int position = 0;  // the placeholder's index in the text
  QSizeF size;       // pixels
  QImage image;      // decoded picture; null when it cannot be decoded (a box is drawn)
  const titlefile::EmbeddedWindow* window = nullptr;
  int hotspot = titlefile::kNoHotspot;
};

struct PreparedParagraph {
  QString text;
  QList<QTextLayout::FormatRange> formats;
  std::vector<HotspotRun> hotspots;
  std::vector<InlineObject> objects;
  QFont baseFont;  // the mark's font: the layout's default, and what sizes an empty paragraph
};

// How an embedded window shows: a box of its size, or a picture (an image window shows a
// picture from the title's baggage). The runtime decides from the window's module and data.
struct WindowLook {
  QSizeF size;
  QImage image;
};
using WindowSizer = std::function<WindowLook(const titlefile::EmbeddedWindow&)>;

// Formats and fonts are built once per style (and hotspot kind) and then shared: a topic of
// many short runs would otherwise build a font and a format, and its own copy in the layout,
// for every run. Not for use from two threads at once.
class TextFormatter {
 public:
  TextFormatter(const StyleTable& styles, const std::vector<titlefile::Hotspot>& hotspots,
                const LayoutSettings& settings, WindowSizer windowSizer);

  PreparedParagraph Prepare(const titlefile::TopicParagraph& paragraph) const;
  QFont FontOf(std::uint32_t style) const;
  // Lengths beyond 22 inches either way are taken as 22 inches: a damaged title cannot make a
  // paragraph taller than pixel arithmetic can hold.
  double TwipsToPixels(std::int32_t twips) const {
    return std::clamp(twips, -kMaxTwips, kMaxTwips) * settings_.dpi / 1440.0;
  }
  static constexpr std::int32_t kMaxTwips = 22 * 1440;
  const LayoutSettings& settings() const { return settings_; }

 private:
  // What a run's format depends on besides its style: whether it is a hotspot, and a popup.
  enum class HotspotLook : std::uint64_t { None = 0, Jump = 1, Popup = 2 };
  HotspotLook LookOf(int hotspot) const;
  static std::uint64_t FormatKey(std::uint32_t style, HotspotLook look) {
    return std::uint64_t{style} << 2 | static_cast<std::uint64_t>(look);
  }
  const QTextCharFormat& FormatOf(std::uint32_t style, int hotspot) const;
  QTextCharFormat BuildFormat(std::uint32_t style, HotspotLook look) const;
  QFont BuildFont(std::uint32_t style) const;
  InlineObject PictureObject(const titlefile::PictureData& picture) const;

  const StyleTable& styles_;
  const std::vector<titlefile::Hotspot>& hotspots_;
  LayoutSettings settings_;
  WindowSizer windowSizer_;
  mutable std::unordered_map<std::uint32_t, QFont> fonts_;
  mutable std::unordered_map<std::uint64_t, QTextCharFormat> formats_;
};

QColor ColorFromRgb(titlefile::Rgb rgb);

}  // namespace topiclayout
