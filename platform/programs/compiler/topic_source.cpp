#include "topic_source.h"

#include <optional>

#include "platform/rtf/rtf.h"
#include "problem_numbers.h"
#include "region_builder.h"

namespace compiler {
namespace {

std::string_view Trim(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    const std::size_t semicolon = text.find(';');
    const std::string_view item = Trim(text.substr(0, semicolon));
    if (!item.empty()) items.emplace_back(item);
    if (semicolon == std::string_view::npos) break;
    text.remove_prefix(semicolon + 1);
  }
  return items;
}

std::string FootnoteBody(const rtf::Footnote& footnote) {
  std::string text;
  for (const rtf::Paragraph& paragraph : footnote.paragraphs) {
    if (!text.empty()) text += ' ';
    text += rtf::PlainText(paragraph);
  }
  return text;
}

// Removes a leading "prefix + blank" (or the prefix alone when nothing follows).
std::string_view StripLead(std::string_view text, std::string_view prefix) {
  if (text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix &&
      (text.size() == prefix.size() || text[prefix.size()] == ' ' || text[prefix.size()] == '\t')) {
    text.remove_prefix(prefix.size());
  }
  return text;
}

class TopicAssembler {
 public:
  TopicAssembler(const rtf::Document& document, const std::vector<std::string>& tags)
      : document_(document), tags_(tags) {}

  // Reads the footnotes of a paragraph into the topic; true when the paragraph held one.
  bool TakeFootnotes(const rtf::Paragraph& paragraph, SourceTopic& topic) {
    bool any = false;
    for (const rtf::Inline& piece : paragraph.inlines) {
      const auto* ref = std::get_if<rtf::FootnoteRef>(&piece);
      if (!ref || ref->footnote < 0 ||
          static_cast<std::size_t>(ref->footnote) >= document_.footnotes.size()) {
        continue;
      }
      any = true;
      Footnote(document_.footnotes[static_cast<std::size_t>(ref->footnote)], topic);
    }
    return any;
  }

 private:
  void Single(std::string& property, std::string_view value, const char* what, SourceTopic& topic) {
    if (!property.empty()) {
      topic.notes.push_back({problem::kRepeatedProperty,
                             std::string("a second ") + what + " footnote; the first one counts"});
      return;
    }
    property = value;
  }

  void Footnote(const rtf::Footnote& footnote, SourceTopic& topic) {
    const std::string body = FootnoteBody(footnote);
    if (footnote.mark.empty()) {
      topic.notes.push_back({problem::kUnmarkedFootnote, "a footnote without a mark is ignored"});
      return;
    }
    const std::string_view value = Trim(StripLead(Trim(body), footnote.mark));
    if (value.empty()) return;
    if (footnote.mark == "#") {
      topic.contexts.emplace_back(value);
    } else if (footnote.mark == "$") {
      Single(topic.title, value, "title ($)", topic);
    } else if (footnote.mark == "!") {
      Single(topic.entry, value, "page-entry string (!)", topic);
    } else if (footnote.mark == "+") {
      Single(topic.browse, value, "browse sequence (+)", topic);
    } else if (footnote.mark == "^") {
      for (std::string& group : SplitList(value)) topic.searchGroups.push_back(std::move(group));
    } else {
      Keywords(footnote.mark, Trim(body), topic);
    }
  }

  void Keywords(const std::string& mark, std::string_view body, SourceTopic& topic) {
    // The index is a declared tag that starts with the mark: the longest one the text names,
    // else the first one.
    std::optional<std::size_t> chosen;
    std::size_t namedLength = 0;
    for (std::size_t i = 0; i < tags_.size(); ++i) {
      const std::string& tag = tags_[i];
      if (tag.compare(0, mark.size(), mark) != 0) continue;
      if (!chosen) chosen = i;
      if (StripLead(body, tag).size() != body.size() && tag.size() > namedLength) {
        chosen = i;
        namedLength = tag.size();
      }
    }
    if (!chosen) {
      topic.notes.push_back({problem::kUndeclaredKeywordIndex,
                             "keyword in an undeclared index (footnote mark " + mark + ")"});
      return;
    }
    const std::string_view keywords =
        namedLength > 0 ? StripLead(body, tags_[*chosen]) : StripLead(body, mark);
    for (std::string& keyword : SplitList(keywords)) {
      topic.keywords.emplace_back(static_cast<std::uint32_t>(*chosen), std::move(keyword));
    }
  }

