/*
 * Walks a region's blocks once, in document order, and records text units, the blocks that own
 * them and the stretches that hotspot labels cover, all measured with one running character
 * offset. The constructor does all the work; the lookups afterwards only read. Units and blocks
 * hold pointers into the region, so it must outlive the index and stay unchanged.
 */
#include "region_index.h"

#include <algorithm>

#include "region_text.h"

namespace topiclayout {

RegionIndex::RegionIndex(const titlefile::Region& region) {
  int offset = 0;
  // The block number is blocks_.size() because a block is pushed only after its units have been
  // added.
  auto addUnit = [&](const titlefile::TopicParagraph& paragraph, int cell, int indexInCell) {
    TextUnit unit{
        &paragraph, offset,     ParagraphTextLength(paragraph), static_cast<int>(blocks_.size()),
        cell,       indexInCell};
    int position = offset;
    for (const auto& piece : paragraph.pieces) {
      int hotspot = titlefile::kNoHotspot;
      int length = 1;
      if (const auto* text = std::get_if<titlefile::StyledText>(&piece)) {
        hotspot = text->hotspot;
        length = static_cast<int>(QString::fromStdString(text->text).size());
      } else if (const auto* picture = std::get_if<titlefile::PictureData>(&piece)) {
        hotspot = picture->hotspot;
      }
      if (hotspot >= 0 && static_cast<std::size_t>(hotspot) < region.hotspots.size()) {
        // A label split into adjoining pieces stays one occurrence. Labels in neighbouring
        // paragraphs never join, since the paragraph end takes an offset between them.
        if (!hotspots_.empty() && hotspots_.back().hotspot == hotspot &&
            hotspots_.back().end == position) {
          hotspots_.back().end = position + length;
        } else {
          hotspots_.push_back({hotspot, position, position + length});
        }
      }
      position += length;
    }
    unit.length = position - offset;
    units_.push_back(unit);
    offset += unit.length + 1;
  };
  for (const titlefile::TopicBlock& block : region.blocks) {
    if (const auto* paragraph = std::get_if<titlefile::TopicParagraph>(&block)) {
      const int first = static_cast<int>(units_.size());
      addUnit(*paragraph, -1, -1);
      blocks_.push_back({paragraph, nullptr, first, 1});
      continue;
    }
    for (const titlefile::TopicRow& row : std::get<titlefile::TopicTable>(block).rows) {
      const int first = static_cast<int>(units_.size());
      for (std::size_t c = 0; c < row.cells.size(); ++c) {
        const auto& paragraphs = row.cells[c].paragraphs;
        for (std::size_t p = 0; p < paragraphs.size(); ++p) {
          addUnit(paragraphs[p], static_cast<int>(c), static_cast<int>(p));
        }
      }
      // A row without paragraphs gets unitCount 0, and its firstUnit may then be one past the last
      // unit.
      blocks_.push_back({nullptr, &row, first, static_cast<int>(units_.size()) - first});
    }
  }
  // Drops the end of the last paragraph: lengths 5 and 3 start at 0 and 6, offset finishes at 10
  // and length_ is 9.
  length_ = std::max(0, offset - 1);
}

int RegionIndex::UnitOfOffset(int offset) const {
  if (units_.empty()) return -1;
  // Finds the first unit starting after the offset and steps back one. With starts 0 and 6, offset
  // 5 gives unit 0 and 6 gives unit 1; a negative offset gives the first unit, one past the end
  // the last.
  auto it = std::upper_bound(units_.begin(), units_.end(), offset,
                             [](int value, const TextUnit& unit) { return value < unit.start; });
  if (it == units_.begin()) return 0;
  return static_cast<int>(it - units_.begin()) - 1;
}

// Each piece other than text adds one character, as in the constructor's count, so index i here is
// region offset unit.start + i. Letters keep their stored case, unlike in TextFormatter::Prepare.
QString RegionIndex::UnitText(const TextUnit& unit) {
  QString text;
  for (const auto& piece : unit.paragraph->pieces) {
    if (const auto* run = std::get_if<titlefile::StyledText>(&piece)) {
      text += QString::fromStdString(run->text);
    } else if (std::holds_alternative<titlefile::TabMark>(piece)) {
      text += QChar('\t');
    } else if (std::holds_alternative<titlefile::LineBreakMark>(piece)) {
      text += QChar(QChar::LineSeparator);
    } else {
      text += QChar(kObjectPlaceholder);
    }
  }
  return text;
}

}  // namespace topiclayout
