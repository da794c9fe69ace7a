/*
 * Builds a topic's region from RTF paragraphs and tables. RegionBuilder walks the inlines of each
 * paragraph, first marking which belong to hotspot labels or hidden targets, then emitting text,
 * window, tab, line break and picture pieces. Each text run asks DocumentConverter for its style
 * number, which comes from a cache keyed by the raw format or, on a miss, from resolving the
 * format and interning it in the StyleTable. Scratch arrays are shared by all paragraphs of a
 * document, so conversions through one converter must not overlap.
 */
#include "region_builder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/mediaview/format/char_properties.h"
#include "platform/mediaview/format/context_hash.h"
#include "platform/rtf/rtf.h"
#include "problem_numbers.h"

namespace compiler {
namespace {

using titlefile::kNoHotspot;

// Strips spaces only; tabs and other white space stay. The result is a view into the caller's text
// and lives no longer than it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The hidden text of a hotspot as written, for the forms the players read themselves.
std::string HiddenText(const rtf::Paragraph& paragraph, const rtf::Hotspot& hotspot) {
  std::string text;
  // The hidden target follows the label directly, so it spans labelEnd up to, but not including,
  // end. Inlines other than text runs add nothing.
  for (std::size_t i = hotspot.labelEnd; i < hotspot.end && i < paragraph.inlines.size(); ++i) {
    if (const auto* run = std::get_if<rtf::TextRun>(&paragraph.inlines[i])) text += run->text;
  }
  return std::string(Trim(text));
}

// Splits at the first two commas only, so the data part may itself contain commas: "M, C, a, b"
// gives module "M", class "C" and data "a, b". With fewer than two commas there is no window;
// empty parts are accepted.
std::optional<titlefile::EmbeddedWindow> ParseWindow(const rtf::InlineReference& reference) {
  const std::string_view argument = reference.argument;
  const std::size_t first = argument.find(',');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = argument.find(',', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  titlefile::EmbeddedWindow window;
  window.placement =
      reference.placement == rtf::ReferencePlacement::Left    ? titlefile::WindowPlacement::Left
      : reference.placement == rtf::ReferencePlacement::Right ? titlefile::WindowPlacement::Right
                                                              : titlefile::WindowPlacement::Inline;
  window.module = Trim(argument.substr(0, first));
  window.className = Trim(argument.substr(first + 1, second - first - 1));
  window.data = Trim(argument.substr(second + 1));
  return window;
}

// Extends the last piece when style and hotspot both match, so neighbouring runs that look alike
// become one piece. Another kind of piece in between, such as a tab or window, prevents the merge.
// Empty text adds nothing, which lets callers pass empty remainders freely.
void AppendText(std::vector<titlefile::Piece>& pieces, std::string_view text, std::uint32_t style,
                std::int32_t hotspot) {
  if (text.empty()) return;
  if (!pieces.empty()) {
    if (auto* last = std::get_if<titlefile::StyledText>(&pieces.back());
        last && last->style == style && last->hotspot == hotspot) {
      last->text += text;
      return;
    }
  }
  pieces.emplace_back(titlefile::StyledText{std::string(text), style, hotspot});
}

// One step of the 64-bit multiplicative mix the style hashes are built from.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
  hash = (hash ^ value) * 0x9E3779B97F4A7C15ull;
  return hash ^ (hash >> 29);
}

// Two 32-bit fields (signed ones by their bits) as one 64-bit value.
std::uint64_t Pair(std::uint32_t low, std::uint32_t high) {
  return low | (std::uint64_t{high} << 32);
}

// Covers the fields that tell styles apart, packing the small ones into separate bits of one word.
// A collision costs only an extra comparison, because Intern compares whole styles before reusing
// a number.
std::uint64_t HashOf(const titlefile::CharStyle& style) {
  std::uint64_t hash = std::hash<std::string_view>{}(style.fontName);
  hash = Mix(hash, Pair(static_cast<std::uint32_t>(style.family), style.charset));
  hash = Mix(hash, Pair(style.size, style.raise));
  hash = Mix(hash, Pair(style.color, style.background));
  return Mix(hash, static_cast<std::uint64_t>(style.underline) |
                       static_cast<std::uint64_t>(style.strike) << 8 |
                       static_cast<std::uint64_t>(style.vertical) << 16 |
                       std::uint64_t{style.bold} << 24 | std::uint64_t{style.italic} << 25 |
                       std::uint64_t{style.allCaps} << 26 | std::uint64_t{style.smallCaps} << 27);
}

}  // namespace

// A style's number is its position in styles_, so numbers run 0, 1, 2 … in order of first
// appearance and stay fixed once given. Several styles may share a hash, hence the walk over the
// equal range.
std::uint32_t StyleTable::Intern(const titlefile::CharStyle& style) {
  const std::uint64_t hash = HashOf(style);
  for (auto [it, end] = index_.equal_range(hash); it != end; ++it) {
    if (styles_[it->second] == style) return it->second;
  }
  const auto number = static_cast<std::uint32_t>(styles_.size());
  styles_.push_back(style);
  index_.emplace(hash, number);
  return number;
}

// ---------------------------------------------------------------------------------------------
// DocumentConverter

// The table relies on equal formats having equal bytes.
static_assert(std::has_unique_object_representations_v<rtf::CharFormat>);

// Gives the slot where probing starts. Masking with size - 1 works as a remainder only while the
// slot count is a power of two, which holds because the table starts at 16 and only doubles.
std::size_t DocumentConverter::FormatTable::SlotOf(const rtf::CharFormat& format) const {
  std::uint64_t words[4];
  static_assert(sizeof words == sizeof(rtf::CharFormat));
  std::memcpy(words, &format, sizeof words);
  // Each word times its own odd constant, folded: few instructions, as this runs once per run.
  const std::uint64_t hash = words[0] * 0x9E3779B97F4A7C15ull ^ words[1] * 0xC2B2AE3D27D4EB4Full ^
                             words[2] * 0x165667B19E3779F9ull ^ words[3] * 0xD6E8FEB86659FD93ull;
  // The mask keeps only low bits, so the high half is folded in first to let it influence the
  // slot.
  return (hash ^ (hash >> 32)) & (slots_.size() - 1);
}

// Probes linearly and stops at the first empty slot; Add keeps at least half the slots empty, so
// the loop ends. The returned pointer is into slots_ and is invalidated when Add grows the table.
std::uint32_t* DocumentConverter::FormatTable::Find(const rtf::CharFormat& format) {
  for (std::size_t i = SlotOf(format);; i = (i + 1) & (slots_.size() - 1)) {
    Slot& slot = slots_[i];
    if (slot.style == kEmpty) return nullptr;
    if (std::memcmp(&slot.format, &format, sizeof format) == 0) return &slot.style;
  }
}

// Expects a format that Find did not find: it does not look for an equal entry and would store a
// second one.
void DocumentConverter::FormatTable::Add(const rtf::CharFormat& format, std::uint32_t style) {
  // Grows before the table would pass half full. With 16 slots the eighth entry still fits (2 * 8
  // = 16), while the ninth (18 > 16) doubles the table to 32.
  if (2 * (used_ + 1) > slots_.size()) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(2 * slots_.size()));
    // Re-adding the old entries counts them again from zero. They fill at most a quarter of the
    // new table, so these nested calls never grow it. Entries must be rehashed because the mask
    // has changed.
    used_ = 0;
    for (const Slot& slot : old) {
      if (slot.style != kEmpty) Add(slot.format, slot.style);
    }
  }
  std::size_t i = SlotOf(format);
  while (slots_[i].style != kEmpty) i = (i + 1) & (slots_.size() - 1);
  slots_[i] = {format, style};
  ++used_;
}

