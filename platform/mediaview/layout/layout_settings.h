// What a region's look depends on besides its content: magnification, kerning, fonts, colours.
#pragma once

#include <QColor>
#include <QString>
#include <utility>
#include <vector>

namespace topiclayout {

struct LayoutSettings {
  int zoomPercent = 100;      // text magnification
  int kerningBoundary = 100;  // text larger than this (tenths of a point, magnified) is kerned
  double dpi = 96.0;          // device pixels per inch for twips and points
  QString defaultFamily = QStringLiteral("DejaVu Sans");  // for styles that name no font
  QColor textColor = Qt::black;             // for text whose style has the automatic colour
  QColor hotspotColor = QColor(0, 128, 0);  // for hotspot labels with the automatic colour

  bool operator==(const LayoutSettings&) const = default;
};

// What only painting depends on; changing it needs no new layout.
struct PaintSettings {
  QColor background = Qt::white;
  QColor selectionBackground = QColor(0, 0, 128);
  QColor selectionText = Qt::white;
  bool hidePartialLines = false;   // leave the bottom line blank unless it fits whole
  bool highlightHotspots = false;  // show every hotspot's rectangle
  QColor hotspotHighlight = QColor(255, 255, 160);
  // Search hits: region offsets [start, end), ascending; drawn under the text (or framed).
  std::vector<std::pair<int, int>> highlights;
  QColor highlightColor = QColor(255, 255, 0);
  enum class HighlightMode { Fill, Frame } highlightMode = HighlightMode::Fill;
};

}  // namespace topiclayout
