// Runs a job for items 0 … n-1 on worker threads and hands the results out in item order, with
// at most `window` results waiting, so memory stays bounded however many items there are. The
// consumer (the one thread that calls Take) sees results exactly as a serial loop would. The job
// also receives its worker's number (0 … threads-1), so it can reuse per-worker scratch state.
//
// Waking a thread costs more than many small items, so neither side is woken item by item: a
// consumer that finds its next result missing sleeps until half a window of results is ready,
// and a worker that finds the window full sleeps until half of it is free again.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace compiler {

template <typename Result>
class OrderedPipeline {
 public:
  OrderedPipeline(std::size_t count, std::size_t threads, std::size_t window,
                  std::function<Result(std::size_t item, std::size_t worker)> job)
      : count_(count), window_(std::max<std::size_t>(window, 1)), job_(std::move(job)) {
    for (std::size_t t = 0; t < std::max<std::size_t>(threads, 1); ++t) {
      workers_.emplace_back([this, t] { Work(t); });
    }
  }
  ~OrderedPipeline() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    space_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }
  OrderedPipeline(const OrderedPipeline&) = delete;
  OrderedPipeline& operator=(const OrderedPipeline&) = delete;

  // The result of the next item in order; call at most `count` times.
  Result Take() {
    std::unique_lock lock(mutex_);
    if (ready_.count(taken_) == 0) {
      awaited_ = taken_ + std::min(Half(), count_ - taken_);
      ready_changed_.wait(lock, [&] { return ReadyUpTo(awaited_); });
      awaited_ = 0;
    }
    Result result = std::move(ready_.at(taken_));
    ready_.erase(taken_++);
    const bool wake = workersWaiting_ > 0 && next_ + Half() <= taken_ + window_;
    lock.unlock();
    if (wake) space_.notify_all();
    return result;
  }

 private:
  void Work(std::size_t worker) {
    for (;;) {
      std::size_t item;
      {
        std::unique_lock lock(mutex_);
        if (!stopping_ && next_ < count_ && next_ >= taken_ + window_) {
          ++workersWaiting_;
          space_.wait(lock, [&] {
            return stopping_ || next_ >= count_ || next_ + Half() <= taken_ + window_;
          });
          --workersWaiting_;
        }
        if (stopping_ || next_ >= count_) return;
        item = next_++;
      }
      Result result = job_(item, worker);
      bool wake;
      {
        std::lock_guard lock(mutex_);
        ready_.emplace(item, std::move(result));
        wake = awaited_ != 0 && ReadyUpTo(awaited_);
      }
      if (wake) ready_changed_.notify_one();
    }
  }

  std::size_t Half() const { return std::max<std::size_t>(window_ / 2, 1); }
  // Whether the results of every item from the consumer's next up to `end` are in.
  bool ReadyUpTo(std::size_t end) const {
    auto it = ready_.find(taken_);
    for (std::size_t item = taken_; item < end; ++item, ++it) {
      if (it == ready_.end() || it->first != item) return false;
    }
    return true;
  }

  const std::size_t count_;
  const std::size_t window_;
  std::function<Result(std::size_t, std::size_t)> job_;
  std::mutex mutex_;
  std::condition_variable ready_changed_;  // the consumer waits here
  std::condition_variable space_;          // workers wait here for room in the window
  std::map<std::size_t, Result> ready_;
  std::size_t next_ = 0;
  std::size_t taken_ = 0;
  std::size_t awaited_ = 0;         // the consumer sleeps until items before this are ready
  std::size_t workersWaiting_ = 0;  // workers asleep for room in the window
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace compiler
