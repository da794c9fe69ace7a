#include "posting_accumulator.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "byte_codec.h"

namespace titlefile {
namespace {

constexpr std::size_t kInitialSlots = 1u << 16;
constexpr std::uint32_t kFirstSlice = 16;
constexpr std::uint32_t kMaxSlice = 4096;
constexpr std::size_t kLinkBytes = 8;
constexpr std::size_t kPoolBlock = 1u << 20;

// Sequential reader of one run file: records of term, first/last topic, topic count and data.
class RunReader {
 public:
  explicit RunReader(std::FILE* file) : file_(file) { std::rewind(file_); }

  bool Next() {
    std::uint64_t length = 0;
    if (!Varint(length)) return false;
    term.resize(length);
    std::uint64_t first = 0, last = 0, count = 0, size = 0;
    if (!Read(term.data(), length) || !Varint(first) || !Varint(last) || !Varint(count) ||
        !Varint(size)) {
      return Fail();
    }
    data.resize(size);
    if (!Read(data.data(), size)) return Fail();
    firstTopic = static_cast<std::uint32_t>(first);
    lastTopic = static_cast<std::uint32_t>(last);
    topicCount = count;
    return true;
  }
  bool failed() const { return failed_; }

  std::string term;
  std::string data;
  std::uint32_t firstTopic = 0;
  std::uint32_t lastTopic = 0;
  std::uint64_t topicCount = 0;

 private:
  bool Fail() {
    failed_ = true;
    return false;
  }
  // The merge reads a byte at a time; a buffer of the reader's own keeps that cheap.
  bool Refill() {
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    pos_ = 0;
    return end_ > 0;
  }
  bool Read(char* out, std::uint64_t size) {
    while (size > 0) {
      if (pos_ == end_ && !Refill()) return false;
      const std::size_t piece = std::min<std::uint64_t>(size, end_ - pos_);
      std::memcpy(out, buffer_.data() + pos_, piece);
      pos_ += piece;
      out += piece;
      size -= piece;
    }
    return true;
  }
  bool Varint(std::uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (pos_ == end_ && !Refill()) return shift == 0 ? false : Fail();
      const auto byte = static_cast<std::uint8_t>(buffer_[pos_++]);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return true;
    }
    return Fail();
  }

  std::vector<char> buffer_ = std::vector<char>(1u << 16);
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::FILE* file_;
  bool failed_ = false;
};

}  // namespace

PostingAccumulator::PostingAccumulator(std::size_t budgetBytes, std::uint32_t shard,
                                       std::uint32_t shards)
    : budget_(budgetBytes), shard_(shard), shards_(shards) {
  Reset();
}

PostingAccumulator::~PostingAccumulator() = default;

void PostingAccumulator::Reset() {
  slots_.assign(kInitialSlots, Slot{});
  entries_ = std::vector<Entry>();
  arena_ = std::string();
  pool_.clear();
  poolUsed_ = kPoolBlock;
}

char* PostingAccumulator::At(std::uint64_t offset) const {
  return pool_[offset / kPoolBlock].get() + offset % kPoolBlock;
}

void PostingAccumulator::Append(Entry& entry, const char* bytes, std::size_t count) {
  while (count > 0) {
    if (entry.tailUsed == entry.tailSize) {
      // Open the next slice, and link it from the one that is full.
      const std::uint32_t size =
          entry.tailSize == 0 ? kFirstSlice : std::min(entry.tailSize * 2, kMaxSlice);
      if (poolUsed_ + size + kLinkBytes > kPoolBlock) {
        pool_.emplace_back(new char[kPoolBlock]);
        poolUsed_ = 0;
      }
      const std::uint64_t offset = (pool_.size() - 1) * kPoolBlock + poolUsed_;
      poolUsed_ += size + kLinkBytes;
      if (entry.tailSize == 0) {
        entry.head = offset;
      } else {
        std::memcpy(At(entry.tail + entry.tailSize), &offset, kLinkBytes);
      }
      entry.tail = offset;
      entry.tailSize = size;
      entry.tailUsed = 0;
    }
    const std::size_t piece = std::min<std::size_t>(count, entry.tailSize - entry.tailUsed);
    std::memcpy(At(entry.tail + entry.tailUsed), bytes, piece);
    entry.tailUsed += static_cast<std::uint32_t>(piece);
    entry.bytes += piece;
    bytes += piece;
    count -= piece;
  }
}

