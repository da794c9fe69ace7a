// The posting threads of a title writer (private to this folder). Each thread owns one hash
// shard of the terms: it files every topic's batch from the shared feed into its accumulator,
// and once the feed is closed merges its own runs, on its own thread, into a bounded stream.
// The writer's thread only interleaves the shards' sorted streams into the term blocks:
//
//   writer --feed--> shard 0: file, write runs | merge runs --stream--+
//                --> shard 1: ...              | ...        --stream--+--> interleave -> blocks
//                --> shard 2: ...              | ...        --stream--+
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "posting_accumulator.h"
#include "term_batch_feed.h"
#include "term_blocks.h"
#include "term_stream.h"

namespace titlefile {

class PostingThread {
 public:
  PostingThread(TermBatchFeed& feed, std::uint32_t shard, std::uint32_t shards,
                std::size_t budget);
  // Cancels the stream (a writer that gives up does not wait for the merge) and joins.
  ~PostingThread();
  PostingThread(const PostingThread&) = delete;
  PostingThread& operator=(const PostingThread&) = delete;

  TermStream& stream() { return stream_; }
  bool failed() const { return failed_; }
  // Waits for the thread to end; then runCount() is final.
  void Join();
  std::size_t runCount() const { return postings_.runCount(); }

 private:
  void Run();

  TermBatchFeed& feed_;
  std::uint32_t shard_;
  PostingAccumulator postings_;
  TermStream stream_;
  std::atomic<bool> failed_{false};
  std::thread thread_;  // last: starts when everything it uses is ready
};

class PostingThreads {
 public:
  // `budget` is shared among the shards.
  PostingThreads(std::size_t budget, std::uint32_t shards);
  ~PostingThreads();
  PostingThreads(const PostingThreads&) = delete;
  PostingThreads& operator=(const PostingThreads&) = delete;

  void Push(std::uint32_t topic, TermBatch&& batch) { feed_.Push(topic, std::move(batch)); }
  bool failed() const;
  // No more topics: the threads file what waits and start merging.
  void CloseInput() { feed_.Close(); }
  // Writes every term, ascending, into `blocks` and waits for the threads; false when a shard
  // failed or `blocks` refused a term. `terms` receives the number of distinct terms.
  bool MergeInto(TermBlockBuilder& blocks, std::uint64_t& terms);
  // Sorted runs written before the final merge (after MergeInto).
  std::size_t runCount() const;

 private:
  TermBatchFeed feed_;
  std::vector<std::unique_ptr<PostingThread>> threads_;
};

// Posting threads worth running on the CPUs this process may use.
std::uint32_t PostingShards();

}  // namespace titlefile
