#include "region_builder.h"

#include "platform/mediaview/format/context_hash.h"
#include "platform/rtf/rtf.h"
#include "problem_numbers.h"

namespace compiler {
namespace {

using titlefile::kNoHotspot;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The hidden text of a hotspot as written, for the forms the players read themselves.
std::string HiddenText(const rtf::Paragraph& paragraph, const rtf::Hotspot& hotspot) {
  std::string text;
  for (std::size_t i = hotspot.labelEnd; i < hotspot.end && i < paragraph.inlines.size(); ++i) {
    if (const auto* run = std::get_if<rtf::TextRun>(&paragraph.inlines[i])) text += run->text;
  }
  return std::string(Trim(text));
}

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
  pieces.push_back(titlefile::StyledText{std::string(text), style, hotspot});
}

}  // namespace

std::uint32_t StyleTable::Intern(const titlefile::CharStyle& style) {
  std::string key = style.fontName;
  key += '\0';
  const std::int32_t numbers[] = {static_cast<std::int32_t>(style.family),
                                  style.charset,
                                  style.size,
                                  static_cast<std::int32_t>(style.color),
                                  static_cast<std::int32_t>(style.background),
                                  style.raise,
                                  static_cast<std::int32_t>(style.underline),
                                  static_cast<std::int32_t>(style.strike),
                                  static_cast<std::int32_t>(style.vertical),
                                  style.bold,
                                  style.italic,
                                  style.allCaps,
                                  style.smallCaps};
  key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  const auto [it, inserted] =
      index_.emplace(std::move(key), static_cast<std::uint32_t>(styles_.size()));
  if (inserted) styles_.push_back(style);
  return it->second;
}

titlefile::Rgb RegionBuilder::Color(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= document_.colors.size())
    return titlefile::kAutoColor;
  const rtf::Color& color = document_.colors[static_cast<std::size_t>(index)];
  if (color.automatic) return titlefile::kAutoColor;
  return color.red | (static_cast<titlefile::Rgb>(color.green) << 8) |
         (static_cast<titlefile::Rgb>(color.blue) << 16);
}

titlefile::BorderSpec RegionBuilder::Border(const rtf::Border& border) const {
  return {border.style, border.width, Color(border.color), border.space};
}

titlefile::ShadingSpec RegionBuilder::Shading(const rtf::Shading& shading) const {
  return {shading.percent, Color(shading.foreground), Color(shading.background)};
}

std::uint32_t RegionBuilder::Style(const rtf::CharFormat& format) {
  titlefile::CharStyle style;
  std::int32_t font = format.font >= 0 ? format.font : document_.defaultFont;
  if (font >= 0 && static_cast<std::size_t>(font) < document_.fonts.size()) {
    const rtf::Font& f = document_.fonts[static_cast<std::size_t>(font)];
    style.fontName = f.name;
    style.family = f.family;
    style.charset = f.charset;
  }
  style.size = format.size;
  style.color = Color(format.color);
  style.background = Color(format.background);
  style.raise = format.raise;
  style.underline = format.underline;
  style.strike = format.strike;
  style.vertical = format.vertical;
  style.bold = format.bold;
  style.italic = format.italic;
  style.allCaps = format.allCaps;
  style.smallCaps = format.smallCaps;
  return styles_.Intern(style);
}