void PostingAccumulator::AppendVarint(Entry& entry, std::uint64_t value) {
  char buffer[10];
  std::size_t n = 0;
  while (value >= 0x80) {
    buffer[n++] = static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  buffer[n++] = static_cast<char>(value);
  Append(entry, buffer, n);
}

void PostingAccumulator::CopyList(const Entry& entry, std::string& out) const {
  std::uint64_t slice = entry.head;
  std::uint32_t size = kFirstSlice;
  for (std::uint64_t left = entry.bytes; left > 0;) {
    const std::size_t piece = std::min<std::uint64_t>(left, size);
    out.append(At(slice), piece);
    left -= piece;
    if (left == 0) break;
    std::memcpy(&slice, At(slice + size), kLinkBytes);
    size = std::min(size * 2, kMaxSlice);
  }
}

std::uint32_t PostingAccumulator::FindOrAdd(std::string_view term, std::uint64_t hash) {
  const std::size_t mask = slots_.size() - 1;
  const auto shortHash = static_cast<std::uint32_t>(hash);
  for (std::size_t i = (hash >> 32) & mask;; i = (i + 1) & mask) {
    const Slot slot = slots_[i];
    if (slot.entry == 0) {
      Entry entry;
      entry.hash = hash;
      entry.termOffset = static_cast<std::uint32_t>(arena_.size());
      entry.termLength = static_cast<std::uint32_t>(term.size());
      arena_.append(term);
      entries_.push_back(entry);
      slots_[i] = {shortHash, static_cast<std::uint32_t>(entries_.size())};
      if (entries_.size() * 2 > slots_.size()) Grow();
      return static_cast<std::uint32_t>(entries_.size() - 1);
    }
    if (slot.hash == shortHash && TermOf(entries_[slot.entry - 1]) == term) return slot.entry - 1;
  }
}

void PostingAccumulator::Grow() {
  std::vector<Slot> slots(slots_.size() * 2);
  const std::size_t mask = slots.size() - 1;
  for (std::uint32_t e = 0; e < entries_.size(); ++e) {
    std::size_t i = (entries_[e].hash >> 32) & mask;
    while (slots[i].entry != 0) i = (i + 1) & mask;
    slots[i] = {static_cast<std::uint32_t>(entries_[e].hash), e + 1};
  }
  slots_ = std::move(slots);
}

std::size_t PostingAccumulator::MemoryBytes() const {
  return arena_.capacity() + entries_.capacity() * sizeof(Entry) +
         slots_.capacity() * sizeof(Slot) + pool_.size() * kPoolBlock;
}

bool PostingAccumulator::AddTopic(std::uint32_t topic, const TermBatch& batch) {
  for (const TermBatch::Term& term : batch.terms) {
    if (shards_ > 1 && !InShard(term.hash, shard_, shards_)) continue;
    Entry& entry = entries_[FindOrAdd(batch.KeyOf(term), term.hash)];
    if (entry.topicCount == 0) {
      entry.firstTopic = topic;
      AppendVarint(entry, topic);
    } else {
      AppendVarint(entry, topic - entry.lastTopic);
    }
    const std::string_view bytes = batch.BytesOf(term);
    Append(entry, bytes.data(), bytes.size());
    entry.lastTopic = topic;
    ++entry.topicCount;
  }
  if (MemoryBytes() < budget_) return true;
  return WriteRun();
}

std::vector<std::uint32_t> PostingAccumulator::SortedEntries() const {
  std::vector<std::uint32_t> order;
  order.reserve(entries_.size());
  for (std::uint32_t e = 0; e < entries_.size(); ++e) {
    if (entries_[e].topicCount > 0) order.push_back(e);
  }
  std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
    return TermOf(entries_[a]) < TermOf(entries_[b]);
  });
  return order;
}

bool PostingAccumulator::WriteRun() {
  Run file(std::tmpfile());
  if (!file) return false;
  std::string record;
  for (std::uint32_t e : SortedEntries()) {
    const Entry& entry = entries_[e];
    record.clear();
    AppendUnsignedVarint(record, entry.termLength);
    record.append(TermOf(entry));
    AppendUnsignedVarint(record, entry.firstTopic);
    AppendUnsignedVarint(record, entry.lastTopic);
    AppendUnsignedVarint(record, entry.topicCount);
    AppendUnsignedVarint(record, entry.bytes);
    CopyList(entry, record);
    if (std::fwrite(record.data(), 1, record.size(), file.get()) != record.size()) return false;
  }
  if (std::fflush(file.get()) != 0) return false;
  runs_.push_back(std::move(file));
  Reset();
  return true;
}

bool PostingAccumulator::Flush() {
  for (const Entry& entry : entries_) {
    if (entry.topicCount > 0) return WriteRun();
  }
  return true;
}

bool PostingAccumulator::MergeRuns(std::vector<Run> runs, TermBlockBuilder& blocks,
                                   std::uint64_t& terms) {
  terms = 0;
  std::vector<RunReader> readers;
  readers.reserve(runs.size());
  for (const auto& run : runs) readers.emplace_back(run.get());
  // The smallest term first; among equal terms the earlier run, whose topics come first.
  auto later = [&](std::size_t a, std::size_t b) {
    const int order = readers[a].term.compare(readers[b].term);
    return order != 0 ? order > 0 : a > b;
  };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> heap(later);
  for (std::size_t r = 0; r < readers.size(); ++r) {
    if (readers[r].Next()) heap.push(r);
    if (readers[r].failed()) return false;
  }
  std::string term, body, blob;
  std::uint64_t count = 0;
  std::uint32_t lastTopic = 0;
  auto flush = [&]() {
    if (count == 0) return true;
    blob.clear();
    AppendUnsignedVarint(blob, count);
    blob += body;
    ++terms;
    return blocks.Add(term, blob);
  };
  while (!heap.empty()) {
    const std::size_t r = heap.top();
    heap.pop();
    RunReader& run = readers[r];
    if (count > 0 && run.term == term) {
      // The run starts with its first topic's number; continue the list with a difference.
      ByteReader reader(run.data);
      reader.Unsigned();
      AppendUnsignedVarint(body, run.firstTopic - lastTopic);
      body.append(run.data, run.data.size() - reader.remaining(), std::string::npos);
    } else {
      if (!flush()) return false;
      term = run.term;
      body = run.data;
      count = 0;
    }
    count += run.topicCount;
    lastTopic = run.lastTopic;
    if (run.Next()) heap.push(r);
    if (run.failed()) return false;
  }
  return flush();
}

}  // namespace titlefile
