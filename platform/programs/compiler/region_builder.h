// Converts paragraphs and tables of the RTF model into one compiled region: styles through the
// title's style table, colours to RGB, hotspots into the region's table, embedded-window
// references into their own pieces; hidden text and footnote references drop out.
//
// A DocumentConverter lives as long as the compile of one document and is shared by all its
// regions: it resolves each distinct character format to a style number once, and keeps the
// scratch space paragraphs need, so converting a paragraph allocates only what the region keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtf/document.h"
#include "platform/rtf/rtf.h"
#include "topic_source.h"

namespace compiler {

class DocumentConverter {
 public:
  DocumentConverter(const rtf::Document& document, StyleTable& styles)
      : document_(document), styles_(styles) {}

  const rtf::Document& document() const { return document_; }

  // The title's style number of the format. Formats are interned in the order they are first
  // asked for, so the numbering is the one a call per run would give.
  std::uint32_t Style(const rtf::CharFormat& format);
  // Inline: every paragraph converts four borders and a shading.
  titlefile::Rgb Color(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= document_.colors.size())
      return titlefile::kAutoColor;
    const rtf::Color& color = document_.colors[static_cast<std::size_t>(index)];
    if (color.automatic) return titlefile::kAutoColor;
    return color.red | (static_cast<titlefile::Rgb>(color.green) << 8) |
           (static_cast<titlefile::Rgb>(color.blue) << 16);
  }
  titlefile::BorderSpec Border(const rtf::Border& border) const {
    return {border.style, border.width, Color(border.color), border.space};
  }
  titlefile::ShadingSpec Shading(const rtf::Shading& shading) const {
    return {shading.percent, Color(shading.foreground), Color(shading.background)};
  }

  // Reused by RegionBuilder::Convert for each paragraph; meaningful only during one call.
  struct ParagraphScratch {
    std::vector<std::int32_t> hotspotOf;  // per inline: its hotspot's index, or kNoHotspot
    std::vector<char> isTarget;           // per inline: part of a hotspot's hidden target
    std::vector<rtf::InlineReference> windows;
  };
  ParagraphScratch& scratch() { return scratch_; }

 private:
  // Style numbers by character format: an open-addressing table at most half full, as it is
  // asked once per run. Formats are hashed and compared as their bytes.
  class FormatTable {
   public:
    std::uint32_t* Find(const rtf::CharFormat& format);
    void Add(const rtf::CharFormat& format, std::uint32_t style);

   private:
    struct Slot {
      rtf::CharFormat format;
      std::uint32_t style = kEmpty;
    };
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    std::size_t SlotOf(const rtf::CharFormat& format) const;

    std::vector<Slot> slots_ = std::vector<Slot>(16);
    std::size_t used_ = 0;
  };

  titlefile::CharStyle Resolve(const rtf::CharFormat& format) const;

  const rtf::Document& document_;
  StyleTable& styles_;
  FormatTable styleOfFormat_;
  ParagraphScratch scratch_;
};

class RegionBuilder {
 public:
  // `blocks`: how many blocks the region will get, so they are placed without moving.
  RegionBuilder(DocumentConverter& converter, SourceTopic& topic, std::size_t blocks = 0)
      : converter_(converter), topic_(topic) {
    region_.blocks.reserve(blocks);
  }

  void AddParagraph(const rtf::Paragraph& paragraph);
  void AddTable(const rtf::Table& table);
  titlefile::Region Take() { return std::move(region_); }

 private:
  // Fills `out`, a fresh paragraph already in its place, so the pieces are never moved.
  void Convert(const rtf::Paragraph& paragraph, titlefile::TopicParagraph& out);
  // Adds the paragraph's hotspots to the region and marks their labels and targets in scratch;
  // false when it has none.
  bool MarkHotspots(const rtf::Paragraph& paragraph, DocumentConverter::ParagraphScratch& scratch);

  DocumentConverter& converter_;
  SourceTopic& topic_;
  titlefile::Region region_;
};

}  // namespace compiler
