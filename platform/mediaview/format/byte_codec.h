// Little helpers for the compact blob encodings of the title file: unsigned LEB128 varints,
// zigzag signed values and length-prefixed byte strings. The reader side never trusts a length:
// every read is checked against the bytes that remain and fails the whole decode instead.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace titlefile {

inline constexpr std::size_t kMaxVarintBytes = 10;  // a 64-bit value in 7-bit groups

// Writes the value as an unsigned LEB128 varint at `at`, which has room for kMaxVarintBytes;
// returns how many bytes it took.
inline std::size_t WriteUnsignedVarint(char* at, std::uint64_t value) {
  std::size_t length = 0;
  while (value >= 0x80) {
    at[length++] = static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  at[length++] = static_cast<char>(value);
  return length;
}

// The same, for writers that walk a raw buffer: returns the end of what it wrote.
inline char* PutVarint(char* out, std::uint64_t value) {
  return out + WriteUnsignedVarint(out, value);
}

inline std::size_t VarintLength(std::uint64_t value) {
  std::size_t length = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++length;
  }
  return length;
}

// Appends the value as an unsigned LEB128 varint.
inline void AppendUnsignedVarint(std::string& out, std::uint64_t value) {
  if (value < 0x80) {
    out.push_back(static_cast<char>(value));
    return;
  }
  char bytes[kMaxVarintBytes];
  out.append(bytes, WriteUnsignedVarint(bytes, value));
}

inline std::uint64_t ZigZag(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

// Puts a record's varints and texts into room that ByteWriter::Record has made for them, so a
// record of many small values pays one bounds check instead of one per value.
class RecordCursor {
 public:
  RecordCursor(char* at, const char* end) : at_(at), end_(end) {}
  void Unsigned(std::uint64_t value) {
    assert(end_ - at_ >= static_cast<std::ptrdiff_t>(kMaxVarintBytes) && "more values than room");
    at_ += WriteUnsignedVarint(at_, value);
  }
  void Signed(std::int64_t value) { Unsigned(ZigZag(value)); }
  void Text(std::string_view text) {
    Unsigned(text.size());
    assert(end_ - at_ >= static_cast<std::ptrdiff_t>(text.size()) && "more text than room");
    if (!text.empty()) std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  const char* at() const { return at_; }

 private:
  char* at_;
  [[maybe_unused]] const char* end_;  // for the assertions
};

// Writes into one buffer that grows by doubling and is handed out whole: the string is kept as
// large as its room, [0, size_) is what has been written.
class ByteWriter {
 public:
  // `expected`: the room to start with, a guess at the final size.
  explicit ByteWriter(std::size_t expected = 64) {
    buffer_.resize(std::max<std::size_t>(expected, 16));
  }

  // Room for a record of `values` varints and texts of `textBytes` in all (their lengths count
  // among the values): put them through the cursor, then hand it to Commit.
  RecordCursor Record(std::size_t values, std::size_t textBytes = 0) {
    const std::size_t bytes = values * kMaxVarintBytes + textBytes;
    char* at = Room(bytes);
    return RecordCursor(at, at + bytes);
  }
  void Commit(const RecordCursor& cursor) {
    size_ = static_cast<std::size_t>(cursor.at() - buffer_.data());
  }

  void Unsigned(std::uint64_t value) { size_ += WriteUnsignedVarint(Room(kMaxVarintBytes), value); }
  void Signed(std::int64_t value) { Unsigned(ZigZag(value)); }
  void Byte(std::uint8_t value) {
    *Room(1) = static_cast<char>(value);
    ++size_;
  }
  void Text(std::string_view text) {
    Unsigned(text.size());
    Raw(text.data(), text.size());
  }
  void Bytes(const std::vector<std::uint8_t>& data) {
    Unsigned(data.size());
    Raw(reinterpret_cast<const char*>(data.data()), data.size());
  }
  // Appends a copy of `count` bytes already written, from offset `from`.
  void Repeat(std::size_t from, std::size_t count) {
    assert(from + count <= size_ && "only bytes already written can be repeated");
    if (count == 0) return;
    char* at = Room(count);  // first: it may move the buffer
    std::memcpy(at, buffer_.data() + from, count);
    size_ += count;
  }
  std::size_t size() const { return size_; }
  std::string_view bytes() const { return std::string_view(buffer_).substr(0, size_); }
  std::string Take() {
    buffer_.resize(size_);
    size_ = 0;
    return std::move(buffer_);
  }

 private:
  char* Room(std::size_t bytes) {
    if (buffer_.size() - size_ < bytes) [[unlikely]]
      buffer_.resize(std::max(2 * buffer_.size(), size_ + bytes));
    return buffer_.data() + size_;
  }
  void Raw(const char* data, std::size_t size) {
    if (size == 0) return;  // an empty vector's data() may be null, which memcpy must not see
    std::memcpy(Room(size), data, size);
    size_ += size;
  }

  std::string buffer_;
  std::size_t size_ = 0;
};

// Reads what ByteWriter wrote. After the first failure ok() stays false and every read returns
// zero or empty, so decoders can read a whole record and check once.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : rest_(bytes) {}

  std::uint64_t Unsigned() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (rest_.empty()) return Fail();
      const auto byte = static_cast<std::uint8_t>(rest_.front());
      rest_.remove_prefix(1);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return value;
    }
    return Fail();
  }
  std::int64_t Signed() {
    const std::uint64_t raw = Unsigned();
    return static_cast<std::int64_t>(raw >> 1) ^ -static_cast<std::int64_t>(raw & 1);
  }
  // A value that must fit the range [0, limit]; larger values fail the decode.
  std::uint32_t Bounded(std::uint64_t limit) {
    const std::uint64_t value = Unsigned();
    if (value > limit) return static_cast<std::uint32_t>(Fail());
    return static_cast<std::uint32_t>(value);
  }
  std::int32_t Int32() {
    const std::int64_t value = Signed();
    if (value < INT32_MIN || value > INT32_MAX) return static_cast<std::int32_t>(Fail());
    return static_cast<std::int32_t>(value);
  }
  std::uint8_t Byte() {
    if (rest_.empty()) return static_cast<std::uint8_t>(Fail());
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }
  std::string Text() {
    const std::uint64_t size = Unsigned();
    if (!ok_ || size > rest_.size()) return Fail(), std::string();
    std::string text(rest_.substr(0, size));
    rest_.remove_prefix(size);
    return text;
  }
  std::vector<std::uint8_t> Bytes() {
    const std::uint64_t size = Unsigned();
    if (!ok_ || size > rest_.size()) return Fail(), std::vector<std::uint8_t>();
    std::vector<std::uint8_t> data(rest_.begin(),
                                   rest_.begin() + static_cast<std::ptrdiff_t>(size));
    rest_.remove_prefix(size);
    return data;
  }
  // A count of items that each take at least one byte: a count above what remains is damage.
  std::size_t Count() {
    const std::uint64_t count = Unsigned();
    if (count > rest_.size()) return Fail();
    return static_cast<std::size_t>(count);
  }

  // The next `count` bytes, which must be there.
  std::string_view Skip(std::size_t count) {
    if (count > rest_.size()) return Fail(), std::string_view();
    const std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return taken;
  }

  bool ok() const { return ok_; }
  bool AtEnd() const { return rest_.empty(); }
  std::size_t remaining() const { return rest_.size(); }
  std::uint64_t Fail() {
    ok_ = false;
    rest_ = {};
    return 0;
  }

 private:
  std::string_view rest_;
  bool ok_ = true;
};

}  // namespace titlefile
