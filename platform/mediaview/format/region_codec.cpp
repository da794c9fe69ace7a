#include "region_codec.h"

#include "byte_codec.h"

namespace titlefile {
namespace {

constexpr std::uint64_t kRegionVersion = 1;

enum class PieceTag : std::uint8_t { Text = 0, Tab = 1, LineBreak = 2, Picture = 3, Window = 4 };
enum class BlockTag : std::uint8_t { Paragraph = 0, Table = 1 };

// Largest enumerator of each enum the decoder accepts.
constexpr std::uint64_t kMaxAlignment = static_cast<std::uint64_t>(rtf::Alignment::Justify);
constexpr std::uint64_t kMaxTabKind = static_cast<std::uint64_t>(rtf::TabKind::Bar);
constexpr std::uint64_t kMaxTabLeader = static_cast<std::uint64_t>(rtf::TabLeader::Equals);
constexpr std::uint64_t kMaxBorderStyle = static_cast<std::uint64_t>(rtf::BorderStyle::Hairline);
constexpr std::uint64_t kMaxPictureFormat = static_cast<std::uint64_t>(rtf::PictureType::Unknown);
constexpr std::uint64_t kMaxVAlign = static_cast<std::uint64_t>(rtf::VerticalAlignment::Bottom);
constexpr std::uint64_t kMaxMerge = static_cast<std::uint64_t>(rtf::CellMerge::Continued);
constexpr std::uint64_t kMaxPlacement = static_cast<std::uint64_t>(WindowPlacement::Right);
constexpr std::uint64_t kMaxHotspotKind = static_cast<std::uint64_t>(HotspotKind::Popup);

class Encoder {
 public:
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
  void Border(const BorderSpec& border) {
    out_.Unsigned(static_cast<std::uint64_t>(border.style));
    out_.Signed(border.width);
    out_.Unsigned(border.color);
    out_.Signed(border.space);
  }
  void Shading(const ShadingSpec& shading) {
    out_.Signed(shading.percent);
    out_.Unsigned(shading.foreground);
    out_.Unsigned(shading.background);
  }
  void Layout(const ParagraphLayout& layout) {
    out_.Unsigned(static_cast<std::uint64_t>(layout.alignment));
    out_.Signed(layout.leftIndent);
    out_.Signed(layout.rightIndent);
    out_.Signed(layout.firstLineIndent);
    out_.Signed(layout.spaceBefore);
    out_.Signed(layout.spaceAfter);
    out_.Signed(layout.lineSpacing);
    out_.Unsigned(layout.lineSpacingMultiple ? 1 : 0);
    out_.Unsigned(layout.tabs.size());
    for (const rtf::TabStop& tab : layout.tabs) {
      out_.Signed(tab.position);
      out_.Unsigned(static_cast<std::uint64_t>(tab.kind));
      out_.Unsigned(static_cast<std::uint64_t>(tab.leader));
    }
    for (const BorderSpec* border :
         {&layout.borderTop, &layout.borderLeft, &layout.borderBottom, &layout.borderRight}) {
      Border(*border);
    }
    Shading(layout.shading);
  }
  void Piece(const titlefile::Piece& piece) {
    if (const auto* text = std::get_if<StyledText>(&piece)) {
      out_.Unsigned(static_cast<std::uint64_t>(PieceTag::Text));
      out_.Text(text->text);
      out_.Unsigned(text->style);
      out_.Unsigned(static_cast<std::uint64_t>(text->hotspot + 1));
    } else if (std::holds_alternative<TabMark>(piece)) {
      out_.Unsigned(static_cast<std::uint64_t>(PieceTag::Tab));
    } else if (std::holds_alternative<LineBreakMark>(piece)) {
      out_.Unsigned(static_cast<std::uint64_t>(PieceTag::LineBreak));
    } else if (const auto* picture = std::get_if<PictureData>(&piece)) {
      out_.Unsigned(static_cast<std::uint64_t>(PieceTag::Picture));
      out_.Unsigned(static_cast<std::uint64_t>(picture->type));
      out_.Signed(picture->width);
      out_.Signed(picture->height);
      out_.Unsigned(static_cast<std::uint64_t>(picture->hotspot + 1));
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
  void Paragraph(const TopicParagraph& paragraph) {
    Layout(paragraph.layout);
    out_.Unsigned(paragraph.markStyle);
    out_.Unsigned(paragraph.pieces.size());
    for (const titlefile::Piece& piece : paragraph.pieces) Piece(piece);
  }
  void Table(const TopicTable& table) {
    out_.Unsigned(table.rows.size());
    for (const TopicRow& row : table.rows) {
      out_.Signed(row.leftEdge);
      out_.Signed(row.gapHalf);
      out_.Signed(row.height);
      out_.Unsigned(static_cast<std::uint64_t>(row.alignment));
      out_.Unsigned(row.cells.size());
      for (const TopicCell& cell : row.cells) {
        out_.Signed(cell.rightEdge);
        for (const BorderSpec* border :
             {&cell.borderTop, &cell.borderLeft, &cell.borderBottom, &cell.borderRight}) {
          Border(*border);
        }
        Shading(cell.shading);
        out_.Unsigned(static_cast<std::uint64_t>(cell.verticalAlignment));
        out_.Unsigned(static_cast<std::uint64_t>(cell.verticalMerge));
        out_.Unsigned(static_cast<std::uint64_t>(cell.horizontalMerge));
        out_.Unsigned(cell.paragraphs.size());
        for (const TopicParagraph& paragraph : cell.paragraphs) Paragraph(paragraph);
      }
    }
  }

  ByteWriter out_;
};

class Decoder {
 public:
  Decoder(std::string_view bytes, std::uint32_t styleCount) : in_(bytes), styles_(styleCount) {}

  std::optional<titlefile::Region> Region() {
    titlefile::Region region;
    if (in_.Unsigned() != kRegionVersion) return std::nullopt;
    for (std::size_t n = in_.Count(); n > 0 && in_.ok(); --n) {
      Hotspot hotspot;
      hotspot.kind = static_cast<HotspotKind>(in_.Bounded(kMaxHotspotKind));
      hotspot.target = in_.Text();
      hotspot.hash = in_.Bounded(UINT32_MAX);
      region.hotspots.push_back(std::move(hotspot));
    }
    hotspots_ = region.hotspots.size();
    for (std::size_t n = in_.Count(); n > 0 && in_.ok(); --n) {
      const auto tag = static_cast<BlockTag>(in_.Bounded(1));
      if (tag == BlockTag::Paragraph) {
        region.blocks.emplace_back(Paragraph());
      } else {
        region.blocks.emplace_back(Table());
      }
    }
    if (!in_.ok() || !in_.AtEnd()) return std::nullopt;
    return region;
  }

 private:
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
    layout.lineSpacingMultiple = in_.Bounded(1) == 1;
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
    if (styles_ == 0) return static_cast<std::uint32_t>(in_.Fail());
    return in_.Bounded(styles_ - 1);
  }
  std::int32_t HotspotIndex() { return static_cast<std::int32_t>(in_.Bounded(hotspots_)) - 1; }

  titlefile::Piece Piece() {
    switch (static_cast<PieceTag>(in_.Bounded(static_cast<std::uint64_t>(PieceTag::Window)))) {
      case PieceTag::Text: {
        StyledText text;
        text.text = in_.Text();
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
  std::size_t hotspots_ = 0;
};

}  // namespace

std::string EncodeRegion(const Region& region) { return Encoder().Region(region); }

std::optional<Region> DecodeRegion(std::string_view bytes, std::uint32_t styleCount) {
  return Decoder(bytes, styleCount).Region();
}

}  // namespace titlefile
