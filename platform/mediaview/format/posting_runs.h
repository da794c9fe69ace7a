// The sorted runs a posting accumulator writes when its lists pass the memory budget (private to
// this folder): anonymous temporary files of records, terms ascending,
//   record := term-length term first-topic last-topic topic-count data-length data   (varints)
// where data is the term's posting list in the run (postings.h without the leading topic count;
// its first topic number is absolute). The reader trusts nothing it reads back: a damaged run
// fails the merge, and its buffer grows only as far as the file really holds bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "byte_codec.h"

namespace titlefile {

// The term's first eight bytes as a big-endian number, zero-padded: numbers compare as the
// terms do, up to ties between terms that agree on those bytes.
inline std::uint64_t TermOrderKey(std::string_view term) {
  const auto* p = reinterpret_cast<const unsigned char*>(term.data());
  const std::size_t n = term.size();
  auto load32 = [](const unsigned char* q) {
    return std::uint64_t{q[0]} << 24 | std::uint64_t{q[1]} << 16 | std::uint64_t{q[2]} << 8 |
           std::uint64_t{q[3]};
  };
  if (n >= 8) return load32(p) << 32 | load32(p + 4);
  if (n >= 4) return load32(p) << 32 | load32(p + n - 4) << (64 - 8 * n);
  if (n == 0) return 0;
  return std::uint64_t{p[0]} << 56 | std::uint64_t{p[n / 2]} << (56 - 8 * (n / 2)) |
         std::uint64_t{p[n - 1]} << (56 - 8 * (n - 1));
}

struct RunFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using RunFile = std::unique_ptr<std::FILE, RunFileCloser>;

// The head of one run record, before its data.
struct RunRecordHead {
  std::string_view term;
  std::uint32_t firstTopic = 0;
  std::uint32_t lastTopic = 0;
  std::uint32_t topicCount = 0;
  std::uint64_t dataLength = 0;
};

// Writes records through a buffer of its own (a record is many small pieces).
class RunWriter {
 public:
  explicit RunWriter(std::FILE* file);
  void Head(const RunRecordHead& head);
  void Data(const char* bytes, std::size_t count);
  // Writes out what is buffered; false when the file could not take it (then or before).
  bool Finish();

 private:
  void Spill();

  std::FILE* file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

class RunReader {
 public:
  explicit RunReader(std::FILE* file);

  // The next record; false at the end of the run or on damage (then failed()).
  bool Next();
  bool failed() const { return failed_; }
  // The current record: views into the reader's buffer, valid until the next call of Next.
  const RunRecordHead& head() const { return head_; }
  std::string_view data() const { return data_; }

 private:
  // Makes `count` bytes available from the read position; false when the file ends first.
  bool Fill(std::size_t count);
  bool Fail();

  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // the read position in buffer_
  std::size_t end_ = 0;    // bytes of buffer_ that hold data
  std::size_t consumed_ = 0;  // bytes of the current record, released by the next call of Next
  RunRecordHead head_;
  std::string_view data_;
  bool failed_ = false;
};

}  // namespace titlefile
