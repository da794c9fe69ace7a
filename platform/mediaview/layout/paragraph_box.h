// One paragraph laid out at a column width: its lines, with the space before and after, the
// indents, tabs, line spacing, borders and shading of the paragraph.
//
//   0 ─┬─ space before            every line owns a band [bandTop, bandBottom): the first band
//      │  ┌ first-line indent     starts at 0, the last ends at height(), so the bands of all
//      │  │ line 0 ───────────┐   lines tile the paragraph from top to bottom without gaps
//      │  line 1 ─────────────┤
//      │  line 2 ────┘        │   x: left indent ... column width - right indent
//   h ─┴─ space after
#pragma once

#include <QPainter>
#include <QRectF>
#include <QTextLayout>
#include <memory>
#include <vector>

#include "layout_settings.h"
#include "region_text.h"

namespace topiclayout {

// The fill of a shading (pattern colour over background at its percentage); invalid for none.
QColor ShadingColor(const titlefile::ShadingSpec& shading);
QPen BorderPen(const titlefile::BorderSpec& border, const TextFormatter& formatter);

// What painting a paragraph needs besides the paragraph itself.
struct ParagraphPaint {
  int selectionStart = 0;  // character range of the selection inside this paragraph
  int selectionEnd = 0;
  int focusHotspot = -1;  // region hotspot drawn with a focus frame
  std::vector<std::pair<int, int>> highlights;  // search hits inside this paragraph
  const PaintSettings* settings = nullptr;
};

class ParagraphBox {
 public:
  ParagraphBox(PreparedParagraph prepared, const titlefile::ParagraphLayout& layout,
               const TextFormatter& formatter, double columnWidth);
  ParagraphBox(ParagraphBox&&) noexcept;
  ParagraphBox& operator=(ParagraphBox&&) noexcept;
  ~ParagraphBox();

  // Breaks the lines again at another width, keeping the shaped text; the paragraph's layout and
  // the formatter must be those it was made with.
  void SetColumnWidth(const titlefile::ParagraphLayout& layout, const TextFormatter& formatter,
                      double columnWidth);

  double height() const { return height_; }
  double rightExtent() const { return rightExtent_; }  // rightmost pixel of content
  int lineCount() const { return static_cast<int>(lines_.size()); }
  int textLength() const { return static_cast<int>(prepared_.text.size()); }
  const PreparedParagraph& prepared() const { return prepared_; }

  double BandTop(int line) const { return lines_[line].bandTop; }
  double BandBottom(int line) const { return lines_[line].bandBottom; }
  QRectF LineRect(int line) const;  // the line's text, from its first to its last character
  int LineStart(int line) const;
  int LineEnd(int line) const;  // one past its last character
  int LineOfCursor(int cursor) const;
  int LineAtY(double y) const;

  // Character boundary nearest to the point (paragraph coordinates).
  int CursorAt(QPointF point) const;
  double CursorX(int cursor) const;
  // A one-pixel-wide rectangle at the boundary, as tall as its line.
  QRectF CursorRect(int cursor) const;
  // True when the point lies on a line's text (not in the margins or the space around it).
  bool IsOnText(QPointF point) const;
  // The character under the point, or -1 off the text.
  int CharAt(QPointF point) const;
  // The rectangles covering characters [start, end), one per line touched.
  std::vector<QRectF> RangeRects(int start, int end) const;
  // The region hotspot under a character, or -1.
  int HotspotAtCursor(int cursor) const;
  const InlineObject* ObjectAt(QPointF point) const;

  void Draw(QPainter& painter, QPointF origin, const ParagraphPaint& paint) const;

 private:
  struct Line {
    double bandTop = 0;
    double bandBottom = 0;
  };
  // Where a paragraph's lines go across the column, in pixels.
  struct LineFrame {
    double left = 0;  // indents
    double right = 0;
    double first = 0;  // the first line's, from the side lines start on
    double columnWidth = 0;
    bool rightToLeft = false;
  };
  // Lays the text out in lines from y down; returns the y below the last line.
  double BreakLines(const LineFrame& frame, const titlefile::ParagraphLayout& layout,
                    const TextFormatter& formatter, double y);
  void DrawDecoration(QPainter& painter, QPointF origin) const;
  QRectF ObjectRect(const InlineObject& object) const;

  PreparedParagraph prepared_;
  std::unique_ptr<QTextLayout> layout_;
  std::vector<Line> lines_;
  double height_ = 0;
  double rightExtent_ = 0;
  double tallestLine_ = 0;
  QRectF frame_;  // inside the indents, between the spaces: shading and borders
  QColor shading_;
  struct Edge {
    QLineF line;
    QPen pen;
  };
  std::vector<Edge> borders_;
};

}  // namespace topiclayout
