// Reads a compiled title file for the runtime and for tools. Open refuses a file of another type
// or version (error 2007) and checks the schema; every later read decodes and validates what it
// returns, so a damaged file yields an error (2013) instead of a crash. Reads are single-
// threaded, like the runtime that makes them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "postings.h"
#include "title_status.h"
#include "title_writer.h"
#include "topic_model.h"

namespace titlefile {

// Numbered as the runtime numbers regions.
enum class RegionKind : std::uint8_t { NonScrolling = 0, Scrolling = 1 };

struct TopicSummary {
  std::uint32_t number = 0;
  std::string context;  // empty when the topic has none
  std::uint32_t hash = 0;
  std::string title;
  std::string entry;   // page-entry string
  std::string source;  // the source file it was compiled from
  std::string browseGroup;
  std::string browseSequence;
  std::optional<std::uint32_t> browsePrev;
  std::optional<std::uint32_t> browseNext;
  bool hasNonScrolling = false;
  bool hasScrolling = false;
};

struct GroupEntry {
  std::string id;  // browse groups keep their leading "_"
  std::string name;
  bool isBrowseGroup() const { return !id.empty() && id[0] == '_'; }
};

struct KeywordIndexEntry {
  std::string tag;
  std::uint8_t character = 0;  // the tag's first character: the word wheel is "|" + character
  std::string name;
};

struct WordWheel {
  std::uint32_t index = 0;   // position in KeywordIndexes()
  std::uint32_t length = 0;  // number of keywords
};

struct FullTextInfo {
  std::vector<FullTextType> types;
  std::vector<std::string> stopWords;  // folded, sorted
  bool stemming = false;
  bool positions = false;  // phrases and NEAR need them
};

struct TermCount {
  std::string term;
  std::uint32_t topicCount = 0;
};

class TitleReader {
 public:
  static Outcome<std::unique_ptr<TitleReader>> Open(const std::string& path);
  ~TitleReader();
  TitleReader(const TitleReader&) = delete;
  TitleReader& operator=(const TitleReader&) = delete;

  // Title information.
  const std::string& Name() const;   // item 1
  std::uint32_t TopicCount() const;  // item 11
  std::uint32_t ContentsTopic() const;
  const std::vector<GroupEntry>& Groups() const;
  // Item 13: `id.GRP "Display Name" ` with one trailing blank, or nullopt past the end.
  std::optional<std::string> GroupInfoEntry(std::size_t n) const;
  const std::vector<KeywordIndexEntry>& KeywordIndexes() const;  // item 14
  const std::vector<CharStyle>& CharStyles() const;
  const FullTextInfo& FullText() const;
  std::optional<std::string> Info(const std::string& key) const;
  std::optional<std::string> DllMap(const std::string& name) const;

  // Topics.
  Outcome<TopicSummary> Topic(std::uint32_t number) const;
  Outcome<std::string> TopicTitle(std::uint32_t number) const;  // item 102
  std::optional<std::uint32_t> TopicByHash(std::uint32_t hash) const;
  std::optional<std::uint32_t> TopicByContext(std::string_view context) const;
  Outcome<Region> LoadRegion(std::uint32_t number, RegionKind region) const;
  Outcome<std::string> RegionText(std::uint32_t number, RegionKind region) const;
  Outcome<std::vector<std::pair<std::uint32_t, std::string>>> TopicKeywords(
      std::uint32_t number) const;

  // Search groups (and browse groups) as topic lists, ascending.
  Outcome<std::vector<std::uint32_t>> GroupTopics(std::string_view groupId) const;

  // Keyword indexes: word wheels sorted without regard to case, and their addresses.
  std::optional<WordWheel> OpenWordWheel(std::string_view name) const;  // "|K"
  Outcome<std::string> WordWheelKeyword(const WordWheel& wheel, std::uint32_t position) const;
  // The first keyword at or after the prefix (case ignored); the last one when the prefix sorts
  // after all; -1 for an empty word wheel.
  std::int32_t WordWheelPrefix(const WordWheel& wheel, std::string_view prefix) const;
  Outcome<std::vector<std::uint32_t>> KeyIndexAddresses(const WordWheel& wheel,
                                                        std::string_view keyword) const;

  // Baggage files, by name without regard to case.
  std::vector<std::string> BaggageNames() const;
  Outcome<std::string> Baggage(std::string_view name) const;

  // The full-text index. Postings of an absent term are an empty list.
  Outcome<PostingList> Postings(std::string_view term) const;
  // The postings of the listed topics (ascending) only, others left undecoded; topicsWithTerm
  // receives how many topics hold the term.
  Outcome<PostingList> Postings(std::string_view term, const std::vector<std::uint32_t>& topics,
                                std::uint32_t& topicsWithTerm) const;
  // The topics that hold the term with its count in each field, positions left undecoded.
  Outcome<std::vector<TopicFieldCounts>> TermTopics(std::string_view term) const;
  Outcome<std::vector<TermCount>> TermsWithPrefix(std::string_view prefix, std::size_t limit) const;
  // Terms with lowest <= term <= highest, for THRU ranges over typed keys.
  Outcome<std::vector<TermCount>> TermsInRange(std::string_view lowest, std::string_view highest,
                                               std::size_t limit) const;

  // Reads and validates everything the file holds; for tools and tests.
  TitleStatus CheckAll() const;

  struct State;

 private:
  explicit TitleReader(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace titlefile
