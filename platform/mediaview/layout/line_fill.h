// What QTextLayout does not do for a paragraph's lines by itself: the depth of a line that holds
// pictures (their placeholders' fonts reach far below the baseline, the pictures do not), and
// spreading the lines a justified layout leaves ragged when the paragraph is distributed.
#pragma once

#include <QList>
#include <QTextLayout>

#include "region_text.h"

namespace topiclayout {

// True when an inline object's placeholder lies in [start, end).
bool HasObjectIn(const PreparedParagraph& paragraph, int start, int end);

// The descent of the text on [start, end), placeholders left out; the mark's font's descent
// when the range holds no text.
double TextDescent(const PreparedParagraph& paragraph, int start, int end);

// A line to spread: its characters and how much wider than its text it may be.
struct LineToSpread {
  int start = 0;
  int end = 0;
  double extra = 0;
};

// The paragraph's formats with the blanks inside each given line widened so that the line fills
// its width; lines without an inner blank are left as they are.
QList<QTextLayout::FormatRange> SpreadFormats(const PreparedParagraph& paragraph,
                                              const std::vector<LineToSpread>& lines);

}  // namespace topiclayout
