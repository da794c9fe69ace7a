/*
 * Turns a range of a topic's text into plain text, HTML or RTF for copying. Each of the three
 * entry points first has SliceRange cut the range into one slice per paragraph unit it reaches,
 * then writes the slices in order with its own marks for paragraph, cell and row ends. Units in a
 * table name their row's block and their cell; the HTML and RTF writers gather consecutive rows
 * into one table by remembering the block last seen. The slices point into the source, so it must
 * outlive them.
 */
#include "copy_formats.h"

#include <QString>
#include <algorithm>
#include <map>
#include <optional>

#include "platform/mediaview/format/char_properties.h"
#include "platform/rtf/rtf.h"

namespace topiclayout {
namespace {

// One piece of a unit cut to the copied range.
struct Slice {
  const titlefile::Piece* piece = nullptr;
  std::string text;  // for text pieces: the part inside the range
};

// Everything copied from one unit, and what ends it when the range runs past its end.
struct UnitSlice {
  const TextUnit* unit = nullptr;
  std::vector<Slice> slices;
  // Set when the range also covers the position just after the unit's last character, which stands
  // for the paragraph, cell or row end. A unit with start 10 and length 5 has it for end 16 but
  // not for end 15.
  bool throughEnd = false;
};

// Offsets are those of source.index, counted here in UTF-16 units for text and as 1 for each other
// piece. Both ends are clamped to the index, and an empty or reversed range gives no slices.
std::vector<UnitSlice> SliceRange(const CopySource& source, int start, int end) {
  std::vector<UnitSlice> result;
  start = std::clamp(start, 0, source.index.length());
  end = std::clamp(end, 0, source.index.length());
  if (start >= end) return result;
  for (int u = source.index.UnitOfOffset(start);
       u >= 0 && u < static_cast<int>(source.index.units().size()); ++u) {
    const TextUnit& unit = source.index.units()[u];
    if (unit.start >= end) break;
    UnitSlice slice{&unit, {}, end > unit.start + unit.length};
    int position = unit.start;
    for (const auto& piece : unit.paragraph->pieces) {
      const auto* text = std::get_if<titlefile::StyledText>(&piece);
      // The stored text is UTF-8 but offsets count QString units, so the cut is made on the wide
      // form and converted back. With a text at position 10 and a range from 12 to 15, mid(2, 3)
      // is taken.
      const QString wide = text ? QString::fromStdString(text->text) : QString();
      const int length = text ? static_cast<int>(wide.size()) : 1;
      const int from = std::max(start, position);
      const int to = std::min(end, position + length);
      if (from < to) {
        slice.slices.push_back(
            {&piece, text ? wide.mid(from - position, to - from).toStdString() : std::string()});
      }
      position += length;
    }
    // An empty paragraph has no slices yet still counts when its end is inside the range, or blank
    // lines would vanish from the copy. The same holds when the range starts at the unit's end.
    if (!slice.slices.empty() || slice.throughEnd) result.push_back(std::move(slice));
  }
  return result;
}

// Needs a unit inside a table: for others cell is negative and would index outside the row, so
// callers test unit.cell first.
bool IsLastInCell(const CopySource& source, const TextUnit& unit) {
  const auto& block = source.index.blocks()[unit.block];
  const auto& cell = block.row->cells[unit.cell];
  return unit.indexInCell + 1 == static_cast<int>(cell.paragraphs.size());
}

bool IsLastCell(const CopySource& source, const TextUnit& unit) {
  const auto& block = source.index.blocks()[unit.block];
  return unit.cell + 1 == static_cast<int>(block.row->cells.size());
}

const titlefile::CharStyle& StyleOf(const CopySource& source, std::uint32_t index) {
  static const titlefile::CharStyle kPlain;
  return index < source.styles.size() ? source.styles[index] : kPlain;
}

// Serves both element text and double-quoted attribute values, hence the quote mark. Bytes of
// multi-byte UTF-8 characters are all 0x80 or above, so they match no case and pass through whole.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string HtmlColor(titlefile::Rgb rgb) {
  // Seven characters and the terminator. Red is the low byte of an Rgb but comes first in CSS, so
  // 0x000000FF gives #ff0000.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", rgb & 0xFF, (rgb >> 8) & 0xFF,
                (rgb >> 16) & 0xFF);
  return buffer;
}

