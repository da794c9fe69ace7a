/*
 * Converts a Region to its blob and back with two mirrored walks: Encoder descends from hotspots
 * and blocks to paragraphs, tables and pieces, and Decoder reads the same values in the same
 * order. Any change to one walk needs its counterpart in the other. Hotspots precede the blocks
 * because the pieces refer to them by index and the decoder checks those indexes against their
 * number. The encoder remembers the last layout it wrote to save work on runs of equal ones, while
 * the decoder collects errors in its reader and judges them at the end.
 */
#include "region_codec.h"

#include <algorithm>

#include "byte_codec.h"
#include "stored_rtf_enums.h"

namespace titlefile {
namespace {

// The first value of each blob. The decoder refuses any other number before it reads further.
constexpr std::uint64_t kRegionVersion = 1;

// These numbers are stored, so existing ones must keep their meaning. Window is also the decoder's
// upper bound, which has to move when a tag is added after it.
enum class PieceTag : std::uint8_t { Text = 0, Tab = 1, LineBreak = 2, Picture = 3, Window = 4 };
enum class BlockTag : std::uint8_t { Paragraph = 0, Table = 1 };

// A paragraph layout's flags; titles written before right-to-left paragraphs hold 0 or 1 here.
constexpr std::uint64_t kMultipleFlag = 1;
// A bit of its own: a right-to-left paragraph with multiple line spacing stores 1 + 2 = 3.
constexpr std::uint64_t kRightToLeftFlag = 2;

// Largest enumerator of each enum the decoder accepts.
constexpr std::uint64_t kMaxAlignment = static_cast<std::uint64_t>(rtf::Alignment::Distributed);
constexpr std::uint64_t kMaxTabKind = static_cast<std::uint64_t>(rtf::TabKind::Bar);
constexpr std::uint64_t kMaxTabLeader = static_cast<std::uint64_t>(rtf::TabLeader::Equals);
constexpr std::uint64_t kMaxBorderStyle = static_cast<std::uint64_t>(rtf::BorderStyle::Hairline);
// Unknown is the last enumerator, so a picture of that type can be stored and read back as well.
constexpr std::uint64_t kMaxPictureFormat = static_cast<std::uint64_t>(rtf::PictureType::Unknown);
constexpr std::uint64_t kMaxVAlign = static_cast<std::uint64_t>(rtf::VerticalAlignment::Bottom);
constexpr std::uint64_t kMaxMerge = static_cast<std::uint64_t>(rtf::CellMerge::Continued);
constexpr std::uint64_t kMaxPlacement = static_cast<std::uint64_t>(WindowPlacement::Right);
// stored_rtf_enums.h pins the numbers of the rtf enums only. The numbers of HotspotKind and
// WindowPlacement are stored too, so their order matters just as much.
constexpr std::uint64_t kMaxHotspotKind = static_cast<std::uint64_t>(HotspotKind::Popup);

// Serves one region per instance. It keeps a pointer to a layout inside that region between
// paragraphs, so the region must stay alive and unchanged until Region() returns.
class Encoder {
 public:
  explicit Encoder(std::size_t expectedBytes) : out_(expectedBytes) {}

  std::string Region(const titlefile::Region& region) {
    out_.Unsigned(kRegionVersion);
    out_.Unsigned(region.hotspots.size());
    for (const Hotspot& hotspot : region.hotspots) {
      out_.Unsigned(static_cast<std::uint64_t>(hotspot.kind));
      out_.Text(hotspot.target);
      out_.Unsigned(hotspot.hash);
    }
    out_.Unsigned(region.blocks.size());
    for (const TopicBlock& block : region.blocks) {
      if (const auto* paragraph = std::get_if<TopicParagraph>(&block)) {
        out_.Unsigned(static_cast<std::uint64_t>(BlockTag::Paragraph));
        Paragraph(*paragraph);
      } else {
        out_.Unsigned(static_cast<std::uint64_t>(BlockTag::Table));
        Table(std::get<TopicTable>(block));
      }
    }
    return out_.Take();
  }

