#include "posting_runs.h"

#include <algorithm>
#include <cstring>

#include "byte_codec.h"

namespace titlefile {
namespace {

constexpr std::size_t kBufferBytes = 1u << 16;
// Terms are at most a few hundred bytes; a longer length is damage.
constexpr std::uint64_t kMaxRunTermBytes = 0xFFFF;
// Far beyond any list, and small enough that adding it to a buffer position cannot overflow.
constexpr std::uint64_t kMaxRunDataBytes = std::uint64_t{1} << 40;

}  // namespace

RunWriter::RunWriter(std::FILE* file) : file_(file), buffer_(new char[kBufferBytes]) {}

void RunWriter::Spill() {
  if (!failed_ && used_ > 0 && std::fwrite(buffer_.get(), 1, used_, file_) != used_) {
    failed_ = true;
  }
  used_ = 0;
}

void RunWriter::Head(const RunRecordHead& head) {
  if (used_ + 5 * kMaxVarintBytes > kBufferBytes) Spill();
  used_ = PutVarint(buffer_.get() + used_, head.term.size()) - buffer_.get();
  Data(head.term.data(), head.term.size());
  if (used_ + 4 * kMaxVarintBytes > kBufferBytes) Spill();
  char* out = buffer_.get() + used_;
  out = PutVarint(out, head.firstTopic);
  out = PutVarint(out, head.lastTopic);
  out = PutVarint(out, head.topicCount);
  out = PutVarint(out, head.dataLength);
  used_ = out - buffer_.get();
}

void RunWriter::Data(const char* bytes, std::size_t count) {
  while (count > 0) {
    if (used_ == kBufferBytes) Spill();
    const std::size_t piece = std::min(count, kBufferBytes - used_);
    std::memcpy(buffer_.get() + used_, bytes, piece);
    used_ += piece;
    bytes += piece;
    count -= piece;
  }
}

bool RunWriter::Finish() {
  Spill();
  return !failed_ && std::fflush(file_) == 0;
}

RunReader::RunReader(std::FILE* file) : file_(file), buffer_(kBufferBytes) { std::rewind(file_); }

bool RunReader::Fail() {
  failed_ = true;
  return false;
}

bool RunReader::Fill(std::size_t count) {
  while (end_ - begin_ < count) {
    if (begin_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    // Grows with what has really been read, so a damaged length cannot demand memory.
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    if (got == 0) return false;
    end_ += got;
  }
  return true;
}

bool RunReader::Next() {
  begin_ += consumed_;
  consumed_ = 0;
  if (failed_) return false;
  // A head is at most a term and five varints.
  if (!Fill(kMaxVarintBytes) && begin_ == end_) return false;  // the end of the run
  ByteReader length(std::string_view(buffer_.data() + begin_, end_ - begin_));
  const std::uint64_t termLength = length.Unsigned();
  if (!length.ok() || termLength > kMaxRunTermBytes) return Fail();
  Fill(termLength + 5 * kMaxVarintBytes);
  ByteReader in(std::string_view(buffer_.data() + begin_, end_ - begin_));
  in.Unsigned();
  head_.term = in.Skip(termLength);
  const std::uint64_t first = in.Unsigned();
  const std::uint64_t last = in.Unsigned();
  const std::uint64_t count = in.Unsigned();
  head_.dataLength = in.Unsigned();
  if (!in.ok() || first > last || last > UINT32_MAX || count == 0 || count > UINT32_MAX ||
      head_.dataLength == 0 || head_.dataLength > kMaxRunDataBytes) {
    return Fail();
  }
  head_.firstTopic = static_cast<std::uint32_t>(first);
  head_.lastTopic = static_cast<std::uint32_t>(last);
  head_.topicCount = static_cast<std::uint32_t>(count);
  const std::size_t termAt = head_.term.data() - (buffer_.data() + begin_);
  const std::size_t headBytes = (end_ - begin_) - in.remaining();
  if (!Fill(headBytes + head_.dataLength)) return Fail();
  // Filling may have moved the bytes: the views are taken afresh.
  const char* record = buffer_.data() + begin_;
  head_.term = std::string_view(record + termAt, termLength);
  data_ = std::string_view(record + headBytes, head_.dataLength);
  consumed_ = headBytes + head_.dataLength;
  return true;
}

}  // namespace titlefile