std::string HtmlSpanStyle(const titlefile::CharStyle& style) {
  std::string css;
  if (!style.fontName.empty()) css += "font-family:'" + HtmlEscape(style.fontName) + "';";
  // Sizes are half-points: 21 gives 10.5pt and 24 gives 12pt.
  css += "font-size:" + std::to_string(style.size / 2) + (style.size % 2 ? ".5pt;" : "pt;");
  if (style.bold) css += "font-weight:bold;";
  if (style.italic) css += "font-style:italic;";
  // CSS keeps just the last text-decoration given, so underline and strike are gathered into one
  // value; substr(1) drops the leading blank.
  std::string decoration;
  if (style.underline != rtf::Underline::None) decoration += " underline";
  if (style.strike != rtf::Strike::None) decoration += " line-through";
  if (!decoration.empty()) css += "text-decoration:" + decoration.substr(1) + ";";
  if (style.color != titlefile::kAutoColor) css += "color:" + HtmlColor(style.color) + ";";
  if (style.background != titlefile::kAutoColor) {
    css += "background-color:" + HtmlColor(style.background) + ";";
  }
  if (style.vertical == rtf::VerticalPosition::Superscript) css += "vertical-align:super;";
  if (style.vertical == rtf::VerticalPosition::Subscript) css += "vertical-align:sub;";
  return css;
}

std::string HtmlParagraphStyle(const titlefile::ParagraphLayout& layout) {
  // The margin shorthand must come first: it would reset any single margin set before it.
  std::string css = layout.rightToLeft ? "margin:0;direction:rtl;" : "margin:0;";
  switch (layout.alignment) {
    case rtf::Alignment::Center:
      css += "text-align:center;";
      break;
    case rtf::Alignment::Right:  // the end a line runs to, as the layout reads it
      css += "text-align:end;";
      break;
    case rtf::Alignment::Justify:
      css += "text-align:justify;";
      break;
    case rtf::Alignment::Distributed:
      css += "text-align:justify;text-align-last:justify;";
      break;
    default:
      break;
  }
  // A point is 20 twips; the division drops the fraction, so 360 gives 18pt and 250 gives 12pt.
  auto points = [](std::int32_t twips) { return std::to_string(twips / 20) + "pt"; };
  if (layout.leftIndent) css += "margin-left:" + points(layout.leftIndent) + ";";
  if (layout.rightIndent) css += "margin-right:" + points(layout.rightIndent) + ";";
  if (layout.firstLineIndent) css += "text-indent:" + points(layout.firstLineIndent) + ";";
  if (layout.spaceBefore) css += "margin-top:" + points(layout.spaceBefore) + ";";
  if (layout.spaceAfter) css += "margin-bottom:" + points(layout.spaceAfter) + ";";
  return css;
}

std::string HtmlParagraphBody(const CopySource& source, const UnitSlice& slice) {
  std::string html;
  for (const Slice& s : slice.slices) {
    if (const auto* text = std::get_if<titlefile::StyledText>(s.piece)) {
      std::string escaped = HtmlEscape(s.text);
      // kNoHotspot is negative and fails the first test, which must come before the cast to an
      // unsigned type. Command hotspots stay ordinary text, since their target is a command and
      // not a context string to link to.
      if (text->hotspot >= 0 &&
          static_cast<std::size_t>(text->hotspot) < source.region.hotspots.size()) {
        const auto& hotspot = source.region.hotspots[text->hotspot];
        if (hotspot.kind != titlefile::HotspotKind::Command) {
          escaped = "<a href=\"#" + HtmlEscape(hotspot.target) + "\">" + escaped + "</a>";
        }
      }
      html += "<span style=\"" + HtmlSpanStyle(StyleOf(source, text->style)) + "\">" + escaped +
              "</span>";
    } else if (std::holds_alternative<titlefile::TabMark>(*s.piece)) {
      html += "&#9;";
    } else if (std::holds_alternative<titlefile::LineBreakMark>(*s.piece)) {
      html += "<br>";
    }
  }
  return html;
}

// ---- RTF

struct RtfBuilder {
  rtf::Document document;
  std::map<std::string, int> fonts;
  std::map<titlefile::Rgb, int> colors;

  RtfBuilder() {
    document.colors.push_back(rtf::Color{0, 0, 0, true});  // the automatic colour
    document.fonts.push_back(rtf::Font{"Arial", rtf::FontFamily::Swiss, 0, 0});
    fonts["Arial"] = 0;
    document.defaultFont = 0;
  }

