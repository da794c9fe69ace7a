// Hands each topic's term batch from the writer's thread to every posting thread (private to
// this folder). Each batch sits once in a ring of slots and every reader walks the ring at its
// own pace; the last reader of a slot frees its batch, so the writer's thread neither copies,
// shares nor frees batches. Readers are woken for several topics at once (a wake-up per topic
// costs more than filing it), and the writer waits only when the slowest reader is a whole ring
// behind.
//
//   ring:     [ filed by all | being read ............ | free ]
//                            ^ slowest reader's next    ^ published
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "topic_indexer.h"

namespace titlefile {

class TermBatchFeed {
 public:
  struct Item {
    std::uint32_t topic = 0;
    TermBatch batch;
  };

  explicit TermBatchFeed(std::uint32_t readers);

  // Writer side. Push waits while the ring is full; nothing may be pushed after Close.
  void Push(std::uint32_t topic, TermBatch&& batch);
  void Close();

  // Reader side. Waits until items past `next` are published and returns the end of them; the
  // same `next` when the feed is closed and every item is read.
  std::uint64_t WaitPast(std::uint64_t next);
  const Item& At(std::uint64_t sequence) const { return slots_[sequence % kSlots].item; }
  // The reader is done with every item before `end`.
  void Release(std::uint32_t reader, std::uint64_t end);

 private:
  static constexpr std::uint64_t kSlots = 128;
  static constexpr std::uint64_t kWakeBatch = 32;

  struct Slot {
    Item item;
    std::atomic<std::uint32_t> readersLeft{0};
  };
  std::uint64_t SlowestReader() const;

  std::unique_ptr<Slot[]> slots_;
  std::uint32_t readers_;
  std::mutex mutex_;
  std::condition_variable published_;  // readers wait here
  std::condition_variable freed_;      // the writer waits here
  std::uint64_t count_ = 0;            // items published
  std::vector<std::uint64_t> next_;    // per reader: the first item it has not released
  std::uint32_t sleepingReaders_ = 0;
  bool writerWaiting_ = false;
  bool closed_ = false;
};

}  // namespace titlefile