 private:
  // How many values Border(), Shading() and one tab stop write. The record sizes below are
  // computed from these, so a field added to one of them must be counted here.
  static constexpr std::size_t kBorderValues = 4;
  static constexpr std::size_t kShadingValues = 3;
  static constexpr std::size_t kTabValues = 3;

  static void Border(RecordCursor& at, const BorderSpec& border) {
    at.Unsigned(static_cast<std::uint64_t>(border.style));
    at.Signed(border.width);
    at.Unsigned(border.color);
    at.Signed(border.space);
  }
  static void Shading(RecordCursor& at, const ShadingSpec& shading) {
    at.Signed(shading.percent);
    at.Unsigned(shading.foreground);
    at.Unsigned(shading.background);
  }
  // The 9 are alignment, three indents, space before and after, line spacing, flags and tab count.
  // With 4 * 4 border values and 3 for shading that makes 28; a layout with two tabs needs 28 + 2
  // * 3 = 34.
  static constexpr std::size_t kLayoutValues = 9 + 4 * kBorderValues + kShadingValues;  // + tabs

  static void Layout(RecordCursor& at, const ParagraphLayout& layout) {
    at.Unsigned(static_cast<std::uint64_t>(layout.alignment));
    at.Signed(layout.leftIndent);
    at.Signed(layout.rightIndent);
    at.Signed(layout.firstLineIndent);
    at.Signed(layout.spaceBefore);
    at.Signed(layout.spaceAfter);
    at.Signed(layout.lineSpacing);
    at.Unsigned((layout.lineSpacingMultiple ? kMultipleFlag : 0) |
                (layout.rightToLeft ? kRightToLeftFlag : 0));
    at.Unsigned(layout.tabs.size());
    for (const rtf::TabStop& tab : layout.tabs) {
      at.Signed(tab.position);
      at.Unsigned(static_cast<std::uint64_t>(tab.kind));
      at.Unsigned(static_cast<std::uint64_t>(tab.leader));
    }
    // Top, left, bottom, right is the stored order, for cells as well; the decoder assigns the
    // borders by position alone.
    for (const BorderSpec* border :
         {&layout.borderTop, &layout.borderLeft, &layout.borderBottom, &layout.borderRight}) {
      Border(at, *border);
    }
    Shading(at, layout.shading);
  }
  void Piece(const titlefile::Piece& piece) {
    if (const auto* text = std::get_if<StyledText>(&piece)) {
      // Room for four numbers, namely tag, text length, style and hotspot, plus the bytes of the
      // text itself.
      RecordCursor at = out_.Record(4, text->text.size());
      at.Unsigned(static_cast<std::uint64_t>(PieceTag::Text));
      at.Text(text->text);
      at.Unsigned(text->style);
      // Index -1 means no hotspot. Adding 1 keeps the value unsigned: -1 is stored as 0, index 2
      // as 3.
      at.Unsigned(static_cast<std::uint64_t>(text->hotspot + 1));
      out_.Commit(at);
    } else if (std::holds_alternative<TabMark>(piece)) {
      out_.Unsigned(static_cast<std::uint64_t>(PieceTag::Tab));
    } else if (std::holds_alternative<LineBreakMark>(piece)) {
      out_.Unsigned(static_cast<std::uint64_t>(PieceTag::LineBreak));
    } else if (const auto* picture = std::get_if<PictureData>(&piece)) {
      RecordCursor at = out_.Record(5);
      at.Unsigned(static_cast<std::uint64_t>(PieceTag::Picture));
      at.Unsigned(static_cast<std::uint64_t>(picture->type));
      at.Signed(picture->width);
      at.Signed(picture->height);
      at.Unsigned(static_cast<std::uint64_t>(picture->hotspot + 1));
      out_.Commit(at);
      // The image bytes follow the committed record, whose size covers just the five numbers
      // before them.
      out_.Bytes(picture->data);
    } else {
      const auto& window = std::get<EmbeddedWindow>(piece);
      out_.Unsigned(static_cast<std::uint64_t>(PieceTag::Window));
      out_.Unsigned(static_cast<std::uint64_t>(window.placement));
      out_.Text(window.module);
      out_.Text(window.className);
      out_.Text(window.data);
    }
  }
  // Paragraphs in a row mostly share one layout: its bytes are written once and then copied.
  void LayoutOf(const ParagraphLayout& layout) {
    // Compares by value, so equal layouts in different blocks or table cells match too. The copy
    // is a complete layout in the blob, and the decoder needs to know nothing of the sharing. The
    // remembered position stays at the first of the run: a layout of 30 bytes written at 40 is
    // copied from 40 to 69 each time.
    if (previousLayout_ != nullptr && *previousLayout_ == layout) {
      out_.Repeat(previousLayoutAt_, previousLayoutSize_);
      return;
    }
    previousLayout_ = &layout;
    // Kept as an offset, which still holds after the buffer grows.
    previousLayoutAt_ = out_.size();
    RecordCursor at = out_.Record(kLayoutValues + kTabValues * layout.tabs.size());
    Layout(at, layout);
    out_.Commit(at);
    previousLayoutSize_ = out_.size() - previousLayoutAt_;
  }
  // The style of the paragraph mark is stored even when there are no pieces, so every paragraph
  // refers to at least one style.
  void Paragraph(const TopicParagraph& paragraph) {
    LayoutOf(paragraph.layout);
    RecordCursor at = out_.Record(2);
    at.Unsigned(paragraph.markStyle);
    at.Unsigned(paragraph.pieces.size());
    out_.Commit(at);
    for (const titlefile::Piece& piece : paragraph.pieces) Piece(piece);
  }
  // Cells hold paragraphs, and paragraphs hold no tables, so the nesting ends here.
  void Table(const TopicTable& table) {
    out_.Unsigned(table.rows.size());
    for (const TopicRow& row : table.rows) {
      RecordCursor at = out_.Record(5);
      at.Signed(row.leftEdge);
      at.Signed(row.gapHalf);
      at.Signed(row.height);
      at.Unsigned(static_cast<std::uint64_t>(row.alignment));
      at.Unsigned(row.cells.size());
      out_.Commit(at);
      for (const TopicCell& cell : row.cells) {
        // Right edge 1, borders 16, shading 3, then vertical alignment, two merges and the
        // paragraph count: 24 values.
        constexpr std::size_t kCellValues = 1 + 4 * kBorderValues + kShadingValues + 4;
        RecordCursor values = out_.Record(kCellValues);
        values.Signed(cell.rightEdge);
        for (const BorderSpec* border :
             {&cell.borderTop, &cell.borderLeft, &cell.borderBottom, &cell.borderRight}) {
          Border(values, *border);
        }
        Shading(values, cell.shading);
        values.Unsigned(static_cast<std::uint64_t>(cell.verticalAlignment));
        values.Unsigned(static_cast<std::uint64_t>(cell.verticalMerge));
        values.Unsigned(static_cast<std::uint64_t>(cell.horizontalMerge));
        values.Unsigned(cell.paragraphs.size());
        // Committed before the paragraphs, because they open records of their own on the same
        // writer.
        out_.Commit(values);
        for (const TopicParagraph& paragraph : cell.paragraphs) Paragraph(paragraph);
      }
    }
  }

