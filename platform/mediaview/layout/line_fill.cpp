/*
 * Works on a prepared paragraph's format ranges to measure how deep a line's text reaches and to
 * widen its blanks. ParagraphBox::BreakLines calls TextDescent only for lines where HasObjectIn
 * finds a picture; SetColumnWidth passes SpreadFormats the ragged lines of a first layout and
 * breaks the lines again with the result. The paragraph itself is not changed, so its own formats
 * remain the unspread starting point for the next width.
 */
#include "line_fill.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace topiclayout {
namespace {

bool IsObjectAt(const PreparedParagraph& paragraph, int position) {
  return std::any_of(paragraph.objects.begin(), paragraph.objects.end(),
                     [&](const InlineObject& object) { return object.position == position; });
}

// Blanks of [start, end) that widen with word spacing, blanks at the end of the line left out:
// they hang past the line's width and spread nothing.
int InnerBlanks(const QString& text, int start, int end) {
  while (end > start && text.at(end - 1) == QChar(u' ')) --end;
  return static_cast<int>(std::count(text.begin() + start, text.begin() + end, QChar(u' ')));
}

}  // namespace

bool HasObjectIn(const PreparedParagraph& paragraph, int start, int end) {
  return std::any_of(
      paragraph.objects.begin(), paragraph.objects.end(),
      [&](const InlineObject& o) { return o.position >= start && o.position < end; });
}

double TextDescent(const PreparedParagraph& paragraph, int start, int end) {
  double descent = -1;
  for (const QTextLayout::FormatRange& range : paragraph.formats) {
    const int from = std::max(start, range.start);
    const int to = std::min(end, range.start + range.length);
    if (from >= to) continue;
    // A one-character range at an object's position is the placeholder itself, whose font must not
    // deepen the line.
    if (to - from == 1 && IsObjectAt(paragraph, from)) continue;
    descent = std::max(descent, QFontMetricsF(range.format.font()).descent());
  }
  return descent >= 0 ? descent : QFontMetricsF(paragraph.baseFont).descent();
}

QList<QTextLayout::FormatRange> SpreadFormats(const PreparedParagraph& paragraph,
                                              const std::vector<LineToSpread>& lines) {
  QList<QTextLayout::FormatRange> result;
  result.reserve(paragraph.formats.size() + 2 * static_cast<qsizetype>(lines.size()));
  for (const QTextLayout::FormatRange& range : paragraph.formats) {
    int at = range.start;
    const int rangeEnd = range.start + range.length;
    for (const LineToSpread& line : lines) {
      // Cuts the range at the line's ends: formats on 0-30 and a line on 20-30 give 0-20 unchanged
      // and 20-30 spread. The lines must be ascending, because the position only moves forward.
      const int from = std::max(at, line.start);
      const int to = std::min(rangeEnd, line.end);
      // Counted over the whole line, not just this range's part, so that blanks in different
      // formats widen equally.
      const int blanks = InnerBlanks(paragraph.text, line.start, line.end);
      if (from >= to || blanks == 0 || line.extra <= 0) continue;
      if (from > at) result.append({at, from - at, range.format});
      QTextLayout::FormatRange spread{from, to - from, range.format};
      // Shaping rounds advances to 64ths of a pixel; rounding down keeps the line in its width.
      const double perBlank = std::floor(line.extra / blanks * 64.0 - 1.0) / 64.0;
      // With 10 pixels for 4 blanks, 2.5 becomes 159/64, about 2.48, and the line grows by 9.94.
      if (perBlank > 0 && !IsObjectAt(paragraph, from)) spread.format.setFontWordSpacing(perBlank);
      result.append(spread);
      at = to;
    }
    if (at < rangeEnd) result.append({at, rangeEnd - at, range.format});
  }
  return result;
}

}  // namespace topiclayout
