// Title-wide character-style numbers are given file by file in [FILES] order, so every compile
// of a project writes the same bytes however its worker threads run. A worker that finishes a
// file parks it here; the worker that completes the turn of the earliest waiting file numbers it
// and every parked file after it whose turn has then come, and encodes them itself. No worker
// ever waits for a turn, and the consumer only waits for the file it is about to write.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

#include "prepared_file.h"

namespace compiler {

// A file between its worker and the consumer.
struct FileSlot {
  PreparedFile file;
  bool encoded = false;  // guarded by the StyleTurns' mutex
};

class StyleTurns {
 public:
  explicit StyleTurns(StyleTable& titleStyles) : titleStyles_(titleStyles) {}

  // The worker that prepared file `index` hands it over; it may go on to encode this and other
  // files whose turn has come.
  void Prepared(std::size_t index, const std::shared_ptr<FileSlot>& slot);
  // Waits until the file handed over has been numbered and encoded.
  void WaitEncoded(const FileSlot& slot);

 private:
  StyleTable& titleStyles_;
  std::mutex mutex_;
  std::condition_variable encoded_;
  std::map<std::size_t, std::shared_ptr<FileSlot>> parked_;
  std::size_t next_ = 0;  // the file whose turn it is
};

}  // namespace compiler