  ByteWriter out_;
  const ParagraphLayout* previousLayout_ = nullptr;  // in the region being encoded
  std::size_t previousLayoutAt_ = 0;                 // where its bytes are in out_
  // Meaningful only once previousLayout_ is set.
  std::size_t previousLayoutSize_ = 0;
};

// Reads are not checked one by one. A bad value leaves in_ not ok, which stops the counted loops,
// and Region() then drops everything built so far. The values read after a failure therefore never
// reach the caller.
class Decoder {
 public:
  Decoder(std::string_view bytes, std::uint32_t styleCount) : in_(bytes), styles_(styleCount) {}

  std::optional<titlefile::Region> Region() {
    titlefile::Region region;
    if (in_.Unsigned() != kRegionVersion) return std::nullopt;
    // Testing ok() on each turn keeps a huge false count from filling the vector after the input
    // has run out.
    for (std::size_t n = in_.Count(); n > 0 && in_.ok(); --n) {
      Hotspot hotspot;
      hotspot.kind = static_cast<HotspotKind>(in_.Bounded(kMaxHotspotKind));
      hotspot.target = in_.Text();
      hotspot.hash = in_.Bounded(UINT32_MAX);
      region.hotspots.push_back(std::move(hotspot));
    }
    // Must be set before the first block is read, since HotspotIndex() takes its bound from it.
    hotspots_ = region.hotspots.size();
    for (std::size_t n = in_.Count(); n > 0 && in_.ok(); --n) {
      const auto tag = static_cast<BlockTag>(in_.Bounded(1));
      if (tag == BlockTag::Paragraph) {
        region.blocks.emplace_back(Paragraph());
      } else {
        region.blocks.emplace_back(Table());
      }
    }
    // Bytes left over count as an error, just like a failed read.
    if (!in_.ok() || !in_.AtEnd()) return std::nullopt;
    return region;
  }

