#include "topic_model.h"

namespace titlefile {
namespace {

void AppendParagraphText(const TopicParagraph& paragraph, std::string& out) {
  for (const Piece& piece : paragraph.pieces) {
    if (const auto* text = std::get_if<StyledText>(&piece)) {
      out += text->text;
    } else if (std::holds_alternative<TabMark>(piece)) {
      out += '\t';
    } else if (std::holds_alternative<LineBreakMark>(piece)) {
      out += '\n';
    }
  }
}

}  // namespace

std::string PlainText(const Region& region) {
  std::string out;
  for (const TopicBlock& block : region.blocks) {
    if (const auto* paragraph = std::get_if<TopicParagraph>(&block)) {
      AppendParagraphText(*paragraph, out);
      out += '\n';
      continue;
    }
    for (const TopicRow& row : std::get<TopicTable>(block).rows) {
      for (const TopicCell& cell : row.cells) {
        for (std::size_t i = 0; i < cell.paragraphs.size(); ++i) {
          if (i > 0) out += ' ';
          AppendParagraphText(cell.paragraphs[i], out);
        }
        out += '\t';
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace titlefile
