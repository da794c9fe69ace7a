// Carries one shard's merged terms from its posting thread to the writer's thread (private to
// this folder), and interleaves the shards' streams into the term blocks. Records
//   record := term-length term postings-length postings   (varints)
// are packed into chunks; at most a few chunks wait, so memory stays bounded however large the
// index, and chunks go back to the producer for reuse.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>
#include <vector>

#include "byte_buffer.h"
#include "posting_accumulator.h"
#include "term_blocks.h"

namespace titlefile {

class TermStream final : public TermOutput {
 public:
  // Producer side. Add waits while the consumer is behind; nullptr once it has cancelled.
  char* Add(std::string_view term, std::size_t length) override;
  // No more terms; `ok` false when the producer failed (the consumer then fails too).
  void Close(bool ok);

  // Consumer side. Puts the next chunk in `chunk` (the chunk it held goes back to the
  // producer); false at the end of the stream, when ok() tells how the producer ended.
  bool Take(ByteBuffer& chunk);
  bool ok() const;
  // The consumer gives up: Add refuses from now on, so the producer ends soon.
  void Cancel();
  bool cancelled() const;

 private:
  static constexpr std::size_t kChunkBytes = 256u << 10;
  static constexpr std::size_t kReadyChunks = 4;
  bool Publish();

  ByteBuffer filling_;  // the producer's chunk
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable space_;
  std::deque<ByteBuffer> chunks_;  // ready for the consumer
  std::vector<ByteBuffer> spare_;  // given back by the consumer
  bool closed_ = false;
  bool ok_ = false;
  bool cancelled_ = false;
};

// Interleaves the shards' streams (each ascending, no term in two of them) into `blocks`.
// False when a shard failed, a record is damaged or `blocks` refuses one; `terms` receives the
// number of terms written.
bool InterleaveStreams(const std::vector<TermStream*>& streams, TermBlockBuilder& blocks,
                       std::uint64_t& terms);

}  // namespace titlefile