 private:
  // `max` must be the enum's last enumerator, with the numbers below it unbroken from 0; then each
  // accepted number names an enumerator.
  template <typename Enum>
  Enum EnumUpTo(std::uint64_t max) {
    return static_cast<Enum>(in_.Bounded(max));
  }
  BorderSpec Border() {
    BorderSpec border;
    border.style = EnumUpTo<rtf::BorderStyle>(kMaxBorderStyle);
    border.width = in_.Int32();
    border.color = in_.Bounded(UINT32_MAX);
    border.space = in_.Int32();
    return border;
  }
  ShadingSpec Shading() {
    ShadingSpec shading;
    shading.percent = in_.Int32();
    shading.foreground = in_.Bounded(UINT32_MAX);
    shading.background = in_.Bounded(UINT32_MAX);
    return shading;
  }
  ParagraphLayout Layout() {
    ParagraphLayout layout;
    layout.alignment = EnumUpTo<rtf::Alignment>(kMaxAlignment);
    layout.leftIndent = in_.Int32();
    layout.rightIndent = in_.Int32();
    layout.firstLineIndent = in_.Int32();
    layout.spaceBefore = in_.Int32();
    layout.spaceAfter = in_.Int32();
    layout.lineSpacing = in_.Int32();
    // The bound is 1 | 2 = 3, so an unknown bit fails the decode. A new flag has to be added to
    // it.
    const std::uint64_t flags = in_.Bounded(kMultipleFlag | kRightToLeftFlag);
    layout.lineSpacingMultiple = (flags & kMultipleFlag) != 0;
    layout.rightToLeft = (flags & kRightToLeftFlag) != 0;
    for (std::size_t n = in_.Count(); n > 0 && in_.ok(); --n) {
      rtf::TabStop tab;
      tab.position = in_.Int32();
      tab.kind = EnumUpTo<rtf::TabKind>(kMaxTabKind);
      tab.leader = EnumUpTo<rtf::TabLeader>(kMaxTabLeader);
      layout.tabs.push_back(tab);
    }
    layout.borderTop = Border();
    layout.borderLeft = Border();
    layout.borderBottom = Border();
    layout.borderRight = Border();
    layout.shading = Shading();
    return layout;
  }
  std::uint32_t Style() {
    // Without this test, styles_ - 1 would wrap to the largest 32-bit number and let every index
    // through.
    if (styles_ == 0) return static_cast<std::uint32_t>(in_.Fail());
    return in_.Bounded(styles_ - 1);
  }
  // The bound is the count itself, not one less, because of the added 1: with three hotspots the
  // stored values 0 to 3 become -1 to 2.
  std::int32_t HotspotIndex() { return static_cast<std::int32_t>(in_.Bounded(hotspots_)) - 1; }

