// Builds the full-text index while topics stream through the writer (private to this folder).
//
// Terms live in one open-addressing dictionary whose entries carry their posting list under
// construction. Topics arrive as term batches (topic_indexer.h) whose occurrences are already
// grouped and encoded, so filing a topic costs one lookup and one append per distinct term.
// When the lists pass the memory budget they are written, sorted by term, as a run into an
// anonymous temporary file and the dictionary starts afresh. Several accumulators can share the
// work, each taking the terms of its own hash shard; MergeRuns merges the runs of all of them
// term by term (topics ascend, so a term's runs simply follow each other) into the term blocks
// of ft_blocks.
#pragma once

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
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  using Run = std::unique_ptr<std::FILE, FileCloser>;

  // Takes the terms whose hash falls in `shard` of `shards`.
  PostingAccumulator(std::size_t budgetBytes, std::uint32_t shard, std::uint32_t shards);
  ~PostingAccumulator();

  // Topics must come in ascending order. False when a run could not be written.
  bool AddTopic(std::uint32_t topic, const TermBatch& batch);
  // Writes what is still in memory as a last run and hands over all runs, oldest first.
  bool Flush();
  std::vector<Run> TakeRuns() { return std::move(runs_); }

  // Merges runs (each accumulator's oldest first; terms of different accumulators never meet)
  // into term blocks; false on a failure. `terms` receives the number of distinct terms.
  static bool MergeRuns(std::vector<Run> runs, TermBlockBuilder& blocks, std::uint64_t& terms);

  static bool InShard(std::uint64_t hash, std::uint32_t shard, std::uint32_t shards) {
    return static_cast<std::uint32_t>((hash >> 8) % shards) == shard;
  }

 private:
  // A term and its posting list under construction. The list's bytes live in slices of the
  // pool: each slice but the last ends in the 8-byte offset of the next one, and slices double
  // in size up to kMaxSlice, so short lists waste little and long ones few links.
  struct Entry {
    std::uint64_t hash = 0;
    std::uint32_t termOffset = 0;
    std::uint32_t termLength = 0;
    std::uint32_t firstTopic = 0;
    std::uint32_t lastTopic = 0;
    std::uint32_t topicCount = 0;
    std::uint64_t head = 0;      // pool offset of the first slice
    std::uint64_t tail = 0;      // pool offset of the last slice
    std::uint32_t tailUsed = 0;  // bytes used in the last slice
    std::uint32_t tailSize = 0;  // data bytes the last slice holds (its link space excluded)
    std::uint64_t bytes = 0;     // the list's length
  };
  struct Slot {
    std::uint32_t hash = 0;   // low bits of the term's hash, to skip most entries unread
    std::uint32_t entry = 0;  // index + 1, 0 = empty
  };
  std::uint32_t FindOrAdd(std::string_view term, std::uint64_t hash);
  void Append(Entry& entry, const char* bytes, std::size_t count);
  void AppendVarint(Entry& entry, std::uint64_t value);
  void CopyList(const Entry& entry, std::string& out) const;
  std::string_view TermOf(const Entry& entry) const {
    return std::string_view(arena_).substr(entry.termOffset, entry.termLength);
  }
  void Grow();
  void Reset();
  std::size_t MemoryBytes() const;
  std::vector<std::uint32_t> SortedEntries() const;
  bool WriteRun();

  std::size_t budget_;
  std::uint32_t shard_;
  std::uint32_t shards_;
  std::vector<Slot> slots_;  // size a power of two
  std::vector<Entry> entries_;
  std::string arena_;  // term bytes
  // Posting-list slices, in blocks of kPoolBlock bytes that never move; a slice's offset is its
  // block number times kPoolBlock plus its place in the block.
  std::vector<std::unique_ptr<char[]>> pool_;
  std::size_t poolUsed_ = 0;  // bytes used in the last block
  char* At(std::uint64_t offset) const;
  std::vector<Run> runs_;
};

}  // namespace titlefile
