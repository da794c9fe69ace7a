// The compact blob encoding of a Region (one per region of each topic in the title file).
// Layout, all integers as varints (signed ones zigzag):
//   region    := version(=1) hotspot-count hotspot* block-count block*
//   hotspot   := kind target-text hash
//   block     := 0 paragraph | 1 table
//   paragraph := layout mark-style piece-count piece*
//   layout    := alignment indents spacing flags(1 multiple, 2 right-to-left) tabs borders shading
//   piece     := 0 text style hotspot+1 | 1 (tab) | 2 (line break)
//              | 3 format width height hotspot+1 bytes | 4 placement module class data
//   table     := row-count (left gap height alignment cell-count cell*)*
//   cell      := right-edge 4×border shading valign vmerge hmerge paragraph-count paragraph*
// Decoding checks every length, count, enum and index and fails rather than guess.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "topic_model.h"

namespace titlefile {

std::string EncodeRegion(const Region& region);

// Style indexes must be below styleCount; hotspot indexes must name the region's hotspots.
std::optional<Region> DecodeRegion(std::string_view bytes, std::uint32_t styleCount);

}  // namespace titlefile
