// A posting accumulator on a thread of its own (private to this folder): the writer pushes each
// topic's term batch to every shard's thread and goes on; Close waits for the queue to drain.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "posting_accumulator.h"
#include "topic_indexer.h"

namespace titlefile {

// Files term batches into one accumulator (one hash shard of the terms) on its own thread; at
// most kQueued batches wait. Closing writes the accumulator's last run.
class PostingThread {
 public:
  PostingThread(std::size_t budget, std::uint32_t shard, std::uint32_t shards)
      : postings_(budget, shard, shards), thread_([this] { Run(); }) {}
  ~PostingThread() { Close(); }

  void Push(std::uint32_t topic, std::shared_ptr<const TermBatch> batch) {
    std::unique_lock lock(mutex_);
    space_.wait(lock, [&] { return queue_.size() < kQueued; });
    queue_.emplace_back(topic, std::move(batch));
    const bool wake = queue_.size() == kWakeBatch;
    lock.unlock();
    if (wake) work_.notify_one();
  }
  // Waits until every batch is filed and the last run written; true when all went well.
  bool Close() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    work_.notify_one();
    if (thread_.joinable()) thread_.join();
    return !failed_;
  }
  bool failed() const { return failed_; }
  PostingAccumulator& postings() { return postings_; }

 private:
  static constexpr std::size_t kQueued = 64;
  // The thread is woken for batches of this many topics, and takes all that wait at once: a
  // wake-up per topic costs more than filing it.
  static constexpr std::size_t kWakeBatch = 16;

  void Run() {
    std::deque<std::pair<std::uint32_t, std::shared_ptr<const TermBatch>>> taken;
    for (;;) {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return closing_ || queue_.size() >= kWakeBatch; });
      if (queue_.empty()) {
        if (!failed_ && !postings_.Flush()) failed_ = true;
        return;
      }
      taken.swap(queue_);
      lock.unlock();
      space_.notify_one();
      for (auto& [topic, batch] : taken) {
        if (!failed_ && !postings_.AddTopic(topic, *batch)) failed_ = true;
      }
      taken.clear();
    }
  }

  PostingAccumulator postings_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable space_;
  std::deque<std::pair<std::uint32_t, std::shared_ptr<const TermBatch>>> queue_;
  bool closing_ = false;
  std::atomic<bool> failed_{false};
  std::thread thread_;
};

}  // namespace titlefile