  int Font(const titlefile::CharStyle& style) {
    // A style with no font name shares entry 0 with "Arial". For a new name the table's size
    // before the push is its index, and the first style to use it sets the family and charset.
    const std::string name = style.fontName.empty() ? "Arial" : style.fontName;
    auto [it, added] = fonts.emplace(name, static_cast<int>(document.fonts.size()));
    if (added) document.fonts.push_back(rtf::Font{name, style.family, style.charset, 0});
    return it->second;
  }

  int Color(titlefile::Rgb rgb) {
    if (rgb == titlefile::kAutoColor) return -1;
    auto [it, added] = colors.emplace(rgb, static_cast<int>(document.colors.size()));
    if (added) {
      document.colors.push_back(rtf::Color{static_cast<std::uint8_t>(rgb & 0xFF),
                                           static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
                                           static_cast<std::uint8_t>((rgb >> 16) & 0xFF), false});
    }
    return it->second;
  }

  rtf::CharFormat Format(const titlefile::CharStyle& style) {
    rtf::CharFormat format;
    titlefile::CopyCharProperties(style, format);
    format.font = Font(style);
    format.color = Color(style.color);
    format.background = Color(style.background);
    return format;
  }

  // Also registers the fonts and colours it meets, the paragraph mark's among them, so it has to
  // run for every unit before the document is written.
  rtf::Paragraph Paragraph(const CopySource& source, const UnitSlice& slice) {
    rtf::Paragraph paragraph;
    const titlefile::ParagraphLayout& layout = slice.unit->paragraph->layout;
    paragraph.format.alignment = layout.alignment;
    paragraph.format.leftIndent = layout.leftIndent;
    paragraph.format.rightIndent = layout.rightIndent;
    paragraph.format.firstLineIndent = layout.firstLineIndent;
    paragraph.format.spaceBefore = layout.spaceBefore;
    paragraph.format.spaceAfter = layout.spaceAfter;
    paragraph.format.lineSpacing = layout.lineSpacing;
    paragraph.format.lineSpacingMultiple = layout.lineSpacingMultiple;
    paragraph.format.tabs = layout.tabs;
    paragraph.format.rightToLeft = layout.rightToLeft;
    paragraph.markFormat = Format(StyleOf(source, slice.unit->paragraph->markStyle));
    for (const Slice& s : slice.slices) {
      if (const auto* text = std::get_if<titlefile::StyledText>(s.piece)) {
        if (s.text.empty()) continue;
        rtf::CharFormat format = Format(StyleOf(source, text->style));
        // Neighbouring texts whose formats come out equal are joined into one run, for example two
        // that differ only in their hotspot, which is not carried into RTF. After a tab, break or
        // picture get_if gives null and a new run starts.
        auto* last = paragraph.inlines.empty()
                         ? nullptr
                         : std::get_if<rtf::TextRun>(&paragraph.inlines.back());
        if (last && last->format == format) {
          last->text += s.text;
        } else {
          paragraph.inlines.push_back(rtf::TextRun{s.text, format});
        }
      } else if (std::holds_alternative<titlefile::TabMark>(*s.piece)) {
        paragraph.inlines.emplace_back(std::in_place_type<rtf::Tab>);
      } else if (std::holds_alternative<titlefile::LineBreakMark>(*s.piece)) {
        paragraph.inlines.emplace_back(std::in_place_type<rtf::LineBreak>);
      } else if (const auto* picture = std::get_if<titlefile::PictureData>(s.piece)) {
        if (auto copied = Picture(*picture)) {
          paragraph.inlines.emplace_back(std::in_place_type<rtf::Boxed<rtf::Picture>>,
                                         std::move(*copied));
        }
      }
    }
    return paragraph;
  }

  // PNG and JPEG pictures travel as they are; other kinds are left out.
  static std::optional<rtf::Picture> Picture(const titlefile::PictureData& data) {
    // The kind is judged by the leading bytes, not by data.type. The size tests come first so that
    // a short or empty picture is never indexed past its end.
    const auto& bytes = data.data;
    rtf::Picture picture;
    if (bytes.size() > 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' &&
        bytes[3] == 'G') {
      picture.type = rtf::PictureType::Png;
    } else if (bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
      picture.type = rtf::PictureType::Jpeg;
    } else {
      return std::nullopt;
    }
    picture.data = bytes;
    picture.goalWidth = data.width;
    picture.goalHeight = data.height;
    return picture;
  }
};

}  // namespace

