/*
 * Runs one thread per hash shard, each filing batches from a shared feed into its own accumulator
 * and then merging its sorted terms into its own stream. The calling thread closes the feed,
 * interleaves the streams into the term blocks and joins the threads. A failure shows both in a
 * thread's atomic flag and in the value its stream is closed with.
 */
#include "posting_thread.h"

#include <algorithm>

#include "usable_cores.h"

namespace titlefile {

PostingThread::PostingThread(TermBatchFeed& feed, std::uint32_t shard, std::uint32_t shards,
                             std::size_t budget)
    : feed_(feed), shard_(shard), postings_(budget, shard, shards), thread_([this] { Run(); }) {}

PostingThread::~PostingThread() {
  stream_.Cancel();
  Join();
}

// PostingThreads::MergeInto joins and the destructor joins again; the check makes the second call
// harmless.
void PostingThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void PostingThread::Run() {
  // After a failure the thread still reads the feed to its end, so the writer never waits.
  for (std::uint64_t next = 0;;) {
    const std::uint64_t end = feed_.WaitPast(next);
    if (end == next) break;
    for (; next < end; ++next) {
      const TermBatchFeed::Item& item = feed_.At(next);
      if (!failed_ && !postings_.AddTopic(item.topic, item.batch)) failed_ = true;
    }
    // Released only after the loop, because `item` is a reference obtained from the feed.
    feed_.Release(shard_, end);
  }
  if (failed_ || stream_.cancelled()) {
    stream_.Close(false);
    return;
  }
  if (!postings_.MergeInto(stream_)) failed_ = true;
  stream_.Close(!failed_);
}

PostingThreads::PostingThreads(std::size_t budget, std::uint32_t shards) : feed_(shards) {
  for (std::uint32_t shard = 0; shard < shards; ++shard) {
    threads_.push_back(std::make_unique<PostingThread>(feed_, shard, shards, budget / shards));
  }
}

PostingThreads::~PostingThreads() {
  // Clearing the vector joins each thread, and one still waiting for topics ends only once the
  // feed is closed.
  feed_.Close();
  threads_.clear();
}

bool PostingThreads::failed() const {
  return std::any_of(threads_.begin(), threads_.end(),
                     [](const auto& thread) { return thread->failed(); });
}

bool PostingThreads::MergeInto(TermBlockBuilder& blocks, std::uint64_t& terms) {
  std::vector<TermStream*> streams;
  for (const auto& thread : threads_) streams.push_back(&thread->stream());
  const bool merged = InterleaveStreams(streams, blocks, terms);
  for (const auto& thread : threads_) {
    // After a failed interleave nobody reads the streams, so a merge waiting for room has to be
    // cancelled before its join.
    if (!merged) thread->stream().Cancel();
    thread->Join();
  }
  return merged && !failed();
}

std::size_t PostingThreads::runCount() const {
  std::size_t runs = 0;
  for (const auto& thread : threads_) runs += thread->runCount();
  return runs;
}

std::uint32_t PostingShards() {
  // Enough shards to keep pace with a caller that indexes on many threads; on a few CPUs one
  // thread costs the least.
  return UsableCores() >= 8 ? 3 : 1;
}

}  // namespace titlefile