// A negative font index means the document's default font. If the index is still outside the font
// table, name, family and charset keep the defaults of CharStyle.
titlefile::CharStyle DocumentConverter::Resolve(const rtf::CharFormat& format) const {
  titlefile::CharStyle style;
  std::int32_t font = format.font >= 0 ? format.font : document_.defaultFont;
  if (font >= 0 && static_cast<std::size_t>(font) < document_.fonts.size()) {
    const rtf::Font& f = document_.fonts[static_cast<std::size_t>(font)];
    style.fontName = f.name;
    style.family = f.family;
    style.charset = f.charset;
  }
  titlefile::CopyCharProperties(format, style);
  style.color = Color(format.color);
  style.background = Color(format.background);
  return style;
}

// The cache is keyed by raw format, the StyleTable by resolved style. Two formats naming different
// colour indexes with the same RGB value are therefore two cache entries that can share one style
// number.
std::uint32_t DocumentConverter::Style(const rtf::CharFormat& format) {
  if (const std::uint32_t* known = styleOfFormat_.Find(format)) return *known;
  const std::uint32_t number = styles_.Intern(Resolve(format));
  styleOfFormat_.Add(format, number);
  return number;
}

// ---------------------------------------------------------------------------------------------
// RegionBuilder

bool RegionBuilder::MarkHotspots(const rtf::Paragraph& paragraph,
                                 DocumentConverter::ParagraphScratch& scratch) {
  const std::vector<rtf::Hotspot> hotspots = rtf::FindHotspots(paragraph, converter_.document());
  // Returns before touching scratch, which may still hold an earlier paragraph's marks; the caller
  // must not read them when the result is false.
  if (hotspots.empty()) return false;
  const std::size_t count = paragraph.inlines.size();
  scratch.hotspotOf.assign(count, kNoHotspot);
  scratch.isTarget.assign(count, 0);
  for (const rtf::Hotspot& found : hotspots) {
    // The label of a link stays ordinary text, since its inlines keep kNoHotspot.
    if (found.kind == rtf::HotspotKind::Link) continue;  // web links have no place in a title
    titlefile::Hotspot hotspot;
    if (found.kind == rtf::HotspotKind::Command) {
      hotspot.kind = titlefile::HotspotKind::Command;
      hotspot.target = found.target;
    } else if (!found.file.empty()) {
      // A target in another file becomes a command carrying the hidden text as written, and is not
      // added to the topic's targets.
      hotspot.kind = titlefile::HotspotKind::Command;
      hotspot.target = HiddenText(paragraph, found);
    } else if (!found.window.empty()) {
      hotspot.kind = titlefile::HotspotKind::Command;
      // Context "intro" with window "main" gives the command "intro>main"; the recorded target
      // pairs the bare context with that full form.
      hotspot.target = found.target + ">" + found.window;
      topic_.targets.push_back({found.target, hotspot.target});
    } else {
      hotspot.kind = found.kind == rtf::HotspotKind::Popup ? titlefile::HotspotKind::Popup
                                                           : titlefile::HotspotKind::Jump;
      hotspot.target = found.target;
      hotspot.hash = titlefile::ContextHash(found.target);
      topic_.targets.push_back({found.target, found.target});
    }
    // Taken before the push, so it is the position the new hotspot gets. It counts across the
    // whole region, not just this paragraph.
    const auto index = static_cast<std::int32_t>(region_.hotspots.size());
    region_.hotspots.push_back(std::move(hotspot));
    // With labelBegin 2, labelEnd 4 and end 5, inlines 2 and 3 get the index and inline 4 is
    // marked as target.
    for (std::size_t i = found.labelBegin; i < found.labelEnd && i < count; ++i)
      scratch.hotspotOf[i] = index;
    for (std::size_t i = found.labelEnd; i < found.end && i < count; ++i) scratch.isTarget[i] = 1;
  }
  return true;
}