  titlefile::Piece Piece() {
    switch (static_cast<PieceTag>(in_.Bounded(static_cast<std::uint64_t>(PieceTag::Window)))) {
      case PieceTag::Text: {
        StyledText text;
        text.text = in_.Text();
        // Empty text is refused, so a region to be encoded must not hold such a piece if it is to
        // be read back.
        if (text.text.empty()) in_.Fail();
        text.style = Style();
        text.hotspot = HotspotIndex();
        return text;
      }
      case PieceTag::Tab:
        return TabMark{};
      case PieceTag::LineBreak:
        return LineBreakMark{};
      case PieceTag::Picture: {
        PictureData picture;
        picture.type = EnumUpTo<rtf::PictureType>(kMaxPictureFormat);
        picture.width = in_.Int32();
        picture.height = in_.Int32();
        picture.hotspot = HotspotIndex();
        picture.data = in_.Bytes();
        return picture;
      }
      case PieceTag::Window: {
        EmbeddedWindow window;
        window.placement = EnumUpTo<WindowPlacement>(kMaxPlacement);
        window.module = in_.Text();
        window.className = in_.Text();
        window.data = in_.Text();
        return window;
      }
    }
    // Every tag up to Window returns above; this gives the function a result on the remaining
    // path.
    return TabMark{};
  }
  TopicParagraph Paragraph() {
    TopicParagraph paragraph;
    paragraph.layout = Layout();
    paragraph.markStyle = Style();
    for (std::size_t n = in_.Count(); n > 0 && in_.ok(); --n) paragraph.pieces.push_back(Piece());
    return paragraph;
  }
  TopicTable Table() {
    TopicTable table;
    for (std::size_t rows = in_.Count(); rows > 0 && in_.ok(); --rows) {
      // The reference stays valid while the row is filled, as table.rows grows only on the next
      // turn. The same holds for the cells below.
      TopicRow& row = table.rows.emplace_back();
      row.leftEdge = in_.Int32();
      row.gapHalf = in_.Int32();
      row.height = in_.Int32();
      row.alignment = EnumUpTo<rtf::Alignment>(kMaxAlignment);
      for (std::size_t cells = in_.Count(); cells > 0 && in_.ok(); --cells) {
        TopicCell& cell = row.cells.emplace_back();
        cell.rightEdge = in_.Int32();
        cell.borderTop = Border();
        cell.borderLeft = Border();
        cell.borderBottom = Border();
        cell.borderRight = Border();
        cell.shading = Shading();
        cell.verticalAlignment = EnumUpTo<rtf::VerticalAlignment>(kMaxVAlign);
        cell.verticalMerge = EnumUpTo<rtf::CellMerge>(kMaxMerge);
        cell.horizontalMerge = EnumUpTo<rtf::CellMerge>(kMaxMerge);
        for (std::size_t n = in_.Count(); n > 0 && in_.ok(); --n) {
          cell.paragraphs.push_back(Paragraph());
        }
      }
    }
    return table;
  }

  ByteReader in_;
  std::uint32_t styles_;
  // The highest stored value HotspotIndex() accepts; 0 leaves only "no hotspot".
  std::size_t hotspots_ = 0;
};

}  // namespace

std::string EncodeRegion(const Region& region) {
  // Room for a paragraph's layout and a few hundred bytes of text per block, so most regions
  // are written without the buffer growing; past a megabyte it grows as it must.
  constexpr std::size_t kBytesPerBlock = 256;
  // Ten blocks reserve 16 + 2560 = 2576 bytes. From 4096 blocks on, the sum exceeds 1048576 and is
  // cut to that.
  constexpr std::size_t kMostBytesReserved = std::size_t{1} << 20;
  return Encoder(std::min(16 + kBytesPerBlock * region.blocks.size(), kMostBytesReserved))
      .Region(region);
}

// With a styleCount of 0, only a region without paragraphs can be decoded, as each paragraph names
// a style for its mark.
std::optional<Region> DecodeRegion(std::string_view bytes, std::uint32_t styleCount) {
  return Decoder(bytes, styleCount).Region();
}

}  // namespace titlefile
