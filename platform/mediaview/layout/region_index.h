// The places of a region without laying it out: every paragraph (also those in table cells) is
// a text unit with a start offset; a block is a top-level paragraph or one table row.
//
//   offset 0        unit 0 "Hello"   [0, 5)  + 1 for its end  -> unit 1 starts at 6
//   offset 6        unit 1 (cell 0)  ...
// A region offset therefore names a character (or a paragraph end) independently of the width,
// the magnification and how much of the region has been laid out.
#pragma once

#include <QString>
#include <vector>

#include "platform/mediaview/format/topic_model.h"

namespace topiclayout {

struct TextUnit {
  const titlefile::TopicParagraph* paragraph = nullptr;
  int start = 0;   // region offset of its first character
  int length = 0;  // characters, without the end
  int block = 0;
  int cell = -1;  // for paragraphs in a table row: cell index and paragraph index in the cell
  int indexInCell = -1;
};

struct BlockRef {
  const titlefile::TopicParagraph* paragraph = nullptr;  // exactly one of the two is set
  const titlefile::TopicRow* row = nullptr;
  int firstUnit = 0;
  int unitCount = 0;
};

// Where a hotspot's label lies; a hotspot used twice in the region occurs twice.
struct HotspotOccurrence {
  int hotspot = 0;
  int start = 0;  // region offsets
  int end = 0;
};

class RegionIndex {
 public:
  explicit RegionIndex(const titlefile::Region& region);

  const std::vector<TextUnit>& units() const { return units_; }
  const std::vector<BlockRef>& blocks() const { return blocks_; }
  const std::vector<HotspotOccurrence>& hotspots() const { return hotspots_; }
  int length() const { return length_; }  // one past the last offset

  // The unit holding an offset (a paragraph end belongs to its paragraph).
  int UnitOfOffset(int offset) const;
  // A unit's text as shown, objects as placeholders; used for copying and words.
  static QString UnitText(const TextUnit& unit);

 private:
  std::vector<TextUnit> units_;
  std::vector<BlockRef> blocks_;
  std::vector<HotspotOccurrence> hotspots_;
  int length_ = 0;
};

}  // namespace topiclayout