titlefile::TopicParagraph RegionBuilder::Convert(const rtf::Paragraph& paragraph) {
  titlefile::TopicParagraph out;
  const rtf::ParagraphFormat& f = paragraph.format;
  out.layout = {f.alignment,           f.leftIndent,          f.rightIndent,
                f.firstLineIndent,     f.spaceBefore,         f.spaceAfter,
                f.lineSpacing,         f.lineSpacingMultiple, f.tabs,
                Border(f.borderTop),   Border(f.borderLeft),  Border(f.borderBottom),
                Border(f.borderRight), Shading(f.shading)};
  out.markStyle = Style(paragraph.markFormat);

  // Which inline belongs to which hotspot, and which inlines are hotspot targets.
  const std::size_t count = paragraph.inlines.size();
  std::vector<std::int32_t> hotspotOf(count, kNoHotspot);
  std::vector<bool> target(count, false);
  for (const rtf::Hotspot& found : rtf::FindHotspots(paragraph, document_)) {
    if (found.kind == rtf::HotspotKind::Link) continue;  // web links have no place in a title
    titlefile::Hotspot hotspot;
    if (found.kind == rtf::HotspotKind::Command) {
      hotspot.kind = titlefile::HotspotKind::Command;
      hotspot.target = found.target;
    } else if (!found.file.empty()) {
      hotspot.kind = titlefile::HotspotKind::Command;
      hotspot.target = HiddenText(paragraph, found);
    } else if (!found.window.empty()) {
      hotspot.kind = titlefile::HotspotKind::Command;
      hotspot.target = found.target + ">" + found.window;
      topic_.targets.push_back({found.target, hotspot.target});
    } else {
      hotspot.kind = found.kind == rtf::HotspotKind::Popup ? titlefile::HotspotKind::Popup
                                                           : titlefile::HotspotKind::Jump;
      hotspot.target = found.target;
      hotspot.hash = titlefile::ContextHash(found.target);
      topic_.targets.push_back({found.target, found.target});
    }
    const auto index = static_cast<std::int32_t>(region_.hotspots.size());
    region_.hotspots.push_back(std::move(hotspot));
    for (std::size_t i = found.labelBegin; i < found.labelEnd && i < count; ++i)
      hotspotOf[i] = index;
    for (std::size_t i = found.labelEnd; i < found.end && i < count; ++i) target[i] = true;
  }

  // Embedded-window references by the run that holds them, in order.
  std::vector<rtf::InlineReference> windows;
  for (const rtf::InlineReference& reference : rtf::FindInlineReferences(paragraph)) {
    if (reference.kind == rtf::ReferenceKind::EmbeddedWindow) windows.push_back(reference);
  }
  std::size_t nextWindow = 0;

  for (std::size_t i = 0; i < count; ++i) {
    if (target[i]) continue;
    const rtf::Inline& piece = paragraph.inlines[i];
    if (const auto* run = std::get_if<rtf::TextRun>(&piece)) {
      if (run->format.hidden) continue;
      const std::uint32_t style = Style(run->format);
      std::size_t done = 0;
      for (; nextWindow < windows.size() && windows[nextWindow].inlineIndex == i; ++nextWindow) {
        const rtf::InlineReference& reference = windows[nextWindow];
        const auto window = ParseWindow(reference);
        if (!window) {
          topic_.notes.push_back(
              {problem::kBadEmbeddedWindow, "embedded window {" + reference.argument +
                                                "} needs Module, Class, Data; kept as text"});
          continue;
        }
        AppendText(out.pieces, std::string_view(run->text).substr(done, reference.offset - done),
                   style, hotspotOf[i]);
        out.pieces.push_back(*window);
        done = reference.offset + reference.length;
      }
      AppendText(out.pieces, std::string_view(run->text).substr(std::min(done, run->text.size())),
                 style, hotspotOf[i]);
    } else if (std::holds_alternative<rtf::Tab>(piece)) {
      out.pieces.push_back(titlefile::TabMark{});
    } else if (std::holds_alternative<rtf::LineBreak>(piece)) {
      out.pieces.push_back(titlefile::LineBreakMark{});
    } else if (const auto* picture = std::get_if<rtf::Picture>(&piece)) {
      titlefile::PictureData data;
      data.type = picture->type;
      const rtf::PictureSize size = rtf::DisplaySize(*picture);
      data.width = size.width;
      data.height = size.height;
      data.data =
          picture->type == rtf::PictureType::Dib ? rtf::BmpFileFromDib(*picture) : picture->data;
      if (data.data.empty()) data.data = picture->data;
      data.hotspot = hotspotOf[i];
      out.pieces.push_back(std::move(data));
    }
  }
  return out;
}

void RegionBuilder::AddParagraph(const rtf::Paragraph& paragraph) {
  region_.blocks.emplace_back(Convert(paragraph));
}

void RegionBuilder::AddTable(const rtf::Table& table) {
  titlefile::TopicTable out;
  for (const rtf::TableRow& row : table.rows) {
    titlefile::TopicRow& outRow = out.rows.emplace_back();
    outRow.leftEdge = row.format.leftEdge;
    outRow.gapHalf = row.format.gapHalf;
    outRow.height = row.format.height;
    outRow.alignment = row.format.alignment;
    for (const rtf::TableCell& cell : row.cells) {
      titlefile::TopicCell& outCell = outRow.cells.emplace_back();
      const rtf::CellFormat& f = cell.format;
      outCell.rightEdge = f.rightEdge;
      outCell.borderTop = Border(f.borderTop);
      outCell.borderLeft = Border(f.borderLeft);
      outCell.borderBottom = Border(f.borderBottom);
      outCell.borderRight = Border(f.borderRight);
      outCell.shading = Shading(f.shading);
      outCell.verticalAlignment = f.verticalAlignment;
      outCell.verticalMerge = f.verticalMerge;
      outCell.horizontalMerge = f.horizontalMerge;
      for (const rtf::Paragraph& paragraph : cell.paragraphs) {
        outCell.paragraphs.push_back(Convert(paragraph));
      }
    }
  }
  region_.blocks.emplace_back(std::move(out));
}

}  // namespace compiler
