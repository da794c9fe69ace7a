/*
 * Numbers each file's character styles in the shared title table under one mutex, strictly by
 * index, then encodes the file's topics with those numbers. Workers enter through Prepared, and
 * the consumer sleeps in WaitEncoded until the slot's flag is set.
 */
#include "style_turns.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace compiler {

void StyleTurns::Prepared(std::size_t index, const std::shared_ptr<FileSlot>& slot) {
  std::vector<std::pair<std::shared_ptr<FileSlot>, std::vector<std::uint32_t>>> due;
  {
    std::lock_guard lock(mutex_);
    parked_.emplace(index, slot);
    // If file 1 arrives first it stays parked; when file 0 arrives, this loop takes 0 and then 1.
    for (auto it = parked_.find(next_); it != parked_.end(); it = parked_.find(next_)) {
      std::vector<std::uint32_t> remap;
      remap.reserve(it->second->file.styles.styles().size());
      for (const titlefile::CharStyle& style : it->second->file.styles.styles())
        remap.push_back(titleStyles_.Intern(style));
      due.emplace_back(std::move(it->second), std::move(remap));
      parked_.erase(it);
      ++next_;
    }
  }
  // Encoding needs only the remap, so it runs outside the lock, beside other workers' turns.
  for (auto& [file, remap] : due) {
    try {
      EncodeTopics(file->file, remap);
    } catch (const std::exception& e) {
      // A failed file is still marked encoded below, or WaitEncoded would never return for it.
      file->file.outcome = PreparedFile::Outcome::RtfError;
      file->file.error = std::string("cannot be compiled: ") + e.what();
      file->file.topics.clear();
    }
    {
      std::lock_guard lock(mutex_);
      file->encoded = true;
    }
    encoded_.notify_all();
  }
}

void StyleTurns::WaitEncoded(const FileSlot& slot) {
  std::unique_lock lock(mutex_);
  encoded_.wait(lock, [&] { return slot.encoded; });
}

}  // namespace compiler
