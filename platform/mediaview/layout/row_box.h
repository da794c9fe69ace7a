// One table row laid out across the region: cells side by side, each a small column of
// paragraphs inset by the row's gap; the row is as tall as its tallest cell (or as \trrh says).
//
//   leftEdge   cell 0 right edge   cell 1 right edge
//   |<- gap ->text<- gap ->|<- gap ->text<- gap ->|
#pragma once

#include <vector>

#include "paragraph_box.h"

namespace topiclayout {

class RowBox {
 public:
  struct Cell {
    QRectF frame;         // row coordinates
    double textLeft = 0;  // where the cell's paragraphs start
    double textTop = 0;   // after vertical alignment
    std::vector<ParagraphBox> paragraphs;
    std::vector<double> tops;  // of each paragraph, from textTop
    QColor shading;
    std::vector<std::pair<QLineF, QPen>> borders;
  };

  RowBox(const titlefile::TopicRow& row, const TextFormatter& formatter, double regionWidth);

  double height() const { return height_; }
  double rightExtent() const { return rightExtent_; }
  const std::vector<Cell>& cells() const { return cells_; }

  // Paragraph under a point (row coordinates): cell index and paragraph index, or {-1, -1}.
  std::pair<int, int> ParagraphAt(QPointF point) const;
  QPointF ParagraphOrigin(int cell, int paragraph) const;

 private:
  std::vector<Cell> cells_;
  double height_ = 0;
  double rightExtent_ = 0;
};

}  // namespace topiclayout
