// Builds the full-text index while topics stream through the writer (private to this folder).
//
// Terms live in one open-addressing dictionary whose entries carry their posting list under
// construction. Topics arrive as term batches (topic_indexer.h) whose occurrences are already
// grouped and encoded, so filing a topic costs one lookup and one append per distinct term.
// When the lists pass the memory budget they are written, sorted by term, as a run into an
// anonymous temporary file and the dictionary starts afresh; Finish merges the runs term by term
// (topics ascend, so a term's runs simply follow each other) into the term blocks of ft_blocks.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "postings.h"
#include "term_blocks.h"
#include "topic_indexer.h"

namespace titlefile {

class PostingAccumulator {
 public:
  PostingAccumulator(sqlite3* db, std::size_t budgetBytes);
  ~PostingAccumulator();

  // Topics must come in ascending order. False when a run could not be written.
  bool AddTopic(std::uint32_t topic, const TermBatch& batch);

  bool Finish();  // writes ft_blocks; false on a failure
  std::uint64_t terms() const { return terms_; }
  std::uint64_t runs() const { return runs_.size(); }

 private:
  struct Entry {
    std::uint64_t hash = 0;
    std::uint32_t termOffset = 0;
    std::uint32_t termLength = 0;
    std::uint32_t firstTopic = 0;
    std::uint32_t lastTopic = 0;
    std::uint32_t topicCount = 0;
    std::string data;  // topics appended with AppendTopicPostings
  };
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  std::uint32_t FindOrAdd(std::string_view term, std::uint64_t hash);
  std::string_view TermOf(const Entry& entry) const {
    return std::string_view(arena_).substr(entry.termOffset, entry.termLength);
  }
  void Grow();
  void Reset();
  std::size_t MemoryBytes() const;
  std::vector<std::uint32_t> SortedEntries() const;
  bool WriteRun();
  bool WriteDirect(TermBlockBuilder& blocks);
  bool MergeRuns(TermBlockBuilder& blocks);

  sqlite3* db_;
  std::size_t budget_;
  std::vector<std::uint32_t> slots_;  // entry index + 1, 0 = empty; size a power of two
  std::vector<Entry> entries_;
  std::string arena_;
  std::size_t dataBytes_ = 0;
  std::uint64_t terms_ = 0;
  std::vector<std::unique_ptr<std::FILE, FileCloser>> runs_;
};

}  // namespace titlefile
