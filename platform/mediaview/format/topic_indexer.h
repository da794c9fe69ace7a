// Turns one topic's texts into the terms the full-text index records for it: words folded (and
// stemmed when the title stems), stop words dropped, typed values added, and each term's
// occurrences grouped and already encoded as the posting lists store them. The work needs
// nothing but the index settings, so callers may index many topics in parallel, one indexer per
// thread; the writer then only files the finished batches.
#pragma once

#include <cstdint>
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
  struct Group {
    std::uint64_t hash = 0;
    std::uint32_t keyOffset = 0;
    std::uint32_t keyLength = 0;
    std::vector<Occurrence> occurrences;
  };
  void Field(std::string_view text, titlefile::Field field, TermBatch& batch);
  void Add(std::string_view key, Occurrence occurrence, TermBatch& batch);
  void Add(std::string_view key, std::uint64_t hash, Occurrence occurrence, TermBatch& batch);
  bool IsStopWord(std::string_view folded, std::uint64_t hash) const;

  IndexSettings settings_;
  static constexpr std::uint32_t kNoStopWord = 0xFFFFFFFFu;
  std::vector<std::uint32_t> stopSlots_;  // index into settings_.stopWords, by hash
  std::vector<std::uint32_t> slots_;      // group index + 1
  std::vector<Group> groups_;
  std::size_t used_ = 0;
  std::vector<WordSpan> spans_;
  std::string folded_;
  std::string stemmed_;
};

}  // namespace titlefile
