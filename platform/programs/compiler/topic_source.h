// Turns a title source document (docs/topic-source-rtf.md) into compiled topics: splits it at
// \page, reads the property footnotes, separates the non-scrolling region, and converts the RTF
// model into the title's region form with hotspots, embedded windows and title-wide styles.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/mediaview/format/topic_model.h"
#include "platform/rtf/document.h"

namespace compiler {

// The title-wide character-style table: equal styles share one index, numbered in the order they
// are first interned.
class StyleTable {
 public:
  std::uint32_t Intern(const titlefile::CharStyle& style);
  const std::vector<titlefile::CharStyle>& styles() const { return styles_; }

 private:
  // Style numbers by a hash of the style's fields; styles with equal hashes are compared.
  std::unordered_multimap<std::uint64_t, std::uint32_t> index_;
  std::vector<titlefile::CharStyle> styles_;
};

struct SourceNote {
  int number = 0;
  std::string message;
};

// A hotspot target that must name a topic of the title.
struct TargetReference {
  std::string context;
  std::string hotspotText;  // as the reader sees it, for the log
};

struct SourceTopic {
  std::vector<std::string> contexts;  // first: the topic's own; then aliases
  std::string title;
  std::string entry;
  std::string browse;  // GROUP or GROUP:SEQUENCE as written
  std::vector<std::string> searchGroups;
  std::vector<std::pair<std::uint32_t, std::string>> keywords;  // (index in the tag list, keyword)
  titlefile::Region nonScrolling;
  titlefile::Region scrolling;
  std::vector<TargetReference> targets;
  std::vector<SourceNote> notes;
};

// keywordTags: the declared keyword-index tags, in declaration order.
std::vector<SourceTopic> CompileTopics(const rtf::Document& document,
                                       const std::vector<std::string>& keywordTags,
                                       StyleTable& styles);

}  // namespace compiler
