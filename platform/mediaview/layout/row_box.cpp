/*
 * Lays out one table row in two passes. The first places the cells from left to right and stacks
 * their paragraphs, which yields the content height; the second applies the final height, the
 * horizontal shift, vertical alignment and borders, which depend on all cells having been
 * measured. ParagraphAt and ParagraphOrigin then translate between points in the row and its
 * paragraphs.
 */
#include "row_box.h"

#include <algorithm>

namespace topiclayout {

RowBox::RowBox(const titlefile::TopicRow& row, const TextFormatter& formatter, double regionWidth) {
  const double gap = std::max(0.0, formatter.TwipsToPixels(row.gapHalf));
  double left = formatter.TwipsToPixels(row.leftEdge);
  double contentHeight = 0;
  for (const titlefile::TopicCell& source : row.cells) {
    Cell cell;
    // The stated right edge is a position, not a width. If it leaves no room, the cell is widened
    // to keep one pixel for text: left 100, gap 5 and a stated edge of 90 give 111. The next cell
    // starts there.
    const double right = std::max(left + 2 * gap + 1, formatter.TwipsToPixels(source.rightEdge));
    cell.frame = QRectF(left, 0, right - left, 0);
    cell.textLeft = left + gap;
    const double width = std::max(1.0, right - left - 2 * gap);
    double y = 0;
    for (const titlefile::TopicParagraph& paragraph : source.paragraphs) {
      cell.tops.push_back(y);
      cell.paragraphs.emplace_back(formatter.Prepare(paragraph), paragraph.layout, formatter,
                                   width);
      y += cell.paragraphs.back().height();
      rightExtent_ = std::max(rightExtent_, cell.textLeft + cell.paragraphs.back().rightExtent());
    }
    // Holds the content height until the second pass reads it and puts the row's height in its
    // place.
    cell.frame.setHeight(y);
    cell.shading = ShadingColor(source.shading);
    contentHeight = std::max(contentHeight, y);
    cells_.push_back(std::move(cell));
    left = right;
  }
  const double fixed = std::abs(formatter.TwipsToPixels(row.height));
  // A negative height is exact, a positive one a minimum. With content of 30 pixels, -20 gives 20
  // and +20 gives 30.
  height_ = row.height < 0 ? fixed : std::max(contentHeight, fixed);
  height_ = std::max(height_, 1.0);

  // A row whose first cell's text would start left of the region (a negative \trleft without
  // the matching gap) moves right until it does not.
  double shift = std::max(0.0, -(formatter.TwipsToPixels(row.leftEdge) + gap));
  // After the loop, left is the last cell's right edge. In a region of 500 a row ending at 300
  // moves by 100 when centred and 200 when right-aligned; a wider row is not pulled left.
  if (row.alignment == rtf::Alignment::Center) shift += std::max(0.0, (regionWidth - left) / 2);
  if (row.alignment == rtf::Alignment::Right) shift += std::max(0.0, regionWidth - left);
  rightExtent_ += shift;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    Cell& cell = cells_[i];
    const titlefile::TopicCell& source = row.cells[i];
    const double content = cell.frame.height();
    cell.frame = QRectF(cell.frame.left() + shift, 0, cell.frame.width(), height_);
    cell.textLeft += shift;
    if (source.verticalAlignment == rtf::VerticalAlignment::Center) {
      cell.textTop = (height_ - content) / 2;
    } else if (source.verticalAlignment == rtf::VerticalAlignment::Bottom) {
      cell.textTop = height_ - content;
    }
    auto addBorder = [&](const titlefile::BorderSpec& border, QLineF line) {
      if (border.style == rtf::BorderStyle::None) return;
      cell.borders.emplace_back(line, BorderPen(border, formatter));
    };
    const QRectF f = cell.frame;
    // A cell continuing a vertical merge omits its top line, which would cut through the merged
    // cell.
    if (source.verticalMerge != rtf::CellMerge::Continued) {
      addBorder(source.borderTop, QLineF(f.topLeft(), f.topRight()));
    }
    addBorder(source.borderBottom, QLineF(f.bottomLeft(), f.bottomRight()));
    addBorder(source.borderLeft, QLineF(f.topLeft(), f.bottomLeft()));
    addBorder(source.borderRight, QLineF(f.topRight(), f.bottomRight()));
    rightExtent_ = std::max(rightExtent_, f.right());
  }
}

std::pair<int, int> RowBox::ParagraphAt(QPointF point) const {
  for (std::size_t c = 0; c < cells_.size(); ++c) {
    const Cell& cell = cells_[c];
    // The right edge is excluded, so a point on a shared edge belongs to the cell on its right.
    if (point.x() < cell.frame.left() || point.x() >= cell.frame.right()) continue;
    if (cell.paragraphs.empty()) return {-1, -1};
    const double y = point.y() - cell.textTop;
    // Points above the first paragraph count as the first, and points below the last as the last.
    int found = 0;
    for (std::size_t p = 0; p < cell.tops.size(); ++p) {
      if (y >= cell.tops[p]) found = static_cast<int>(p);
    }
    return {static_cast<int>(c), found};
  }
  return {-1, -1};
}

QPointF RowBox::ParagraphOrigin(int cell, int paragraph) const {
  // The indexes are not checked, so a {-1, -1} from ParagraphAt must not be passed on.
  const Cell& c = cells_[cell];
  return QPointF(c.textLeft, c.textTop + c.tops[paragraph]);
}

}  // namespace topiclayout
