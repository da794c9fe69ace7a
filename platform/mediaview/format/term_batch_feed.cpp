#include "term_batch_feed.h"

#include <algorithm>

namespace titlefile {

TermBatchFeed::TermBatchFeed(std::uint32_t readers)
    : slots_(new Slot[kSlots]), readers_(readers), next_(readers, 0) {}

std::uint64_t TermBatchFeed::SlowestReader() const {
  return *std::min_element(next_.begin(), next_.end());
}

void TermBatchFeed::Push(std::uint32_t topic, TermBatch&& batch) {
  std::unique_lock lock(mutex_);
  if (count_ - SlowestReader() >= kSlots) {
    // Waits until a good part of the ring is free, not for every single slot.
    writerWaiting_ = true;
    freed_.wait(lock, [&] { return count_ - SlowestReader() <= kSlots - kWakeBatch; });
    writerWaiting_ = false;
  }
  Slot& slot = slots_[count_ % kSlots];
  slot.item.topic = topic;
  slot.item.batch = std::move(batch);
  slot.readersLeft.store(readers_, std::memory_order_relaxed);  // published by the mutex
  ++count_;
  const bool wake = sleepingReaders_ > 0 && count_ % kWakeBatch == 0;
  lock.unlock();
  if (wake) published_.notify_all();
}

void TermBatchFeed::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  published_.notify_all();
}

std::uint64_t TermBatchFeed::WaitPast(std::uint64_t next) {
  std::unique_lock lock(mutex_);
  while (count_ == next && !closed_) {
    ++sleepingReaders_;
    published_.wait(lock);
    --sleepingReaders_;
  }
  return count_;
}

void TermBatchFeed::Release(std::uint32_t reader, std::uint64_t end) {
  const std::uint64_t from = next_[reader];  // written by this reader only
  // The last reader of a slot frees its batch here, off the writer's thread. The writer
  // touches the slot again only after every reader has released it (below, under the mutex).
  for (std::uint64_t s = from; s < end; ++s) {
    Slot& slot = slots_[s % kSlots];
    if (slot.readersLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      slot.item.batch = TermBatch();
    }
  }
  bool wake;
  {
    std::lock_guard lock(mutex_);
    next_[reader] = end;
    wake = writerWaiting_ && count_ - SlowestReader() <= kSlots - kWakeBatch;
  }
  if (wake) freed_.notify_one();
}

}  // namespace titlefile