void RegionBuilder::Convert(const rtf::Paragraph& paragraph, titlefile::TopicParagraph& out) {
  const rtf::ParagraphFormat& f = paragraph.format;
  const DocumentConverter& c = converter_;
  // The values are matched by position, so their order must follow the fields of the layout type.
  out.layout = {f.alignment,
                f.leftIndent,
                f.rightIndent,
                f.firstLineIndent,
                f.spaceBefore,
                f.spaceAfter,
                f.lineSpacing,
                f.lineSpacingMultiple,
                f.tabs,
                c.Border(f.borderTop),
                c.Border(f.borderLeft),
                c.Border(f.borderBottom),
                c.Border(f.borderRight),
                c.Shading(f.shading),
                f.rightToLeft};
  // The mark's format is interned before those of the runs, so a new one takes the lower number.
  // Moving this call would change the style numbering.
  out.markStyle = converter_.Style(paragraph.markFormat);

  DocumentConverter::ParagraphScratch& scratch = converter_.scratch();
  const bool hasHotspots = MarkHotspots(paragraph, scratch);

  // Embedded-window references by the run that holds them, in order.
  std::vector<rtf::InlineReference>& windows = scratch.windows;
  windows.clear();
  for (rtf::InlineReference& reference : rtf::FindInlineReferences(paragraph)) {
    if (reference.kind == rtf::ReferenceKind::EmbeddedWindow)
      windows.push_back(std::move(reference));
  }
  std::size_t nextWindow = 0;

  // At most one piece per inline, and two more for each window that cuts a run.
  const std::size_t count = paragraph.inlines.size();
  // A single run cut by one window needs up to three pieces: text, window, text.
  out.pieces.reserve(count + 2 * windows.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (hasHotspots && scratch.isTarget[i]) continue;
    const std::int32_t hotspot = hasHotspots ? scratch.hotspotOf[i] : kNoHotspot;
    const rtf::Inline& piece = paragraph.inlines[i];
    if (const auto* run = std::get_if<rtf::TextRun>(&piece)) {
      // Tested before Style is called, so formats used only by hidden text take no style number.
      if (run->format.hidden) continue;
      const std::uint32_t style = converter_.Style(run->format);
      // Offset in the run's text up to which everything has been emitted.
      std::size_t done = 0;
      for (; nextWindow < windows.size() && windows[nextWindow].inlineIndex == i; ++nextWindow) {
        const rtf::InlineReference& reference = windows[nextWindow];
        auto window = ParseWindow(reference);
        // Leaving done unchanged keeps the malformed reference inside the text that the next
        // AppendText emits.
        if (!window) {
          topic_.notes.push_back(
              {problem::kBadEmbeddedWindow, "embedded window {" + reference.argument +
                                                "} needs Module, Class, Data; kept as text"});
          continue;
        }
        // For 20 characters with a reference at offset 5 of length 10, this emits characters 0 to
        // 4, then the window; done becomes 15 and the tail after the loop is 15 to 19.
        AppendText(out.pieces, std::string_view(run->text).substr(done, reference.offset - done),
                   style, hotspot);
        out.pieces.push_back(std::move(*window));
        done = reference.offset + reference.length;
      }
      // The clamp keeps substr from throwing should done lie past the end. A run without windows
      // is emitted whole here.
      AppendText(out.pieces, std::string_view(run->text).substr(std::min(done, run->text.size())),
                 style, hotspot);
    } else if (std::holds_alternative<rtf::Tab>(piece)) {
      out.pieces.emplace_back(titlefile::TabMark{});
    } else if (std::holds_alternative<rtf::LineBreak>(piece)) {
      out.pieces.emplace_back(titlefile::LineBreakMark{});
    } else if (const auto* boxed = std::get_if<rtf::Boxed<rtf::Picture>>(&piece)) {
      const rtf::Picture* picture = &**boxed;
      titlefile::PictureData data;
      data.type = picture->type;
      const rtf::PictureSize size = rtf::DisplaySize(*picture);
      data.width = size.width;
      data.height = size.height;
      data.data =
          picture->type == rtf::PictureType::Dib ? rtf::BmpFileFromDib(*picture) : picture->data;
      // If the conversion yields no bytes, the picture's original data is used instead.
      if (data.data.empty()) data.data = picture->data;
      data.hotspot = hotspot;
      out.pieces.emplace_back(std::move(data));
    }
  }
}

