/*
 * Flattens a region into one UTF-8 string by walking its blocks, paragraphs and pieces through an
 * output type that offers Append. Both passes run the same template, so the counted size is
 * exactly the number of bytes written.
 */
#include "topic_model.h"

namespace titlefile {
namespace {

// The region's text comes from one walk made twice: into a counter, so the text is reserved
// once, then into the text itself.
struct ByteCounter {
  std::size_t size = 0;
  void Append(std::string_view text) { size += text.size(); }
  void Append(char) { ++size; }
};

struct TextAppender {
  // A reference, so the caller's reserved string is filled and not a copy.
  std::string& text;
  void Append(std::string_view more) { text.append(more); }
  void Append(char c) { text.push_back(c); }
};

template <typename Out>
void AppendParagraphText(const TopicParagraph& paragraph, Out& out) {
  for (const Piece& piece : paragraph.pieces) {
    if (const auto* text = std::get_if<StyledText>(&piece)) {
      out.Append(text->text);
    } else if (std::holds_alternative<TabMark>(piece)) {
      out.Append('\t');
    } else if (std::holds_alternative<LineBreakMark>(piece)) {
      out.Append('\n');
    }
  }
}

template <typename Out>
void AppendRegionText(const Region& region, Out& out) {
  for (const TopicBlock& block : region.blocks) {
    if (const auto* paragraph = std::get_if<TopicParagraph>(&block)) {
      AppendParagraphText(*paragraph, out);
      out.Append('\n');
      continue;
    }
    for (const TopicRow& row : std::get<TopicTable>(block).rows) {
      for (const TopicCell& cell : row.cells) {
        // Paragraphs that share a cell are joined by a single space, so no paragraph break inside
        // a cell looks like a row end; a row with cells "a" and "b" gives "a\tb\t\n".
        for (std::size_t i = 0; i < cell.paragraphs.size(); ++i) {
          if (i > 0) out.Append(' ');
          AppendParagraphText(cell.paragraphs[i], out);
        }
        out.Append('\t');
      }
      out.Append('\n');
    }
  }
}

}  // namespace

std::string PlainText(const Region& region) {
  ByteCounter counter;
  AppendRegionText(region, counter);
  std::string text;
  text.reserve(counter.size);
  TextAppender appender{text};
  AppendRegionText(region, appender);
  return text;
}

}  // namespace titlefile
