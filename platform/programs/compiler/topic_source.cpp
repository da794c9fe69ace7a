#include "topic_source.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <span>
#include <variant>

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

// The footnote that a FootnoteRef names; null for other inlines and for dangling references.
const rtf::Footnote* FootnoteOf(const rtf::Inline& piece, const rtf::Document& document) {
  const auto* ref = std::get_if<rtf::FootnoteRef>(&piece);
  if (!ref || ref->footnote < 0 ||
      static_cast<std::size_t>(ref->footnote) >= document.footnotes.size()) {
    return nullptr;
  }
  return &document.footnotes[static_cast<std::size_t>(ref->footnote)];
}

class TopicAssembler {
 public:
  TopicAssembler(const rtf::Document& document, const std::vector<std::string>& tags)
      : document_(document), tags_(tags) {}

  // Reads the footnotes of a paragraph into the topic.
  void TakeFootnotes(const rtf::Paragraph& paragraph, SourceTopic& topic) {
    for (const rtf::Inline& piece : paragraph.inlines) {
      if (const rtf::Footnote* footnote = FootnoteOf(piece, document_)) Footnote(*footnote, topic);
    }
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

// A paragraph that only carries property footnotes (and blanks) is no part of a region.
bool HoldsPropertiesOnly(const rtf::Paragraph& paragraph, const rtf::Document& document) {
  const auto& inlines = paragraph.inlines;
  const bool hasFootnote =
      std::any_of(inlines.begin(), inlines.end(),
                  [&](const rtf::Inline& piece) { return FootnoteOf(piece, document) != nullptr; });
  return hasFootnote && HoldsOnlyBlanksAndFootnotes(paragraph);
}

// A block of a topic: a paragraph or table of the document where it stands, or a part of a
// paragraph that a \page cuts.
using BlockRef = std::variant<const rtf::Paragraph*, const rtf::Table*>;

// The document's blocks cut into topics at \page. Only the parts of a paragraph that holds a
// \page are copies (owned here); everything else is referred to in the document.
class TopicSplit {
 public:
  explicit TopicSplit(const rtf::Document& document) {
    blocks_.reserve(document.blocks.size());
    starts_.push_back(0);
    for (const rtf::Block& block : document.blocks) {
      if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block)) {
        Paragraph(*paragraph);
      } else if (const auto* table = std::get_if<rtf::Table>(&block)) {
        blocks_.emplace_back(table);
      }
    }
    starts_.push_back(blocks_.size());
  }

  std::size_t topicCount() const { return starts_.size() - 1; }
  std::span<const BlockRef> Topic(std::size_t i) const {
    return std::span<const BlockRef>(blocks_).subspan(starts_[i], starts_[i + 1] - starts_[i]);
  }

 private:
  // A lambda rather than a function, so the searches below inline it.
  static constexpr auto IsPageBreak = [](const rtf::Inline& piece) {
    return std::holds_alternative<rtf::PageBreak>(piece);
  };

  void Paragraph(const rtf::Paragraph& paragraph) {
    const auto& inlines = paragraph.inlines;
    if (std::none_of(inlines.begin(), inlines.end(), IsPageBreak)) {
      blocks_.emplace_back(&paragraph);
      return;
    }
    for (auto from = inlines.begin();;) {
      const auto to = std::find_if(from, inlines.end(), IsPageBreak);
      if (from != to) {
        parts_.push_back(rtf::Paragraph{paragraph.format, {from, to}, paragraph.markFormat});
        blocks_.emplace_back(&parts_.back());
      }
      if (to == inlines.end()) break;
      starts_.push_back(blocks_.size());  // the \page begins the next topic
      from = to + 1;
    }
  }

  std::deque<rtf::Paragraph> parts_;  // a deque: the blocks point into it as it grows
  std::vector<BlockRef> blocks_;
  std::vector<std::size_t> starts_;  // where each topic's blocks begin, and the end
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

enum class Place : std::uint8_t { Dropped, NonScrolling, Scrolling };

// Where each block of a topic goes: the leading \keepn paragraphs make the non-scrolling region,
// the rest scrolls, and paragraphs of property footnotes only are dropped.
void Places(std::span<const BlockRef> blocks, const rtf::Document& document,
            std::vector<Place>& places) {
  places.clear();
  bool nonScrolling = true;
  for (const BlockRef& block : blocks) {
    const auto* paragraph = std::get_if<const rtf::Paragraph*>(&block);
    if (paragraph && HoldsPropertiesOnly(**paragraph, document)) {
      places.push_back(Place::Dropped);
      continue;
    }
    if (!paragraph || !(*paragraph)->format.keepWithNext) nonScrolling = false;
    places.push_back(nonScrolling ? Place::NonScrolling : Place::Scrolling);
  }
}

}  // namespace

std::vector<SourceTopic> CompileTopics(const rtf::Document& document,
                                       const std::vector<std::string>& keywordTags,
                                       StyleTable& styles) {
  const TopicSplit split(document);
  TopicAssembler assembler(document, keywordTags);
  DocumentConverter converter(document, styles);
  std::vector<SourceTopic> topics;
  topics.reserve(split.topicCount());
  std::vector<Place> places;
  for (std::size_t t = 0; t < split.topicCount(); ++t) {
    const std::span<const BlockRef> blocks = split.Topic(t);
    Places(blocks, document, places);
    SourceTopic topic;
    RegionBuilder nonScrolling(
        converter, topic,
        static_cast<std::size_t>(std::count(places.begin(), places.end(), Place::NonScrolling)));
    RegionBuilder scrolling(
        converter, topic,
        static_cast<std::size_t>(std::count(places.begin(), places.end(), Place::Scrolling)));
    // Footnotes are read and blocks converted in block order, as notes and styles come from both.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (const auto* paragraph = std::get_if<const rtf::Paragraph*>(&blocks[i])) {
        assembler.TakeFootnotes(**paragraph, topic);
        if (places[i] == Place::Dropped) continue;
        (places[i] == Place::NonScrolling ? nonScrolling : scrolling).AddParagraph(**paragraph);
      } else {
        scrolling.AddTable(*std::get<const rtf::Table*>(blocks[i]));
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
