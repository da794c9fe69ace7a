/*
 * Passes term records from a producer thread to a consumer thread through a bounded queue of
 * chunks, and merges several such streams into term blocks. The producer fills filling_ without
 * the lock; Publish and Close queue it under mutex_. Take hands over the oldest chunk and returns
 * the used one through spare_. InterleaveStreams does not cancel the streams when it fails, so its
 * caller has to, or a producer waiting for space stays blocked.
 */
#include "term_stream.h"

#include <cstring>

#include "posting_runs.h"

namespace titlefile {

// The caller must write exactly `length` bytes of postings at the returned pointer before the next
// Add or Close. The size is checked before the record goes in, so a chunk may pass kChunkBytes by
// one record, and no record is split between chunks.
char* TermStream::Add(std::string_view term, std::size_t length) {
  if (filling_.size() >= kChunkBytes && !Publish()) return nullptr;
  char* out = filling_.Extend(VarintLength(term.size()) + term.size() + VarintLength(length) +
                              length);
  out = PutVarint(out, term.size());
  std::memcpy(out, term.data(), term.size());
  return PutVarint(out + term.size(), length);
}

bool TermStream::Publish() {
  std::unique_lock lock(mutex_);
  space_.wait(lock, [&] { return chunks_.size() < kReadyChunks || cancelled_; });
  if (cancelled_) return false;
  chunks_.push_back(std::move(filling_));
  if (!spare_.empty()) {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
  }
  lock.unlock();
  ready_.notify_one();
  return true;
}

void TermStream::Close(bool ok) {
  {
    std::lock_guard lock(mutex_);
    // Does not wait for space, so the queue can briefly hold one chunk more than kReadyChunks. A
    // failed producer's last chunk is dropped.
    if (ok && !filling_.empty()) chunks_.push_back(std::move(filling_));
    closed_ = true;
    ok_ = ok;
  }
  ready_.notify_one();
}

bool TermStream::Take(ByteBuffer& chunk) {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [&] { return !chunks_.empty() || closed_; });
  // Queued chunks are handed out even after Close; only an empty queue ends the stream.
  if (chunks_.empty()) return false;
  // A consumer's first call brings a buffer without memory, which is not worth returning.
  if (chunk.capacity() > 0) {
    chunk.Clear();
    spare_.push_back(std::move(chunk));
  }
  chunk = std::move(chunks_.front());
  chunks_.pop_front();
  lock.unlock();
  space_.notify_one();
  return true;
}

bool TermStream::ok() const {
  std::lock_guard lock(mutex_);
  return ok_;
}

void TermStream::Cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  space_.notify_one();
}

bool TermStream::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

namespace {

// The consumer's place in one stream.
class StreamCursor {
 public:
  explicit StreamCursor(TermStream& stream) : stream_(&stream) {}

  // Moves to the next record; false at the end of the stream or on a failure (then !ok()).
  bool Next() {
    // Take replaces the chunk that term and postings point into, so both views hold only until the
    // next call of Next.
    while (position_ == chunk_.size()) {
      if (!stream_->Take(chunk_)) {
        ok_ = stream_->ok();
        return false;
      }
      position_ = 0;
    }
    const char* at = chunk_.data() + position_;
    const char* const end = chunk_.data() + chunk_.size();
    if (!Piece(at, end, term) || !Piece(at, end, postings)) {
      ok_ = false;
      return false;
    }
    position_ = static_cast<std::size_t>(at - chunk_.data());
    key = TermOrderKey(term);
    return true;
  }
  bool ok() const { return ok_; }
  // Equal keys fall back to the whole term; this works only while TermOrderKey never contradicts
  // the byte order of terms.
  bool Before(const StreamCursor& other) const {
    return key != other.key ? key < other.key : term < other.term;
  }

  std::string_view term;
  std::string_view postings;
  std::uint64_t key = 0;

 private:
  // Reads a length and that many bytes (at least one) at `at`, which moves past them.
  static bool Piece(const char*& at, const char* end, std::string_view& piece) {
    std::uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
      // Allows ten bytes, shifts 0 to 63. The bytes AC 02 give 0x2C + (2 << 7) = 300.
      if (at == end || shift > 63) return false;
      const auto byte = static_cast<std::uint8_t>(*at++);
      length |= std::uint64_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) break;
    }
    if (length == 0 || length > static_cast<std::uint64_t>(end - at)) return false;
    piece = std::string_view(at, length);
    at += length;
    return true;
  }

  TermStream* stream_;
  ByteBuffer chunk_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

}  // namespace

bool InterleaveStreams(const std::vector<TermStream*>& streams, TermBlockBuilder& blocks,
                       std::uint64_t& terms) {
  terms = 0;
  // Cursors stay in place: their views point into the chunks they hold.
  std::deque<StreamCursor> cursors;
  std::vector<StreamCursor*> live;
  for (TermStream* stream : streams) {
    StreamCursor& cursor = cursors.emplace_back(*stream);
    if (cursor.Next()) {
      live.push_back(&cursor);
    } else if (!cursor.ok()) {
      return false;
    }
  }
  while (!live.empty()) {
    std::size_t first = 0;
    // Every live cursor stands on its stream's smallest unread term, so the least of them is the
    // next term overall.
    for (std::size_t i = 1; i < live.size(); ++i) {
      if (live[i]->Before(*live[first])) first = i;
    }
    StreamCursor& cursor = *live[first];
    if (!blocks.Add(cursor.term, cursor.postings)) return false;
    ++terms;
    if (cursor.Next()) continue;
    if (!cursor.ok()) return false;
    live.erase(live.begin() + static_cast<std::ptrdiff_t>(first));
  }
  return true;
}

}  // namespace titlefile
