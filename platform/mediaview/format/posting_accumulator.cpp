#include "posting_accumulator.h"

#include <algorithm>
#include <queue>

#include "byte_codec.h"
#include "sqlite_util.h"

namespace titlefile {
namespace {

constexpr std::size_t kInitialSlots = 1u << 16;

void AppendVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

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
  bool Read(char* out, std::uint64_t size) {
    return size == 0 || std::fread(out, 1, size, file_) == size;
  }
  bool Varint(std::uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const int byte = std::fgetc(file_);
      if (byte == EOF) return shift == 0 ? false : Fail();
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return true;
    }
    return Fail();
  }

  std::FILE* file_;
  bool failed_ = false;
};

}  // namespace

PostingAccumulator::PostingAccumulator(sqlite3* db, std::size_t budgetBytes)
    : db_(db), budget_(budgetBytes) {
  Reset();
}

PostingAccumulator::~PostingAccumulator() = default;

void PostingAccumulator::Reset() {
  slots_.assign(kInitialSlots, 0);
  entries_.clear();
  entries_.shrink_to_fit();
  arena_.clear();
  arena_.shrink_to_fit();
  dataBytes_ = 0;
}

std::uint32_t PostingAccumulator::FindOrAdd(std::string_view term, std::uint64_t hash) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint32_t slot = slots_[i];
    if (slot == 0) {
      Entry entry;
      entry.hash = hash;
      entry.termOffset = static_cast<std::uint32_t>(arena_.size());
      entry.termLength = static_cast<std::uint32_t>(term.size());
      arena_.append(term);
      entries_.push_back(std::move(entry));
      slots_[i] = static_cast<std::uint32_t>(entries_.size());
      if (entries_.size() * 2 > slots_.size()) Grow();
      return static_cast<std::uint32_t>(entries_.size() - 1);
    }
    const Entry& entry = entries_[slot - 1];
    if (entry.hash == hash && TermOf(entry) == term) return slot - 1;
  }
}

void PostingAccumulator::Grow() {
  std::vector<std::uint32_t> slots(slots_.size() * 2, 0);
  const std::size_t mask = slots.size() - 1;
  for (std::uint32_t e = 0; e < entries_.size(); ++e) {
    std::size_t i = entries_[e].hash & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = e + 1;
  }
  slots_ = std::move(slots);
}

std::size_t PostingAccumulator::MemoryBytes() const {
  return arena_.capacity() + entries_.capacity() * sizeof(Entry) +
         slots_.capacity() * sizeof(std::uint32_t) + dataBytes_;
}

bool PostingAccumulator::AddTopic(std::uint32_t topic, const TermBatch& batch) {
  for (const TermBatch::Term& term : batch.terms) {
    Entry& entry = entries_[FindOrAdd(batch.KeyOf(term), term.hash)];
    const std::size_t before = entry.data.capacity();
    if (entry.topicCount == 0) {
      entry.firstTopic = topic;
      AppendVarint(entry.data, topic);
    } else {
      AppendVarint(entry.data, topic - entry.lastTopic);
    }
    entry.data.append(batch.BytesOf(term));
    entry.lastTopic = topic;
    ++entry.topicCount;
    dataBytes_ += entry.data.capacity() - before;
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
  std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
  if (!file) return false;
  std::string record;
  for (std::uint32_t e : SortedEntries()) {
    const Entry& entry = entries_[e];
    record.clear();
    AppendVarint(record, entry.termLength);
    record.append(TermOf(entry));
    AppendVarint(record, entry.firstTopic);
    AppendVarint(record, entry.lastTopic);
    AppendVarint(record, entry.topicCount);
    AppendVarint(record, entry.data.size());
    if (std::fwrite(record.data(), 1, record.size(), file.get()) != record.size() ||
        std::fwrite(entry.data.data(), 1, entry.data.size(), file.get()) != entry.data.size()) {
      return false;
    }
  }
  if (std::fflush(file.get()) != 0) return false;
  runs_.push_back(std::move(file));
  Reset();
  return true;
}

bool PostingAccumulator::WriteDirect(TermBlockBuilder& blocks) {
  std::string blob;
  for (std::uint32_t e : SortedEntries()) {
    const Entry& entry = entries_[e];
    blob.clear();
    AppendVarint(blob, entry.topicCount);
    blob += entry.data;
    if (!blocks.Add(TermOf(entry), blob)) return false;
    ++terms_;
  }
  Reset();
  return true;
}

bool PostingAccumulator::MergeRuns(TermBlockBuilder& blocks) {
  std::vector<RunReader> readers;
  readers.reserve(runs_.size());
  for (const auto& run : runs_) readers.emplace_back(run.get());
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
    AppendVarint(blob, count);
    blob += body;
    ++terms_;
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
      AppendVarint(body, run.firstTopic - lastTopic);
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
  runs_.clear();
  return flush();
}

bool PostingAccumulator::Finish() {
  Statement insert(db_, "INSERT INTO ft_blocks(first_term, data) VALUES(?,?)");
  if (!insert.valid()) return false;
  TermBlockBuilder blocks([&insert](std::string_view first, std::string_view block) {
    return insert.BindBlob(1, first).BindBlob(2, block).Run();
  });
  if (runs_.empty()) return WriteDirect(blocks) && blocks.Finish();
  if (!WriteRun()) return false;
  return MergeRuns(blocks) && blocks.Finish();
}

}  // namespace titlefile
