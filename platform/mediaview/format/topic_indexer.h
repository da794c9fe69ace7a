// Turns one topic's texts into the terms the full-text index records for it: words folded (and
// stemmed when the title stems), stop words dropped, typed values added, and each term's
// occurrences grouped and already encoded as the posting lists store them. The work needs
// nothing but the index settings, so callers may index many topics in parallel, one indexer per
// thread; the writer then only files the finished batches.
//
// Each text is read once: words are split, folded and hashed in the same pass, and only the
// blank-separated chunks around words with a digit are searched for typed values. The result is
// what WordSpans, FoldWord, StemWord and FindTypedValues give (tests/reference_index.h builds it
// that way for the tests).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fulltext.h"
#include "postings.h"

namespace titlefile {

struct IndexSettings {
  bool stemming = false;
  std::vector<DataTypeBreaker> typedBreakers;
  std::vector<std::string> stopWords;  // folded
};

// One topic's terms. For each term, `bytes` holds the occurrence data of the posting format
// (byte count, then values), ready to follow the topic number.
struct TermBatch {
  struct Term {
    std::uint64_t hash = 0;
    std::uint32_t keyOffset = 0;
    std::uint32_t keyLength = 0;
    std::uint32_t bytesOffset = 0;
    std::uint32_t bytesLength = 0;
  };
  std::vector<Term> terms;
  std::string keys;
  std::string bytes;
  std::uint64_t words = 0;  // word occurrences indexed

  std::string_view KeyOf(const Term& term) const {
    return std::string_view(keys).substr(term.keyOffset, term.keyLength);
  }
  std::string_view BytesOf(const Term& term) const {
    return std::string_view(bytes).substr(term.bytesOffset, term.bytesLength);
  }
};

std::uint64_t HashTerm(std::string_view term);

class TopicIndexer {
 public:
  explicit TopicIndexer(IndexSettings settings);

  void Index(std::string_view nonScrollingText, std::string_view scrollingText,
             std::string_view title, TermBatch& batch);

 private:
  // One term of the topic: its key in keys_ and its occurrences, a list linked through
  // occurrences_ in the order they came.
  static constexpr std::uint32_t kNoOccurrence = 0xFFFFFFFFu;
  struct Group {
    std::uint64_t hash = 0;
    std::uint32_t keyOffset = 0;
    std::uint32_t keyLength = 0;
    std::uint32_t first = kNoOccurrence;  // occurrences_ indexes
    std::uint32_t last = kNoOccurrence;
  };
  struct LinkedOccurrence {
    Occurrence occurrence;
    std::uint32_t next = 0;  // the group's next occurrence, unless this is its last
  };
  static constexpr std::uint32_t kNoStopWord = 0xFFFFFFFFu;
  struct StopSlot {
    std::uint64_t hash = 0;
    std::uint32_t word = kNoStopWord;  // index into settings_.stopWords
  };

  void IndexField(std::string_view text, titlefile::Field field, std::uint64_t& words);
  // `folded` is the scan's buffer: stemming strips it in place.
  void AddWord(std::span<char> folded, std::uint64_t hash, Occurrence occurrence,
               std::uint64_t& words);
  void Add(std::string_view key, std::uint64_t hash, Occurrence occurrence);
  std::uint32_t FindOrAddGroup(std::string_view key, std::uint64_t hash);
  std::uint32_t AddGroup(std::string_view key, std::uint64_t hash, std::size_t slot);
  void Rehash(std::size_t slotCount);
  bool IsStopWord(std::string_view folded, std::uint64_t hash) const;
  void Encode(TermBatch& batch) const;

  IndexSettings settings_;
  std::vector<StopSlot> stopSlots_;  // open addressing by hash
  std::size_t longestStopWord_ = 0;
  std::vector<std::uint64_t> slots_;  // open addressing by hash; 0 is empty
  std::vector<Group> groups_;
  std::vector<LinkedOccurrence> occurrences_;
  std::string keys_;
  std::vector<TypedValue> typedValues_;
  std::string typedKey_;
};

}  // namespace titlefile
