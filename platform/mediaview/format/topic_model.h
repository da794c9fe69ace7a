// The compiled form of a topic's two regions, as the title file stores them and the runtime lays
// them out: paragraphs of inline pieces and tables, with every character format replaced by an
// index into the title-wide character-style table and every colour resolved to an RGB value.
// Hotspots are a per-region table; text runs and pictures inside a hotspot carry its index.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/rtf/document.h"

namespace titlefile {

// Windows colour order (red in the low byte); kAutoColor means "the default colour".
using Rgb = std::uint32_t;
inline constexpr Rgb kAutoColor = 0xFFFFFFFFu;

struct CharStyle {
  std::string fontName;  // empty: the runtime's default font
  rtf::FontFamily family = rtf::FontFamily::Nil;
  std::int32_t charset = 0;
  std::int32_t size = 24;  // half-points
  Rgb color = kAutoColor;
  Rgb background = kAutoColor;
  std::int32_t raise = 0;  // half-points, positive up
  rtf::Underline underline = rtf::Underline::None;
  rtf::Strike strike = rtf::Strike::None;
  rtf::VerticalPosition vertical = rtf::VerticalPosition::Baseline;
  bool bold = false;
  bool italic = false;
  bool allCaps = false;
  bool smallCaps = false;
  bool operator==(const CharStyle&) const = default;
};

struct BorderSpec {
  rtf::BorderStyle style = rtf::BorderStyle::None;
  std::int32_t width = 0;
  Rgb color = kAutoColor;
  std::int32_t space = 0;
  bool operator==(const BorderSpec&) const = default;
};

struct ShadingSpec {
  std::int32_t percent = 0;
  Rgb foreground = kAutoColor;
  Rgb background = kAutoColor;
  bool operator==(const ShadingSpec&) const = default;
};

// Lengths in twips, as in the RTF model.
struct ParagraphLayout {
  rtf::Alignment alignment = rtf::Alignment::Left;
  std::int32_t leftIndent = 0;
  std::int32_t rightIndent = 0;
  std::int32_t firstLineIndent = 0;
  std::int32_t spaceBefore = 0;
  std::int32_t spaceAfter = 0;
  std::int32_t lineSpacing = 0;
  bool lineSpacingMultiple = false;
  std::vector<rtf::TabStop> tabs;
  BorderSpec borderTop, borderLeft, borderBottom, borderRight;
  ShadingSpec shading;
  bool rightToLeft = false;
  bool operator==(const ParagraphLayout&) const = default;
};

inline constexpr std::int32_t kNoHotspot = -1;

// Kinds numbered as the runtime's hotspot record numbers them.
enum class HotspotKind : std::uint8_t { Command = 0, Jump = 1, Popup = 2 };

struct Hotspot {
  HotspotKind kind = HotspotKind::Jump;
  std::string target;      // context string (jump, popup) or command text (command)
  std::uint32_t hash = 0;  // ContextHash(target) for jumps and popups; 0 for commands
  bool operator==(const Hotspot&) const = default;
};

struct StyledText {
  std::string text;  // UTF-8, never empty
  std::uint32_t style = 0;
  std::int32_t hotspot = kNoHotspot;
  bool operator==(const StyledText&) const = default;
};

struct TabMark {
  bool operator==(const TabMark&) const = default;
};

struct LineBreakMark {
  bool operator==(const LineBreakMark&) const = default;
};

struct PictureData {
  rtf::PictureType type = rtf::PictureType::Unknown;
  std::int32_t width = 0;  // shown size, twips
  std::int32_t height = 0;
  std::vector<std::uint8_t> data;  // for Dib pictures a complete .bmp file
  std::int32_t hotspot = kNoHotspot;
  bool operator==(const PictureData&) const = default;
};

enum class WindowPlacement : std::uint8_t { Inline, Left, Right };  // ewc, ewl, ewr

struct EmbeddedWindow {
  WindowPlacement placement = WindowPlacement::Inline;
  std::string module;     // a [DLLMAPS] name such as MVMCI
  std::string className;  // the window class
  std::string data;       // the rest, handed to the window
  bool operator==(const EmbeddedWindow&) const = default;
};

using Piece = std::variant<StyledText, TabMark, LineBreakMark, PictureData, EmbeddedWindow>;

struct TopicParagraph {
  ParagraphLayout layout;
  std::vector<Piece> pieces;
  std::uint32_t markStyle = 0;  // style at the paragraph mark: sizes an empty paragraph
  bool operator==(const TopicParagraph&) const = default;
};

struct TopicCell {
  std::int32_t rightEdge = 0;
  BorderSpec borderTop, borderLeft, borderBottom, borderRight;
  ShadingSpec shading;
  rtf::VerticalAlignment verticalAlignment = rtf::VerticalAlignment::Top;
  rtf::CellMerge verticalMerge = rtf::CellMerge::None;
  rtf::CellMerge horizontalMerge = rtf::CellMerge::None;
  std::vector<TopicParagraph> paragraphs;
  bool operator==(const TopicCell&) const = default;
};

struct TopicRow {
  std::int32_t leftEdge = 0;
  std::int32_t gapHalf = 0;
  std::int32_t height = 0;
  rtf::Alignment alignment = rtf::Alignment::Left;
  std::vector<TopicCell> cells;
  bool operator==(const TopicRow&) const = default;
};

struct TopicTable {
  std::vector<TopicRow> rows;
  bool operator==(const TopicTable&) const = default;
};

using TopicBlock = std::variant<TopicParagraph, TopicTable>;

struct Region {
  std::vector<TopicBlock> blocks;
  std::vector<Hotspot> hotspots;
  bool empty() const { return blocks.empty(); }
  bool operator==(const Region&) const = default;
};

// The region's text for search, highlights and copy: paragraphs end with '\n', tabs are '\t',
// line breaks '\n', table cells end with '\t' and rows with '\n'; pictures and embedded windows
// add nothing.
std::string PlainText(const Region& region);

}  // namespace titlefile
