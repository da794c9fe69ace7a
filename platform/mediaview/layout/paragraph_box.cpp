/*
 * Lays out one paragraph in a column, then answers hit tests and paints it from that layout. The
 * constructor hands text and formats to a QTextLayout, and SetColumnWidth derives the rest for a
 * given width: options and tabs, lines through BreakLines, then height, frame, shading and
 * borders. Two vertical measures live side by side: the bands in lines_, which cover the
 * paragraph's whole height and serve LineAtY, and the QTextLine rectangles, which the cursor,
 * range and drawing code uses. Offsets are positions in the prepared text, and points are relative
 * to the paragraph's top left corner until Draw adds the origin.
 */
#include "paragraph_box.h"

#include <QFontMetricsF>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "line_fill.h"

namespace topiclayout {
namespace {

// QTextLayout takes left and right as they are on the screen; a right-to-left paragraph's left
// is the side its lines start on.
Qt::Alignment AlignmentOf(rtf::Alignment alignment, bool rightToLeft) {
  switch (alignment) {
    case rtf::Alignment::Center:
      return Qt::AlignHCenter;
    case rtf::Alignment::Right:
      return rightToLeft ? Qt::AlignLeft : Qt::AlignRight;
    case rtf::Alignment::Justify:
    case rtf::Alignment::Distributed:
      return Qt::AlignJustify;
    default:
      return rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
  }
}

QTextOption::TabType TabTypeOf(rtf::TabKind kind) {
  switch (kind) {
    case rtf::TabKind::Center:
      return QTextOption::CenterTab;
    case rtf::TabKind::Right:
      return QTextOption::RightTab;
    case rtf::TabKind::Decimal:
      return QTextOption::DelimiterTab;
    default:
      return QTextOption::LeftTab;
  }
}

// The paragraph's stops as QTextLayout takes them: from where the first line starts, which is
// where it measures from, although a paragraph measures them from its margin. Under a hanging
// indent the indent itself is a stop, so that text after a bullet lines up with the lines below
// it; past the last stop they go on every half inch from the margin.
QList<QTextOption::Tab> TabsOf(const titlefile::ParagraphLayout& layout,
                               const TextFormatter& formatter, double columnWidth) {
  constexpr std::int32_t kDefaultStop = 720;
  constexpr int kMostDefaultStops = 256;
  std::vector<rtf::TabStop> stops;
  // Stops are measured from the side where lines start, so a right-to-left paragraph uses its
  // right indent.
  const std::int32_t indent = layout.rightToLeft ? layout.rightIndent : layout.leftIndent;
  bool hanging = layout.firstLineIndent < 0;
  for (const rtf::TabStop& stop : layout.tabs) {
    if (stop.kind == rtf::TabKind::Bar) continue;
    // The first stop at or past the indent settles the implied one: with an indent of 720, a stop
    // at 1000 puts 720 in front of it, while a stop at 720 already serves and is not doubled.
    if (hanging && stop.position >= indent) {
      if (stop.position > indent) stops.push_back(rtf::TabStop{indent});
      hanging = false;
    }
    // A stop between the start of the first line and the indent catches the text after the bullet,
    // so the indent is then no longer added. Stops at or before the line's start leave the
    // question open.
    hanging = hanging && stop.position <= indent + layout.firstLineIndent;
    stops.push_back(stop);
  }
  if (hanging) stops.push_back(rtf::TabStop{indent});
  const double twipsPerPixel = 1440.0 / formatter.settings().dpi;
  const double columnTwips = std::min(columnWidth * twipsPerPixel, 22.0 * 1440);
  // The integer division rounds down to a multiple of 720, and the loop adds 720 before its first
  // use: a last stop at 1000 gives 720 here and 1440 as the first default stop.
  std::int32_t next = (stops.empty() ? 0 : stops.back().position) / kDefaultStop * kDefaultStop;
  for (int n = 0; n < kMostDefaultStops && (next += kDefaultStop) < columnTwips; ++n) {
    stops.push_back(rtf::TabStop{next});
  }
  const std::int32_t lineStart = indent + layout.firstLineIndent;
  QList<QTextOption::Tab> tabs;
  for (const rtf::TabStop& stop : stops) {
    // Measured from the line's start, such a stop would be at zero or behind the text. With an
    // indent of 720 and a first line of -360 the line starts at 360, so the stop at 720 is passed
    // on as 360 twips.
    if (stop.position <= lineStart) continue;
    tabs.append(QTextOption::Tab(formatter.TwipsToPixels(stop.position - lineStart),
                                 TabTypeOf(stop.kind),
                                 stop.kind == rtf::TabKind::Decimal ? QChar('.') : QChar()));
  }
  return tabs;
}

}  // namespace

QColor ShadingColor(const titlefile::ShadingSpec& shading) {
  const bool hasBackground = shading.background != titlefile::kAutoColor;
  // Without a pattern and a background the colour is invalid, which SetColumnWidth and
  // DrawDecoration take as no shading.
  if (shading.percent <= 0) return hasBackground ? ColorFromRgb(shading.background) : QColor();
  const QColor back = hasBackground ? ColorFromRgb(shading.background) : QColor(Qt::white);
  const QColor fore = shading.foreground != titlefile::kAutoColor ? ColorFromRgb(shading.foreground)
                                                                  : QColor(Qt::black);
  // The percentage is in hundredths: 2500 with both colours automatic mixes a quarter black into
  // white, a light grey of 0.75 in each channel.
  const double f = std::clamp(shading.percent, 0, 10000) / 10000.0;
  return QColor::fromRgbF(back.redF() * (1 - f) + fore.redF() * f,
                          back.greenF() * (1 - f) + fore.greenF() * f,
                          back.blueF() * (1 - f) + fore.blueF() * f);
}

QPen BorderPen(const titlefile::BorderSpec& border, const TextFormatter& formatter) {
  QPen pen(border.color != titlefile::kAutoColor ? ColorFromRgb(border.color) : QColor(Qt::black));
  // Thin borders keep at least one pixel, so that a small zoom or width does not make them vanish;
  // thick ones keep two.
  pen.setWidthF(std::max(1.0, formatter.TwipsToPixels(border.width)));
  pen.setCapStyle(Qt::FlatCap);
  if (border.style == rtf::BorderStyle::Dotted) pen.setStyle(Qt::DotLine);
  if (border.style == rtf::BorderStyle::Dashed) pen.setStyle(Qt::DashLine);
  if (border.style == rtf::BorderStyle::Thick) pen.setWidthF(std::max(2.0, pen.widthF()));
  return pen;
}

ParagraphBox::ParagraphBox(PreparedParagraph prepared, const titlefile::ParagraphLayout& layout,
                           const TextFormatter& formatter, double columnWidth)
    : prepared_(std::move(prepared)) {
  // The text and font must come from the member: the parameter has been moved from by now.
  layout_ = std::make_unique<QTextLayout>(prepared_.text, prepared_.baseFont);
  // The shaped text is kept with the layout, so that a new width only breaks the lines again.
  layout_->setCacheEnabled(true);
  layout_->setFormats(prepared_.formats);
  SetColumnWidth(layout, formatter, columnWidth);
}

void ParagraphBox::SetColumnWidth(const titlefile::ParagraphLayout& layout,
                                  const TextFormatter& formatter, double columnWidth) {
  // The paragraph's layout values are not kept in the box, so each change of width has to pass
  // them in again.
  const double left = formatter.TwipsToPixels(layout.leftIndent);
  const double right = formatter.TwipsToPixels(layout.rightIndent);
  const double before = std::max(0.0, formatter.TwipsToPixels(layout.spaceBefore));
  const double after = std::max(0.0, formatter.TwipsToPixels(layout.spaceAfter));
  // These only grow or are appended to further down, so a second call must start them afresh.
  rightExtent_ = 0;
  tallestLine_ = 0;
  borders_.clear();

  // The blanks a distributed paragraph's last lines were widened by belong to the old width.
  if (layout.alignment == rtf::Alignment::Distributed && !lines_.empty()) {
    layout_->setFormats(prepared_.formats);
  }
  QTextOption option(AlignmentOf(layout.alignment, layout.rightToLeft));
  option.setTextDirection(layout.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTabStopDistance(formatter.TwipsToPixels(720));
  option.setTabs(TabsOf(layout, formatter, columnWidth));
  layout_->setTextOption(option);

  // The border's own width and its distance to the text push the first line down; without a border
  // its stored space does not count.
  const double topInset = layout.borderTop.style != rtf::BorderStyle::None
                              ? formatter.TwipsToPixels(layout.borderTop.space) +
                                    formatter.TwipsToPixels(layout.borderTop.width)
                              : 0.0;
  const double bottomInset = layout.borderBottom.style != rtf::BorderStyle::None
                                 ? formatter.TwipsToPixels(layout.borderBottom.space) +
                                       formatter.TwipsToPixels(layout.borderBottom.width)
                                 : 0.0;
  const LineFrame frame{left, right, formatter.TwipsToPixels(layout.firstLineIndent), columnWidth,
                        layout.rightToLeft};
  // The first line starts below the space before and the border; the value returned is the bottom
  // of the last line.
  double y = BreakLines(frame, layout, formatter, before + topInset);
  if (layout.alignment == rtf::Alignment::Distributed) {
    // Justifying leaves a paragraph's last line, and lines ended by a line break, as they are;
    // a distributed paragraph widens their blanks too and is laid out once more.
    std::vector<LineToSpread> ragged;
    for (int i = 0; i < lineCount(); ++i) {
      const QTextLine line = layout_->lineAt(i);
      const int end = line.textStart() + line.textLength();
      const bool broken = end > 0 && prepared_.text.at(end - 1) == QChar(QChar::LineSeparator);
      // Lines that wrapped by themselves are already justified; only the last line and those
      // ending in a line separator are collected.
      if (i + 1 < lineCount() && !broken) continue;
      // The separator is left out of the range, so that blanks just before it count as blanks at
      // the line's end and are not widened.
      ragged.push_back(
          {line.textStart(), broken ? end - 1 : end, line.width() - line.naturalTextWidth()});
    }
    layout_->setFormats(SpreadFormats(prepared_, ragged));
    // The new formats take effect only when the lines are broken again. SpreadFormats rounds down
    // so that the wider blanks still fit the same lines.
    y = BreakLines(frame, layout, formatter, before + topInset);
  }
  // Measured only now, since the second pass may have made lines wider.
  for (int i = 0; i < lineCount(); ++i) rightExtent_ = std::max(rightExtent_, LineRect(i).right());
  height_ = y + bottomInset + after;
  if (!lines_.empty()) {
    // The outer bands take in the spacing and borders, so that a click above the first line or
    // below the last finds that line. An only line gets both changes.
    lines_.front().bandTop = 0;
    lines_.back().bandBottom = height_;
  }

  // The frame leaves out the space before and after but holds the border insets. With 8 before,
  // insets of 3, lines of 40 and 8 after, the height is 62 and the frame runs from 8 to 54.
  frame_ = QRectF(left, before, std::max(0.0, columnWidth - left - right),
                  std::max(0.0, height_ - before - after));
  shading_ = ShadingColor(layout.shading);
  auto addBorder = [&](const titlefile::BorderSpec& border, QLineF line) {
    if (border.style == rtf::BorderStyle::None) return;
    borders_.push_back({line, BorderPen(border, formatter)});
  };
  addBorder(layout.borderTop, QLineF(frame_.topLeft(), frame_.topRight()));
  addBorder(layout.borderBottom, QLineF(frame_.bottomLeft(), frame_.bottomRight()));
  addBorder(layout.borderLeft, QLineF(frame_.topLeft(), frame_.bottomLeft()));
  addBorder(layout.borderRight, QLineF(frame_.topRight(), frame_.bottomRight()));
  // The frame spans the column between the indents and may be wider than the text, but it counts
  // only when something of it is painted.
  if (!borders_.empty() || shading_.isValid())
    rightExtent_ = std::max(rightExtent_, frame_.right());
}

double ParagraphBox::BreakLines(const LineFrame& frame, const titlefile::ParagraphLayout& layout,
                                const TextFormatter& formatter, double y) {
  // Indents wider than the column would leave nothing or less; one pixel keeps the line width
  // positive.
  const double available = std::max(1.0, frame.columnWidth - frame.left - frame.right);
  // The sign of the line spacing picks the rule below, so only its size is converted here.
  const double spacing = std::abs(formatter.TwipsToPixels(layout.lineSpacing));
  lines_.clear();
  layout_->beginLayout();
  for (int index = 0;; ++index) {
    QTextLine line = layout_->createLine();
    if (!line.isValid()) break;
    const double first = index == 0 ? frame.first : 0.0;
    // A hanging indent is negative and widens the first line: 300 available and -20 give 320,
    // starting 20 further left.
    const double width = std::max(1.0, available - first);
    // A right-to-left paragraph's first-line indent is at the right: the line is narrower.
    const double x = frame.rightToLeft ? frame.left : frame.left + first;
    line.setLineWidth(width);
    // A hanging indent deeper than the left indent would start the line outside the box, so it
    // begins at the edge instead.
    line.setPosition(QPointF(std::max(0.0, x), y));
    double height = line.height();
    const int from = line.textStart();
    const int to = from + line.textLength();
    if (HasObjectIn(prepared_, from, to)) {
      // A picture sits on the baseline; below it the line is as deep as its text.
      height = line.ascent() + TextDescent(prepared_, from, to);
    }
    // A multiple counts in 240ths of the line's height: 360 turns a line of 20 pixels into 30.
    // Otherwise a positive value is a minimum, a negative one the exact height, and zero keeps the
    // line's own.
    if (layout.lineSpacingMultiple && layout.lineSpacing > 0) {
      height = height * layout.lineSpacing / 240.0;
    } else if (layout.lineSpacing > 0) {
      height = std::max(height, spacing);
    } else if (layout.lineSpacing < 0) {
      height = spacing;
    }
    lines_.push_back({y, y + height});
    // Exact spacing can make a band lower than its text, so the text's height counts as well; Draw
    // uses the larger as its clip margin.
    tallestLine_ = std::max({tallestLine_, height, line.height()});
    y += height;
  }
  layout_->endLayout();
  return y;
}

// Moving hands over the text layout, so a box moved from may only be assigned to or destroyed.
ParagraphBox::ParagraphBox(ParagraphBox&&) noexcept = default;
ParagraphBox& ParagraphBox::operator=(ParagraphBox&&) noexcept = default;
ParagraphBox::~ParagraphBox() = default;

int ParagraphBox::LineStart(int line) const { return layout_->lineAt(line).textStart(); }

// The end is exclusive and takes in the blanks or the line separator that close the line.
int ParagraphBox::LineEnd(int line) const {
  const QTextLine l = layout_->lineAt(line);
  return l.textStart() + l.textLength();
}

// The extent of the text itself, not of the band. In right-to-left text the end lies left of the
// start, hence the minimum and the absolute difference.
QRectF ParagraphBox::LineRect(int line) const {
  const QTextLine l = layout_->lineAt(line);
  const double x1 = l.cursorToX(l.textStart());
  const double x2 = l.cursorToX(l.textStart() + l.textLength());
  return QRectF(std::min(x1, x2), l.y(), std::abs(x2 - x1), l.height());
}

int ParagraphBox::LineOfCursor(int cursor) const {
  for (int i = lineCount() - 1; i > 0; --i) {
    if (cursor >= LineStart(i)) return i;
  }
  return 0;
}

int ParagraphBox::LineAtY(double y) const {
  if (lines_.empty()) return -1;
  auto it = std::upper_bound(lines_.begin(), lines_.end(), y, [](double value, const Line& line) {
    return value < line.bandBottom;
  });
  if (it == lines_.end()) return lineCount() - 1;
  return static_cast<int>(it - lines_.begin());
}

int ParagraphBox::CursorAt(QPointF point) const {
  const int line = LineAtY(point.y());
  if (line < 0) return 0;
  const QTextLine l = layout_->lineAt(line);
  int cursor = l.xToCursor(point.x(), QTextLine::CursorBetweenCharacters);
  // The break at the end of a wrapped line belongs to the line, but a cursor after it would
  // show on the next one.
  const int end = LineEnd(line);
  // On a first line of 0-10, a click past its right end gives 10, which LineOfCursor would place
  // on the second line, so it becomes 9. The last line may keep its end.
  if (line + 1 < lineCount() && cursor >= end && end > l.textStart()) cursor = end - 1;
  return std::clamp(cursor, 0, textLength());
}

double ParagraphBox::CursorX(int cursor) const {
  const QTextLine l = layout_->lineAt(LineOfCursor(cursor));
  return l.cursorToX(std::clamp(cursor, 0, textLength()));
}

// As high as the line's text rather than its band, so extra line spacing does not stretch the
// cursor.
QRectF ParagraphBox::CursorRect(int cursor) const {
  const QTextLine l = layout_->lineAt(LineOfCursor(cursor));
  return QRectF(l.cursorToX(std::clamp(cursor, 0, textLength())), l.y(), 1, l.height());
}

bool ParagraphBox::IsOnText(QPointF point) const {
  const int line = LineAtY(point.y());
  // LineAtY also answers for points outside the paragraph, so the height is checked here, and the
  // rectangle then rules out margins and line spacing.
  if (line < 0 || point.y() < 0 || point.y() >= height_) return false;
  const QRectF rect = LineRect(line);
  return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
         point.y() < rect.bottom();
}

int ParagraphBox::CharAt(QPointF point) const {
  if (!IsOnText(point)) return -1;
  const int line = LineAtY(point.y());
  const QTextLine l = layout_->lineAt(line);
  const int cursor = l.xToCursor(point.x(), QTextLine::CursorOnCharacter);
  // The last character's index is one before the line's end; the inner maximum keeps the bounds in
  // order should a line be empty.
  return std::clamp(cursor, LineStart(line), std::max(LineStart(line), LineEnd(line) - 1));
}

// Gives one rectangle for each line the range touches. Bounds outside the text are clamped, and an
// empty or reversed range gives none, so callers need not check theirs.
std::vector<QRectF> ParagraphBox::RangeRects(int start, int end) const {
  std::vector<QRectF> rects;
  start = std::clamp(start, 0, textLength());
  end = std::clamp(end, 0, textLength());
  for (int i = 0; i < lineCount() && start < end; ++i) {
    const int lineStart = LineStart(i);
    const int lineEnd = LineEnd(i);
    const int from = std::max(start, lineStart);
    const int to = std::min(end, lineEnd);
    if (from >= to) continue;
    const QTextLine l = layout_->lineAt(i);
    const double x1 = l.cursorToX(from);
    const double x2 = l.cursorToX(to);
    rects.emplace_back(std::min(x1, x2), l.y(), std::abs(x2 - x1), l.height());
  }
  return rects;
}

// Runs are half-open, so the cursor just after a label is no longer on it; -1 stands for no
// hotspot.
int ParagraphBox::HotspotAtCursor(int cursor) const {
  for (const HotspotRun& run : prepared_.hotspots) {
    if (cursor >= run.start && cursor < run.end) return run.hotspot;
  }
  return -1;
}

QRectF ParagraphBox::ObjectRect(const InlineObject& object) const {
  const QTextLine l = layout_->lineAt(LineOfCursor(object.position));
  const double x = l.cursorToX(object.position);
  // The object's bottom rests on the baseline: a line at 10 with an ascent of 40 and a height of
  // 30 for the object put it from 20 to 50.
  const double baseline = l.y() + l.ascent();
  return QRectF(x, baseline - object.size.height(), object.size.width(), object.size.height());
}

// The pointer refers into this box's own list, so it must not outlive the box or be kept across an
// assignment to it.
const InlineObject* ParagraphBox::ObjectAt(QPointF point) const {
  for (const InlineObject& object : prepared_.objects) {
    if (ObjectRect(object).contains(point)) return &object;
  }
  return nullptr;
}

// The shading goes first, as it would otherwise cover the inner half of the borders.
void ParagraphBox::DrawDecoration(QPainter& painter, QPointF origin) const {
  if (shading_.isValid()) painter.fillRect(frame_.translated(origin), shading_);
  for (const Edge& edge : borders_) {
    painter.setPen(edge.pen);
    painter.drawLine(edge.line.translated(origin));
  }
}

// Later steps paint over earlier ones: decoration, hotspot areas, filled search hits, text with
// its selection, objects, framed hits and last the focus frame.
void ParagraphBox::Draw(QPainter& painter, QPointF origin, const ParagraphPaint& paint) const {
  DrawDecoration(painter, origin);
  const PaintSettings& settings = *paint.settings;
  if (settings.highlightHotspots) {
    for (const HotspotRun& run : prepared_.hotspots) {
      for (const QRectF& rect : RangeRects(run.start, run.end)) {
        painter.fillRect(rect.translated(origin), settings.hotspotHighlight);
      }
    }
  }
  const bool framed = settings.highlightMode == PaintSettings::HighlightMode::Frame;
  if (!framed) {  // under the text
    for (const auto& [start, end] : paint.highlights) {
      for (const QRectF& rect : RangeRects(start, end)) {
        painter.fillRect(rect.translated(origin), settings.highlightColor);
      }
    }
  }
  QList<QTextLayout::FormatRange> selections;
  const int from = std::clamp(paint.selectionStart, 0, textLength());
  const int to = std::clamp(paint.selectionEnd, 0, textLength());
  // An empty or reversed selection adds no format, and the object loop below then finds no object
  // inside it either.
  if (from < to) {
    QTextCharFormat format;
    format.setBackground(settings.selectionBackground);
    format.setForeground(settings.selectionText);
    selections.append({from, to - from, format});
  }
  // Only the lines near the clip are drawn: a long paragraph has many lines off the view. The
  // margin of a line's height keeps ink that reaches past its band (accents, raised text).
  QRectF clip;
  // Without clipping the rectangle stays null, and the whole layout is drawn.
  if (painter.hasClipping()) {
    clip = painter.clipBoundingRect().adjusted(0, -tallestLine_, 0, tallestLine_);
  }
  layout_->draw(&painter, origin, selections, clip);
  for (const InlineObject& object : prepared_.objects) {
    const QRectF rect = ObjectRect(object).translated(origin);
    if (!object.image.isNull()) {
      painter.drawImage(rect, object.image);
    } else {
      painter.setPen(QPen(QColor(128, 128, 128), 1));
      painter.setBrush(object.kind == InlineObject::Kind::EmbeddedWindow ? QColor(232, 238, 248)
                                                                         : QColor(224, 224, 224));
      // Half a pixel inwards puts the one-pixel outline inside the object's rectangle.
      painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
      // The frames drawn further down use the current brush and would be filled with this grey.
      painter.setBrush(Qt::NoBrush);
    }
    // The picture covers the selection background the text layout drew, so a half-transparent veil
    // on top shows that it is selected.
    if (object.position >= from && object.position < to) {
      QColor veil = settings.selectionBackground;
      veil.setAlpha(128);
      painter.fillRect(rect, veil);
    }
  }
  // Frames come after text and objects so that neither hides them.
  if (framed) {
    painter.setPen(QPen(settings.highlightColor, 1));
    for (const auto& [start, end] : paint.highlights) {
      for (const QRectF& rect : RangeRects(start, end)) {
        painter.drawRect(rect.translated(origin).adjusted(0.5, 0.5, -0.5, -0.5));
      }
    }
  }
  if (paint.focusHotspot >= 0) {
    QPen pen(settings.selectionBackground, 1, Qt::DotLine);
    painter.setPen(pen);
    // One hotspot can have several runs, and a run can wrap over lines, so the search does not
    // stop at the first match.
    for (const HotspotRun& run : prepared_.hotspots) {
      if (run.hotspot != paint.focusHotspot) continue;
      for (const QRectF& rect : RangeRects(run.start, run.end)) {
        painter.drawRect(rect.translated(origin).adjusted(0.5, 0.5, -0.5, -0.5));
      }
    }
  }
}

}  // namespace topiclayout
