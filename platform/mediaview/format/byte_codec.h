// Little helpers for the compact blob encodings of the title file: unsigned LEB128 varints,
// zigzag signed values and length-prefixed byte strings. The reader side never trusts a length:
// every read is checked against the bytes that remain and fails the whole decode instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace titlefile {

// Appends the value as an unsigned LEB128 varint.
inline void AppendUnsignedVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

class ByteWriter {
 public:
  void Unsigned(std::uint64_t value) { AppendUnsignedVarint(bytes_, value); }
  void Signed(std::int64_t value) {
    Unsigned((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
  }
  void Byte(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
  void Text(std::string_view text) {
    Unsigned(text.size());
    bytes_.append(text);
  }
  void Bytes(const std::vector<std::uint8_t>& data) {
    Unsigned(data.size());
    bytes_.append(reinterpret_cast<const char*>(data.data()), data.size());
  }
  const std::string& bytes() const { return bytes_; }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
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