// The block is created first and filled in place. Convert adds to the region's hotspots but not to
// its blocks, so the reference stays valid throughout.
void RegionBuilder::AddParagraph(const rtf::Paragraph& paragraph) {
  Convert(paragraph, std::get<titlefile::TopicParagraph>(region_.blocks.emplace_back(
                         std::in_place_type<titlefile::TopicParagraph>)));
}

// Cells go through the same Convert as ordinary paragraphs, row by row, so their hotspots join the
// region's single table in reading order. The table itself is built aside and moved in when
// complete.
void RegionBuilder::AddTable(const rtf::Table& table) {
  titlefile::TopicTable out;
  out.rows.reserve(table.rows.size());
  for (const rtf::TableRow& row : table.rows) {
    titlefile::TopicRow& outRow = out.rows.emplace_back();
    outRow.cells.reserve(row.cells.size());
    outRow.leftEdge = row.format.leftEdge;
    outRow.gapHalf = row.format.gapHalf;
    outRow.height = row.format.height;
    outRow.alignment = row.format.alignment;
    for (const rtf::TableCell& cell : row.cells) {
      titlefile::TopicCell& outCell = outRow.cells.emplace_back();
      const rtf::CellFormat& f = cell.format;
      outCell.rightEdge = f.rightEdge;
      outCell.borderTop = converter_.Border(f.borderTop);
      outCell.borderLeft = converter_.Border(f.borderLeft);
      outCell.borderBottom = converter_.Border(f.borderBottom);
      outCell.borderRight = converter_.Border(f.borderRight);
      outCell.shading = converter_.Shading(f.shading);
      outCell.verticalAlignment = f.verticalAlignment;
      outCell.verticalMerge = f.verticalMerge;
      outCell.horizontalMerge = f.horizontalMerge;
      // Reserving the exact count keeps paragraphs from being relocated as later ones are added.
      outCell.paragraphs.reserve(cell.paragraphs.size());
      for (const rtf::Paragraph& paragraph : cell.paragraphs) {
        Convert(paragraph, outCell.paragraphs.emplace_back());
      }
    }
  }
  region_.blocks.emplace_back(std::move(out));
}

}  // namespace compiler