  const rtf::Document& document_;
  const std::vector<std::string>& tags_;
};

bool HoldsOnlyBlanksAndFootnotes(const rtf::Paragraph& paragraph) {
  for (const rtf::Inline& piece : paragraph.inlines) {
    if (const auto* run = std::get_if<rtf::TextRun>(&piece)) {
      if (!run->format.hidden && !Trim(run->text).empty()) return false;
      continue;
    }
    if (std::holds_alternative<rtf::FootnoteRef>(piece) ||
        std::holds_alternative<rtf::Bookmark>(piece) ||
        std::holds_alternative<rtf::PageBreak>(piece)) {
      continue;
    }
    return false;
  }
  return true;
}

class Splitter {
 public:
  explicit Splitter(const rtf::Document& document) {
    topics_.emplace_back();
    for (const rtf::Block& block : document.blocks) {
      if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block)) {
        Paragraph(*paragraph);
      } else if (std::holds_alternative<rtf::Table>(block)) {
        topics_.back().push_back(block);
      }
    }
  }
  std::vector<std::vector<rtf::Block>>& topics() { return topics_; }

 private:
  void Paragraph(const rtf::Paragraph& paragraph) {
    bool hasBreak = false;
    for (const rtf::Inline& piece : paragraph.inlines) {
      if (std::holds_alternative<rtf::PageBreak>(piece)) hasBreak = true;
    }
    if (!hasBreak) {
      topics_.back().push_back(paragraph);
      return;
    }
    rtf::Paragraph part{paragraph.format, {}, paragraph.markFormat};
    for (const rtf::Inline& piece : paragraph.inlines) {
      if (!std::holds_alternative<rtf::PageBreak>(piece)) {
        part.inlines.push_back(piece);
        continue;
      }
      if (!part.inlines.empty()) topics_.back().push_back(part);
      part.inlines.clear();
      topics_.emplace_back();
    }
    if (!part.inlines.empty()) topics_.back().push_back(std::move(part));
  }

  std::vector<std::vector<rtf::Block>> topics_;
};

bool IsBlankParagraphOnly(const titlefile::Region& region) {
  for (const titlefile::TopicBlock& block : region.blocks) {
    const auto* paragraph = std::get_if<titlefile::TopicParagraph>(&block);
    if (!paragraph) return false;
    for (const titlefile::Piece& piece : paragraph->pieces) {
      const auto* text = std::get_if<titlefile::StyledText>(&piece);
      if (!text || !Trim(text->text).empty()) return false;
    }
  }
  return true;
}

}  // namespace

std::vector<SourceTopic> CompileTopics(const rtf::Document& document,
                                       const std::vector<std::string>& keywordTags,
                                       StyleTable& styles) {
  std::vector<SourceTopic> topics;
  Splitter splitter(document);
  TopicAssembler assembler(document, keywordTags);
  for (std::vector<rtf::Block>& blocks : splitter.topics()) {
    SourceTopic topic;
    RegionBuilder nonScrolling(document, styles, topic);
    RegionBuilder scrolling(document, styles, topic);
    bool inNonScrolling = true;
    for (const rtf::Block& block : blocks) {
      if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block)) {
        const bool hadFootnotes = assembler.TakeFootnotes(*paragraph, topic);
        if (hadFootnotes && HoldsOnlyBlanksAndFootnotes(*paragraph)) continue;
        if (!paragraph->format.keepWithNext) inNonScrolling = false;
        (inNonScrolling ? nonScrolling : scrolling).AddParagraph(*paragraph);
      } else if (const auto* table = std::get_if<rtf::Table>(&block)) {
        inNonScrolling = false;
        scrolling.AddTable(*table);
      }
    }
    topic.nonScrolling = nonScrolling.Take();
    topic.scrolling = scrolling.Take();
    // What follows the last \page is often one empty paragraph: not a topic.
    if (topic.contexts.empty() && topic.title.empty() && topic.entry.empty() &&
        topic.browse.empty() && topic.searchGroups.empty() && topic.keywords.empty() &&
        IsBlankParagraphOnly(topic.nonScrolling) && IsBlankParagraphOnly(topic.scrolling)) {
      continue;
    }
    topics.push_back(std::move(topic));
  }
  return topics;
}

}  // namespace compiler
