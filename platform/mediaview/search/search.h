// Evaluates a parsed query over a title's positional index: the ranked topics that match, and
// the words that matched in one topic (its highlights). Postings are read term by term through
// the index source when the query needs them; nothing of the title is held beyond one query.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mediaview/format/postings.h"
#include "query.h"

namespace mvsearch {

// Where the evaluator reads the index. TitleIndexSource (title_index_source.h) reads a title.
class IndexSource {
 public:
  virtual ~IndexSource() = default;
  virtual std::uint32_t TopicCount() const = 0;
  // nullopt when the index cannot be read.
  virtual std::optional<titlefile::PostingList> Postings(std::string_view key) const = 0;
  // The postings of a few topics (ascending) and how many topics hold the key. By default
  // filtered from Postings; a title decodes only those topics.
  virtual std::optional<titlefile::PostingList> PostingsOfTopics(
      std::string_view key, const std::vector<std::uint32_t>& topics,
      std::uint32_t& topicsWithKey) const;
  // The topics holding the key with counts by field, for queries that need no positions. By
  // default counted from Postings; a title leaves positions undecoded.
  virtual std::optional<std::vector<titlefile::TopicFieldCounts>> TopicCounts(
      std::string_view key) const;
  // Keys with lowest <= key <= highest in key order, at most limit of them, with topic counts.
  virtual std::optional<std::vector<std::pair<std::string, std::uint32_t>>> KeysInRange(
      std::string_view lowest, std::string_view highest, std::size_t limit) const = 0;
};

// Called now and then while a query runs; nonzero stops it (kSearchStopped).
using SearchYield = std::function<std::int32_t()>;

struct SearchOptions {
  std::int32_t nearDistance = kDefaultNearDistance;
  const std::vector<std::uint32_t>* scope = nullptr;  // ascending topics; null: all
  SearchYield yield;
};

struct RankedTopic {
  std::uint32_t topic = 0;
  double score = 0;
};

struct SearchResult {
  std::vector<RankedTopic> topics;  // best first, ties in topic order
  std::uint16_t error = kSearchOk;
};

SearchResult RunQuery(const QueryNode& query, const IndexSource& index,
                      const SearchOptions& options);

// One matched word: its field and word position; typed says it is a typed value's first word.
struct MatchedWord {
  titlefile::Field field = titlefile::Field::ScrollingRegion;
  std::uint32_t position = 0;
  bool typed = false;
  bool operator==(const MatchedWord&) const = default;
  auto operator<=>(const MatchedWord&) const = default;
};

struct TopicMatches {
  std::vector<MatchedWord> words;  // ascending, each once
  std::uint16_t error = kSearchOk;
};

// The words by which the topic matches the query (none when it does not match).
TopicMatches MatchedWordsInTopic(const QueryNode& query, const IndexSource& index,
                                 std::uint32_t topic, std::int32_t nearDistance);

// A highlight: bytes [begin, end) of a field's text.
struct TextRange {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  bool operator==(const TextRange&) const = default;
};

// The ranges of the matched words of one field in that field's text (split as the compiler
// split it): a word's characters; a typed value from its first word to the end of its
// blank-separated chunk's last word.
std::vector<TextRange> MatchedRanges(std::string_view fieldText,
                                     const std::vector<MatchedWord>& words,
                                     titlefile::Field field);

}  // namespace mvsearch
