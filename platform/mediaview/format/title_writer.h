// Writes a compiled title file: topics stream through one at a time (their regions, strings and
// full-text postings go to disk as they arrive), so memory stays bounded by the posting budget
// and not by the size of the title. Posting lists are built on helper threads
// (posting_thread.h), fed through a short ring; everything that touches the database stays on
// the caller's thread. Declarations (groups, keyword indexes, data types) come first, then
// topics and baggage, then Finish. A writer that is destroyed without a successful Finish leaves
// an incomplete file that the caller must delete; the compiler writes to a temporary name and
// renames only after Finish.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fulltext.h"
#include "title_status.h"
#include "topic_indexer.h"
#include "topic_model.h"

namespace titlefile {

struct FullTextType {
  std::uint32_t dtype = 0;
  std::string function;  // as written in [FTINDEX], e.g. MVBRKR!FBreakWords
  BreakerKind kind = BreakerKind::Unknown;
};

struct FullTextOptions {
  std::vector<FullTextType> types;
  std::vector<std::string> stopWords = DefaultStopWords();
  // Postings held in memory before a sorted run is written out; the runs are merged at Finish.
  std::size_t postingBudgetBytes = 64u << 20;
  // Posting threads, each filing one hash shard of the terms; 0 lets the usable cores decide.
  std::uint32_t postingShards = 0;
};

// Tests make the writer fail on purpose: called before each step that writes to the file (every
// SQLite statement, blob write, the commit and the close) with the step's name; returning true
// makes that step fail as a full disk would.
using FaultPoint = std::function<bool(std::string_view step)>;

// A region in its stored encoding with its block count, for callers that encode topics on threads
// of their own.
struct EncodedRegion {
  std::string bytes;
  std::size_t blocks = 0;
};
EncodedRegion EncodeForTitle(const Region& region);

struct TopicInput {
  std::vector<std::string> contexts;  // the first is the topic's own; the others are aliases
  std::string title;
  std::string entry;                        // page-entry string
  std::string browseGroup;                  // declared browse group id ("_4"), or empty
  std::string browseSequence;               // sorts the group's topics as text
  std::vector<std::uint32_t> searchGroups;  // ordinals from DeclareGroup
  std::vector<std::pair<std::uint32_t, std::string>> keywords;  // (index ordinal, keyword)
  Region nonScrolling;
  Region scrolling;
  // When set, stored in place of the regions above (which are then not read).
  std::optional<EncodedRegion> encodedNonScrolling;
  std::optional<EncodedRegion> encodedScrolling;
  std::string source;  // the source file, kept for diagnostics
};

struct WriterCounts {
  std::uint64_t topics = 0;
  std::uint64_t wordsIndexed = 0;  // word occurrences in the index (stop words excluded)
  std::uint64_t terms = 0;
  std::uint64_t keywords = 0;
  std::uint64_t baggageFiles = 0;
  std::uint64_t postingRuns = 0;  // sorted runs written before the final merge
};

class TitleWriter {
 public:
  static Outcome<std::unique_ptr<TitleWriter>> Create(const std::string& path,
                                                      FullTextOptions options,
                                                      FaultPoint faultPoint = {});
  ~TitleWriter();
  TitleWriter(const TitleWriter&) = delete;
  TitleWriter& operator=(const TitleWriter&) = delete;

  void SetInfo(const std::string& key, const std::string& value);
  std::uint32_t DeclareGroup(const std::string& id, const std::string& name);
  std::uint32_t DeclareKeywordIndex(const std::string& tag, const std::string& name);
  void SetDllMap(const std::string& name, const std::string& value);

  // The topic's number (0, 1, 2 … in call order).
  Outcome<std::uint32_t> AddTopic(const TopicInput& topic);
  // The same, with the topic's terms already made by a TopicIndexer with indexSettings() (which
  // callers may run on other threads). The writer files the terms on a thread of its own.
  Outcome<std::uint32_t> AddIndexedTopic(const TopicInput& topic, TermBatch terms);
  const IndexSettings& indexSettings() const;

  TitleStatus AddBaggageFile(const std::string& name, const std::string& path);
  TitleStatus AddBaggageBytes(const std::string& name, std::string_view bytes);

  // Writes the style table, browse links, keyword indexes and the merged full-text index, and
  // closes the file.
  TitleStatus Finish(const std::vector<CharStyle>& styles, std::uint32_t contentsTopic);

  const WriterCounts& counts() const { return counts_; }

  struct State;

 private:
  explicit TitleWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
  WriterCounts counts_;
};

}  // namespace titlefile
