// A region that uses every kind of block and piece, for codec and title-file tests.
#pragma once

#include "topic_model.h"

namespace titlefile::testing {

// Builds one fixed region in memory: first the hotspot list, then a formatted paragraph with mixed
// pieces, then a table of two equal rows. Text pieces point at hotspots by their place in the
// list, so reordering the list changes what "the details" (0) and "a term" (1) lead to. Character
// style numbers go up to 1, so a title that stores this region needs at least two styles.
inline Region SampleRegion() {
  Region region;
  region.hotspots = {{HotspotKind::Jump, "details", 0x1234u},
                     {HotspotKind::Popup, "term", 0x99u},
                     {HotspotKind::Command, "Next", 0}};
  TopicParagraph paragraph;
  paragraph.layout.alignment = rtf::Alignment::Center;
  paragraph.layout.leftIndent = 720;
  paragraph.layout.firstLineIndent = -360;
  paragraph.layout.tabs = {{1440, rtf::TabKind::Right, rtf::TabLeader::Dots}};
  paragraph.layout.borderBottom = {rtf::BorderStyle::Double, 15, 0x0000FFu, 20};
  paragraph.layout.shading = {2500, kAutoColor, 0xC0FFFFu};
  paragraph.markStyle = 1;
  paragraph.pieces = {StyledText{"See ", 0, kNoHotspot},
                      StyledText{"the details", 1, 0},
                      TabMark{},
                      StyledText{"a term", 1, 1},
                      LineBreakMark{},
                      PictureData{rtf::PictureType::Png, 300, 200, {0x89, 'P', 'N', 'G'}, 2},
                      EmbeddedWindow{WindowPlacement::Right, "MVMCI", "MCIWnd", "clip.avi, 1"}};
  region.blocks.emplace_back(paragraph);
  TopicTable table;
  TopicRow row;
  row.leftEdge = -108;
  row.gapHalf = 108;
  row.height = -400;
  for (int i = 0; i < 2; ++i) {
    TopicCell cell;
    // Right edges are positions, not widths: the cells end at 2000 and 4000, rising from left to
    // right.
    cell.rightEdge = 2000 * (i + 1);
    cell.verticalAlignment = rtf::VerticalAlignment::Center;
    cell.borderLeft = {rtf::BorderStyle::Single, 10, kAutoColor, 0};
    TopicParagraph cellText;
    cellText.pieces = {StyledText{i == 0 ? "left" : "right", 0, kNoHotspot}};
    cell.paragraphs = {cellText};
    row.cells.push_back(cell);
  }
  table.rows = {row, row};
  region.blocks.emplace_back(table);
  return region;
}

}  // namespace titlefile::testing
