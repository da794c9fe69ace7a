// Builds the full-text index while topics stream through the writer (private to this folder).
//
// Terms live in one open-addressing dictionary whose entries carry their posting list under
// construction. Topics arrive as term batches (topic_indexer.h) whose occurrences are already
// grouped and encoded, so filing a topic costs one lookup and one append per distinct term.
// When the lists pass the memory budget they are written, sorted by term, as a run into an
// anonymous temporary file (posting_runs.h) and the dictionary starts afresh in the same memory.
// Several accumulators can share the work, each taking the terms of its own hash shard; at the
// end each merges its own runs with what it still holds (terms of different shards never meet)
// and hands the merged lists, terms ascending, to a TermOutput.
//
// Memory: slots, entries (in chunks that never move) and the pool of list slices are counted
// against the budget as they are taken; what a run frees is kept and reused by the next one,
// so the footprint never passes the largest amount in use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "posting_runs.h"
#include "topic_indexer.h"

namespace titlefile {

// Where a merge puts its terms, ascending: each term's postings as the term blocks store them
// (postings.h, starting with the topic count).
class TermOutput {
 public:
  virtual ~TermOutput() = default;
  // Room for the postings of `term`, `length` bytes, which the caller fills before the next
  // call; nullptr when the output takes nothing more.
  virtual char* Add(std::string_view term, std::size_t length) = 0;
};

class PostingAccumulator {
 public:
  // Takes the terms whose hash falls in `shard` of `shards`.
  PostingAccumulator(std::size_t budgetBytes, std::uint32_t shard, std::uint32_t shards);
  ~PostingAccumulator();
  PostingAccumulator(const PostingAccumulator&) = delete;
  PostingAccumulator& operator=(const PostingAccumulator&) = delete;

  // Topics must come in ascending order. False when a run could not be written (or the batch
  // is malformed: a term outside its strings, or longer than any term the indexer makes).
  bool AddTopic(std::uint32_t topic, const TermBatch& batch);
  // Merges the runs with the lists still in memory into `out`. False when a run cannot be read
  // back or `out` refuses a term. Call once, after the last topic.
  bool MergeInto(TermOutput& out);
  std::size_t runCount() const { return runs_.size(); }

  static std::uint32_t ShardOf(std::uint64_t hash, std::uint32_t shards) {
    // Multiply-shift of the low half: uniform, and independent of the slot bits (the high half).
    return static_cast<std::uint32_t>(((hash & 0xFFFFFFFFu) * shards) >> 32);
  }

 private:
  struct Entry;
  class MemoryRun;
  struct Slot {
    std::uint32_t hash = 0;   // low half of the term's hash, to skip most entries unread
    std::uint32_t entry = 0;  // index + 1, 0 = empty
  };
  struct SortKey {
    std::uint64_t key;
    std::uint32_t entry;
  };

  Entry& EntryAt(std::uint32_t index) const;
  // The entry the term's first slot names, if its hash matches there (a guess for prefetching).
  const Entry* Probe(std::uint64_t hash) const;
  // The term's entry, or nullptr and in `empty` the slot where it goes.
  Entry* Find(std::string_view term, std::uint64_t key, std::uint64_t hash,
              std::size_t& empty) const;
  Entry& Insert(std::size_t slot, std::string_view term, std::uint64_t key, std::uint64_t hash);
  void File(Entry& entry, std::uint32_t topic, std::string_view bytes);
  void AppendSlow(Entry& entry, const char* bytes, std::size_t count);
  void OpenSlice(Entry& entry);
  std::uint32_t Allocate(std::size_t bytes);
  char* At(std::uint32_t ref) const;
  std::string_view TermOf(const Entry& entry, std::string& scratch) const;
  std::string_view Suffix(const Entry& entry) const;
  template <class Visit>
  void ForEachPiece(const Entry& entry, Visit&& visit) const;
  // True when filing the whole batch can neither pass the pool's or the entries' limits nor
  // meet an oversized term.
  bool RoomFor(const TermBatch& batch) const;
  void Grow();
  void Reset();
  std::size_t MemoryBytes() const;
  bool NearPoolLimit(std::size_t bytes) const;
  void SortEntries();
  void SortTies(std::size_t begin, std::size_t end, std::size_t depth);
  bool WriteRun();

  std::size_t budget_;
  std::uint32_t shard_;
  std::uint32_t shards_;
  std::vector<Slot> slots_;  // size a power of two
  std::size_t slotMask_ = 0;
  std::vector<std::unique_ptr<Entry[]>> entryChunks_;
  std::uint32_t entryCount_ = 0;
  // List slices and term suffixes, in blocks that never move; a reference is the block number
  // times the block size plus the place in the block.
  std::vector<std::unique_ptr<char[]>> pool_;
  std::size_t poolBlock_ = 0;  // the block being filled
  std::size_t poolUsed_ = 0;   // bytes used in it
  std::vector<const TermBatch::Term*> mine_;  // the batch's terms of this shard
  std::vector<SortKey> order_;  // the entries in term order, after SortEntries
  std::vector<SortKey> sorted_;  // room for sorting
  std::vector<RunFile> runs_;
  std::string scratch_;
};

}  // namespace titlefile