std::string CopyPlainText(const CopySource& source, int start, int end) {
  std::string text;
  for (const UnitSlice& slice : SliceRange(source, start, end)) {
    for (const Slice& s : slice.slices) {
      if (std::holds_alternative<titlefile::StyledText>(*s.piece)) {
        text += s.text;
      } else if (std::holds_alternative<titlefile::TabMark>(*s.piece)) {
        text += '\t';
      } else if (std::holds_alternative<titlefile::LineBreakMark>(*s.piece)) {
        text += '\n';
      }
    }
    if (!slice.throughEnd) continue;
    // The cell test must come first, as IsLastInCell reads the row. A paragraph with another after
    // it in its cell ends with a newline, a cell's last paragraph with a tab, and that of the
    // row's last cell with a newline: cells "a" and "b" give "a\tb\n".
    if (slice.unit->cell < 0 || !IsLastInCell(source, *slice.unit)) {
      text += '\n';
    } else {
      text += IsLastCell(source, *slice.unit) ? '\n' : '\t';
    }
  }
  return text;
}

std::string CopyHtml(const CopySource& source, int start, int end) {
  std::string html = "<html><head><meta charset=\"utf-8\"></head><body>\n";
  int openRow = -1;
  int openCell = -1;
  auto closeTable = [&] {
    if (openRow < 0) return;
    html += "</td></tr></table>\n";
    openRow = openCell = -1;
  };
  for (const UnitSlice& slice : SliceRange(source, start, end)) {
    const TextUnit& unit = *slice.unit;
    const std::string paragraph = "<p style=\"" + HtmlParagraphStyle(unit.paragraph->layout) +
                                  "\">" + HtmlParagraphBody(source, slice) + "</p>";
    if (unit.cell < 0) {
      closeTable();
      html += paragraph + "\n";
      continue;
    }
    // A cell opens when its first copied paragraph arrives and closes only when another cell, row
    // or outside paragraph follows or the range ends, so several paragraphs share one td. A range
    // that starts in a row's second cell gives a row that begins with that cell.
    if (openRow != unit.block) {
      if (openRow < 0) {
        html += "<table border=\"1\" cellspacing=\"0\">";
      } else {
        html += "</td></tr>";
      }
      html += "<tr><td>";
      openRow = unit.block;
      openCell = unit.cell;
    } else if (openCell != unit.cell) {
      html += "</td><td>";
      openCell = unit.cell;
    }
    html += paragraph;
  }
  closeTable();
  html += "</body></html>\n";
  return html;
}

std::string CopyRtf(const CopySource& source, int start, int end) {
  RtfBuilder builder;
  auto& blocks = builder.document.blocks;
  // The block of the table row filled last; -1 after an outside paragraph, so that the next row
  // starts a new table.
  int lastRowBlock = -1;
  for (const UnitSlice& slice : SliceRange(source, start, end)) {
    const TextUnit& unit = *slice.unit;
    rtf::Paragraph paragraph = builder.Paragraph(source, slice);
    if (unit.cell < 0) {
      blocks.emplace_back(std::move(paragraph));
      lastRowBlock = -1;
      continue;
    }
    // The first test also guards blocks.back(), since blocks may still be empty then.
    if (lastRowBlock < 0 || !std::holds_alternative<rtf::Table>(blocks.back())) {
      blocks.emplace_back(rtf::Table{});
    }
    auto& table = std::get<rtf::Table>(blocks.back());
    const titlefile::TopicRow& sourceRow = *source.index.blocks()[unit.block].row;
    if (lastRowBlock != unit.block) {
      rtf::TableRow row;
      row.format.leftEdge = sourceRow.leftEdge;
      row.format.gapHalf = sourceRow.gapHalf;
      row.format.height = sourceRow.height;
      row.format.alignment = sourceRow.alignment;
      // The row gets all its cells at once, with their edges, even those the range leaves out:
      // columns keep their places and unit.cell can index the new row directly.
      for (const titlefile::TopicCell& cell : sourceRow.cells) {
        rtf::TableCell copied;
        copied.format.rightEdge = cell.rightEdge;
        copied.format.verticalAlignment = cell.verticalAlignment;
        row.cells.push_back(std::move(copied));
      }
      table.rows.push_back(std::move(row));
      lastRowBlock = unit.block;
    }
    table.rows.back().cells[unit.cell].paragraphs.push_back(std::move(paragraph));
  }
  // Every cell holds at least one paragraph.
  for (auto& block : blocks) {
    if (auto* table = std::get_if<rtf::Table>(&block)) {
      for (auto& row : table->rows) {
        for (auto& cell : row.cells) {
          if (cell.paragraphs.empty()) cell.paragraphs.emplace_back();
        }
      }
    }
  }
  return rtf::Write(builder.document);
}

}  // namespace topiclayout
