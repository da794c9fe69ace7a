#include "posting_accumulator.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>
#include <utility>

#include "byte_codec.h"

namespace titlefile {
namespace {

constexpr std::size_t kInitialSlots = 1u << 16;
constexpr std::size_t kEntryChunkShift = 12;  // 4096 entries, 256 KiB
constexpr std::size_t kEntryChunk = std::size_t{1} << kEntryChunkShift;
constexpr std::size_t kPoolBlockShift = 20;
constexpr std::size_t kPoolBlock = std::size_t{1} << kPoolBlockShift;
// Pool references are 32 bits; a run is written well before they would run out.
constexpr std::size_t kPoolBlockLimit = (std::size_t{1} << (32 - kPoolBlockShift)) / 2;
constexpr std::uint32_t kMaxEntries = 1u << 31;
constexpr std::size_t kMaxFiledTermBytes = 0xFFFF;
constexpr std::size_t kMaxFiledBytes = std::size_t{1} << 30;  // one term in one topic
constexpr std::size_t kInlineBytes = 15;
constexpr std::uint8_t kFirstSliceShift = 5;  // 32 bytes
constexpr std::uint8_t kMaxSliceShift = 12;   // 4096 bytes
constexpr std::size_t kLinkBytes = 4;
constexpr std::size_t kMaxSliceBytes = std::size_t{1} << kMaxSliceShift;

// How many terms ahead of filing each stage of fetching runs.
constexpr std::size_t kAhead = 4;

inline void Prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

// Most pieces are a few bytes: fixed-size moves beat a call to memcpy.
inline void CopyBytes(char* out, const char* in, std::size_t n) {
  if (n >= 16) {
    std::memcpy(out, in, n);
  } else if (n >= 8) {
    std::memcpy(out, in, 8);
    std::memcpy(out + n - 8, in + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + n - 4, in + n - 4, 4);
  } else if (n > 0) {
    out[0] = in[0];
    out[n / 2] = in[n / 2];
    out[n - 1] = in[n - 1];
  }
}

// One sorted source of a merge: a run on disk or the lists still in memory.
class MergeSource {
 public:
  virtual ~MergeSource() = default;
  // The next term; false at the end or on damage (then failed()).
  virtual bool Next() = 0;
  virtual bool failed() const { return false; }
  // Copies the current term's data from byte `skip` on to `out`.
  virtual void CopyData(char* out, std::size_t skip) const = 0;

  RunRecordHead head;
  std::uint64_t key = 0;
};

class DiskRun final : public MergeSource {
 public:
  explicit DiskRun(std::FILE* file) : reader_(file) {}
  bool Next() override {
    if (!reader_.Next()) return false;
    head = reader_.head();
    key = TermOrderKey(head.term);
    // The data starts with the first topic's number, which the merge replaces by a difference.
    ByteReader first(reader_.data());
    if (first.Unsigned() != head.firstTopic || !first.ok() ||
        reader_.data().size() - first.remaining() != VarintLength(head.firstTopic)) {
      damaged_ = true;
      return false;
    }
    return true;
  }
  bool failed() const override { return damaged_ || reader_.failed(); }
  void CopyData(char* out, std::size_t skip) const override {
    std::memcpy(out, reader_.data().data() + skip, reader_.data().size() - skip);
  }

 private:
  RunReader reader_;
  bool damaged_ = false;
};

}  // namespace

// A term and its posting list under construction. The first bytes of the list live in the
// entry itself (most terms of a run never need more); then come slices of the pool, each but
// the last ending in the 4-byte reference of the next one, doubling in size up to 4 KiB, so
// short lists waste little and long ones few links. One entry is one cache line.
struct alignas(64) PostingAccumulator::Entry {
  std::uint64_t key;
  char* write;  // where the list's next byte goes: in inlineBytes or in the last slice
  std::uint32_t hashHigh;
  std::uint32_t suffix;  // pool reference of the term's bytes past the eighth
  std::uint32_t firstTopic;
  std::uint32_t lastTopic;
  std::uint32_t topicCount;
  std::uint32_t bytes;       // the list's length
  std::uint32_t firstSlice;  // pool reference of the slice after inlineBytes
  std::uint16_t length;      // the term's
  std::uint16_t left;        // room left where `write` points
  std::uint8_t sliceShift;   // log2 of the last slice's size; 0 while the list is inline
  char inlineBytes[kInlineBytes];
};

// The lists still in memory, in term order, as the last source of the merge.
class PostingAccumulator::MemoryRun final : public MergeSource {
 public:
  explicit MemoryRun(const PostingAccumulator& postings) : postings_(postings) {}
  bool Next() override {
    if (next_ == postings_.order_.size()) return false;
    entry_ = &postings_.EntryAt(postings_.order_[next_++].entry);
    head = {postings_.TermOf(*entry_, term_), entry_->firstTopic, entry_->lastTopic,
            entry_->topicCount, entry_->bytes};
    key = entry_->key;
    return true;
  }
  void CopyData(char* out, std::size_t skip) const override {
    postings_.ForEachPiece(*entry_, [&](const char* piece, std::size_t count) {
      const std::size_t skipped = std::min(skip, count);
      std::memcpy(out, piece + skipped, count - skipped);
      out += count - skipped;
      skip -= skipped;
    });
  }

 private:
  const PostingAccumulator& postings_;
  std::size_t next_ = 0;
  const Entry* entry_ = nullptr;
  std::string term_;
};

PostingAccumulator::PostingAccumulator(std::size_t budgetBytes, std::uint32_t shard,
                                       std::uint32_t shards)
    : budget_(budgetBytes),
      shard_(shard),
      shards_(shards),
      slots_(kInitialSlots),
      slotMask_(kInitialSlots - 1) {
  static_assert(sizeof(Entry) == 64);
  Reset();
}

PostingAccumulator::~PostingAccumulator() = default;

void PostingAccumulator::Reset() {
  std::fill(slots_.begin(), slots_.end(), Slot{});
  entryCount_ = 0;
  poolBlock_ = 0;
  poolUsed_ = kPoolBlock;
}

inline PostingAccumulator::Entry& PostingAccumulator::EntryAt(std::uint32_t index) const {
  return entryChunks_[index >> kEntryChunkShift][index & (kEntryChunk - 1)];
}

inline char* PostingAccumulator::At(std::uint32_t ref) const {
  return pool_[ref >> kPoolBlockShift].get() + (ref & (kPoolBlock - 1));
}

std::uint32_t PostingAccumulator::Allocate(std::size_t bytes) {
  if (poolUsed_ + bytes > kPoolBlock) {
    // poolBlock_ counts the blocks in use; blocks of earlier runs are taken again first.
    if (poolBlock_ == pool_.size()) pool_.emplace_back(new char[kPoolBlock]);
    ++poolBlock_;
    poolUsed_ = 0;
  }
  const auto ref = static_cast<std::uint32_t>(((poolBlock_ - 1) << kPoolBlockShift) + poolUsed_);
  poolUsed_ += bytes;
  return ref;
}

inline std::string_view PostingAccumulator::Suffix(const Entry& entry) const {
  if (entry.length <= 8) return {};
  return {At(entry.suffix), entry.length - 8u};
}

std::string_view PostingAccumulator::TermOf(const Entry& entry, std::string& scratch) const {
  scratch.resize(entry.length);
  for (std::size_t i = 0; i < entry.length && i < 8; ++i) {
    scratch[i] = static_cast<char>(entry.key >> (56 - 8 * i));
  }
  const std::string_view suffix = Suffix(entry);
  if (!suffix.empty()) std::memcpy(scratch.data() + 8, suffix.data(), suffix.size());
  return scratch;
}

template <class Visit>
void PostingAccumulator::ForEachPiece(const Entry& entry, Visit&& visit) const {
  std::size_t left = entry.bytes;
  std::size_t piece = std::min(left, kInlineBytes);
  visit(entry.inlineBytes, piece);
  left -= piece;
  std::uint32_t ref = entry.firstSlice;
  for (std::uint8_t shift = kFirstSliceShift; left > 0;
       shift = std::min<std::uint8_t>(shift + 1, kMaxSliceShift)) {
    const char* slice = At(ref);
    const std::size_t size = std::size_t{1} << shift;
    piece = std::min(left, size);
    visit(slice, piece);
    left -= piece;
    if (left > 0) std::memcpy(&ref, slice + size, kLinkBytes);
  }
}

inline PostingAccumulator::Entry* PostingAccumulator::Find(std::string_view term,
                                                          std::uint64_t key, std::uint64_t hash,
                                                          std::size_t& empty) const {
  const Slot* slots = slots_.data();
  const auto shortHash = static_cast<std::uint32_t>(hash);
  for (std::size_t i = (hash >> 32) & slotMask_;; i = (i + 1) & slotMask_) {
    const Slot slot = slots[i];
    if (slot.entry == 0) {
      empty = i;
      return nullptr;
    }
    if (slot.hash != shortHash) continue;
    Entry& entry = EntryAt(slot.entry - 1);
    // Terms of up to eight bytes are their key; longer ones compare the rest in the pool.
    if (entry.key == key && entry.length == term.size() &&
        (term.size() <= 8 || Suffix(entry) == term.substr(8))) {
      return &entry;
    }
  }
}

PostingAccumulator::Entry& PostingAccumulator::Insert(std::size_t slot, std::string_view term,
                                                      std::uint64_t key, std::uint64_t hash) {
  const std::uint32_t index = entryCount_++;
  slots_[slot] = {static_cast<std::uint32_t>(hash), index + 1};
  if ((index >> kEntryChunkShift) == entryChunks_.size()) {
    entryChunks_.emplace_back(new Entry[kEntryChunk]);
  }
  Entry& entry = EntryAt(index);
  entry.key = key;
  entry.write = entry.inlineBytes;
  entry.hashHigh = static_cast<std::uint32_t>(hash >> 32);
  entry.suffix = 0;
  entry.topicCount = 0;
  entry.bytes = 0;
  entry.length = static_cast<std::uint16_t>(term.size());
  entry.left = kInlineBytes;
  entry.sliceShift = 0;
  if (term.size() > 8) {
    entry.suffix = Allocate(term.size() - 8);
    std::memcpy(At(entry.suffix), term.data() + 8, term.size() - 8);
  }
  if (std::size_t{entryCount_} * 2 > slots_.size()) Grow();
  return entry;
}

void PostingAccumulator::Grow() {
  std::vector<Slot> slots(slots_.size() * 2);
  const std::size_t mask = slots.size() - 1;
  for (const Slot& slot : slots_) {
    if (slot.entry == 0) continue;
    std::size_t i = EntryAt(slot.entry - 1).hashHigh & mask;
    while (slots[i].entry != 0) i = (i + 1) & mask;
    slots[i] = slot;
  }
  slots_ = std::move(slots);
  slotMask_ = mask;
}

void PostingAccumulator::OpenSlice(Entry& entry) {
  const std::uint8_t shift = entry.sliceShift == 0
                                 ? kFirstSliceShift
                                 : std::min<std::uint8_t>(entry.sliceShift + 1, kMaxSliceShift);
  const std::size_t size = std::size_t{1} << shift;
  const std::uint32_t ref = Allocate(size + kLinkBytes);
  if (entry.sliceShift == 0) {
    entry.firstSlice = ref;
  } else {
    std::memcpy(entry.write, &ref, kLinkBytes);  // a full slice's write position is its link
  }
  entry.write = At(ref);
  entry.left = static_cast<std::uint16_t>(size);
  entry.sliceShift = shift;
}

void PostingAccumulator::AppendSlow(Entry& entry, const char* bytes, std::size_t count) {
  for (;;) {
    const std::size_t piece = std::min<std::size_t>(count, entry.left);
    std::memcpy(entry.write, bytes, piece);
    entry.write += piece;
    entry.left = static_cast<std::uint16_t>(entry.left - piece);
    bytes += piece;
    count -= piece;
    if (count == 0) return;
    OpenSlice(entry);
  }
}

inline void PostingAccumulator::File(Entry& entry, std::uint32_t topic, std::string_view bytes) {
  // A list starts with its first topic's number, then goes on with differences.
  const std::uint32_t value = entry.topicCount == 0 ? topic : topic - entry.lastTopic;
  if (entry.topicCount == 0) entry.firstTopic = topic;
  entry.lastTopic = topic;
  ++entry.topicCount;
  const std::size_t total = VarintLength(value) + bytes.size();
  entry.bytes += static_cast<std::uint32_t>(total);
  if (total <= entry.left) {
    CopyBytes(PutVarint(entry.write, value), bytes.data(), bytes.size());
    entry.write += total;
    entry.left = static_cast<std::uint16_t>(entry.left - total);
    return;
  }
  char number[10];
  AppendSlow(entry, number, PutVarint(number, value) - number);
  AppendSlow(entry, bytes.data(), bytes.size());
}

std::size_t PostingAccumulator::MemoryBytes() const {
  const std::size_t chunks = (std::size_t{entryCount_} + kEntryChunk - 1) >> kEntryChunkShift;
  // Sorting a run takes two keys per entry.
  return slots_.size() * sizeof(Slot) + chunks * kEntryChunk * sizeof(Entry) +
         std::size_t{entryCount_} * 2 * sizeof(SortKey) + poolBlock_ * kPoolBlock;
}

inline const PostingAccumulator::Entry* PostingAccumulator::Probe(std::uint64_t hash) const {
  const Slot slot = slots_[(hash >> 32) & slotMask_];
  if (slot.entry == 0 || slot.hash != static_cast<std::uint32_t>(hash)) return nullptr;
  return &EntryAt(slot.entry - 1);
}

bool PostingAccumulator::RoomFor(const TermBatch& batch) const {
  // Pool growth per term: its suffix, its bytes with a number, and at worst a fresh slice.
  const std::size_t worst = batch.keys.size() + batch.bytes.size() +
                            batch.terms.size() * (kMaxSliceBytes + 2 * kLinkBytes + 10);
  return batch.keys.size() <= kMaxFiledTermBytes && batch.bytes.size() <= kMaxFiledBytes &&
         poolBlock_ + worst / kPoolBlock + 2 < kPoolBlockLimit &&
         entryCount_ + batch.terms.size() < kMaxEntries;
}

bool PostingAccumulator::AddTopic(std::uint32_t topic, const TermBatch& batch) {
  const TermBatch::Term* const terms = batch.terms.data();
  const std::size_t n = batch.terms.size();
  // This shard's terms, then a tail of kAhead * 2 that names a term of hash 0, so that the
  // prefetching below needs no bounds.
  static constexpr TermBatch::Term kNoTerm{};
  if (mine_.size() < n + 2 * kAhead) mine_.resize(n + 2 * kAhead);
  const TermBatch::Term** const mine = mine_.data();
  std::size_t count = 0;
  if (shards_ == 1) {
    for (std::size_t t = 0; t < n; ++t) mine[t] = &terms[t];
    count = n;
  } else {
    const std::uint32_t shards = shards_;
    const std::uint32_t shard = shard_;
    for (std::size_t t = 0; t < n; ++t) {
      mine[count] = &terms[t];
      count += ShardOf(terms[t].hash, shards) == shard;
    }
  }
  std::fill(mine + count, mine + count + 2 * kAhead, &kNoTerm);
  // Almost every batch fits with room to spare, and its terms need no checks one by one.
  const bool roomy = RoomFor(batch);
  const std::string_view keys = batch.keys;
  const std::string_view bytes = batch.bytes;
  // Filing is bound by cache misses on the slot and then the entry. The terms are known in
  // advance, so each is fetched a few terms before it is filed: its slot, then (once the slot
  // is there) its entry.
  for (std::size_t i = 0; i < count; ++i) {
    Prefetch(&slots_[(mine[i + 2 * kAhead]->hash >> 32) & slotMask_]);
    if (const Entry* guess = Probe(mine[i + kAhead]->hash)) Prefetch(guess);
    const TermBatch::Term& term = *mine[i];
    if (!roomy) {
      if (term.keyLength > kMaxFiledTermBytes || term.bytesLength > kMaxFiledBytes) return false;
      // A topic may be split between two runs: each of its terms still lands in one of them.
      if (poolBlock_ >= kPoolBlockLimit || entryCount_ >= kMaxEntries) {
        if (!WriteRun()) return false;
      }
    }
    if (std::size_t{term.keyOffset} + term.keyLength > keys.size() ||
        std::size_t{term.bytesOffset} + term.bytesLength > bytes.size()) {
      return false;
    }
    const std::string_view key(keys.data() + term.keyOffset, term.keyLength);
    const std::uint64_t order = TermOrderKey(key);
    std::size_t empty = 0;
    Entry* entry = Find(key, order, term.hash, empty);
    File(entry ? *entry : Insert(empty, key, order, term.hash), topic,
         std::string_view(bytes.data() + term.bytesOffset, term.bytesLength));
  }
  if (MemoryBytes() < budget_) return true;
  return WriteRun();
}

void PostingAccumulator::SortEntries() {
  const std::size_t n = entryCount_;
  order_.resize(n);
  sorted_.resize(n);
  // A radix sort on the keys (stable, a byte at a time from the lowest, skipping bytes that all
  // keys share) orders almost everything; terms that share their first eight bytes then compare
  // the rest (a shorter term, zero-padded, is a prefix of the longer one).
  std::array<std::array<std::uint32_t, 256>, 8> counts{};
  for (std::uint32_t e = 0; e < n; ++e) {
    const std::uint64_t key = EntryAt(e).key;
    order_[e] = {key, e};
    for (std::size_t d = 0; d < 8; ++d) ++counts[d][(key >> (8 * d)) & 0xFF];
  }
  for (std::size_t d = 0; d < 8 && n > 0; ++d) {
    std::array<std::uint32_t, 256>& count = counts[d];
    if (count[(order_[0].key >> (8 * d)) & 0xFF] == n) continue;
    std::uint32_t at = 0;
    for (std::uint32_t& c : count) at += std::exchange(c, at);
    for (const SortKey& item : order_) sorted_[count[(item.key >> (8 * d)) & 0xFF]++] = item;
    order_.swap(sorted_);
  }
  SortTies(0, n, 0);
}

void PostingAccumulator::SortTies(std::size_t begin, std::size_t end, std::size_t depth) {
  // Within [begin, end) the terms agree on their first `depth` bytes and order_ on the keys of
  // the next eight; each run of equal keys goes on with the eight bytes after those.
  for (std::size_t i = begin; i < end;) {
    std::size_t j = i + 1;
    while (j < end && order_[j].key == order_[i].key) ++j;
    if (j - i > 1) {
      const std::size_t next = depth + 8;
      bool longer = false;
      for (std::size_t k = i; k < j; ++k) {
        const Entry& entry = EntryAt(order_[k].entry);
        longer = longer || entry.length > next;
        const std::string_view rest = Suffix(entry);
        order_[k].key = TermOrderKey(rest.substr(std::min(next - 8, rest.size())));
      }
      if (longer) {
        std::sort(order_.begin() + i, order_.begin() + j,
                  [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
        SortTies(i, j, next);
      } else {
        // No term goes on: the shorter is a prefix of the longer.
        std::sort(order_.begin() + i, order_.begin() + j, [this](const SortKey& a, const SortKey& b) {
          return EntryAt(a.entry).length < EntryAt(b.entry).length;
        });
      }
    }
    i = j;
  }
}

bool PostingAccumulator::WriteRun() {
  RunFile file(std::tmpfile());
  if (!file) return false;
  SortEntries();
  RunWriter writer(file.get());
  for (const SortKey& item : order_) {
    const Entry& entry = EntryAt(item.entry);
    writer.Head({TermOf(entry, scratch_), entry.firstTopic, entry.lastTopic, entry.topicCount,
                 entry.bytes});
    ForEachPiece(entry, [&](const char* piece, std::size_t count) { writer.Data(piece, count); });
  }
  if (!writer.Finish()) return false;
  runs_.push_back(std::move(file));
  Reset();
  return true;
}

bool PostingAccumulator::MergeInto(TermOutput& out) {
  std::vector<std::unique_ptr<MergeSource>> sources;
  for (const RunFile& run : runs_) sources.push_back(std::make_unique<DiskRun>(run.get()));
  SortEntries();
  sources.push_back(std::make_unique<MemoryRun>(*this));
  // The smallest term first; among equal terms the earlier run, whose topics come first.
  auto later = [&](std::size_t a, std::size_t b) {
    const MergeSource& x = *sources[a];
    const MergeSource& y = *sources[b];
    if (x.key != y.key) return x.key > y.key;
    const int order = x.head.term.compare(y.head.term);
    return order != 0 ? order > 0 : a > b;
  };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> heap(later);
  auto advance = [&](std::size_t s) {
    if (sources[s]->Next()) heap.push(s);
    return !sources[s]->failed();
  };
  for (std::size_t s = 0; s < sources.size(); ++s) {
    if (!advance(s)) return false;
  }
  std::vector<std::size_t> same;
  while (!heap.empty()) {
    same.assign(1, heap.top());
    heap.pop();
    const std::string_view term = sources[same[0]]->head.term;
    while (!heap.empty() && sources[heap.top()]->head.term == term) {
      same.push_back(heap.top());
      heap.pop();
    }
    // The term's runs follow each other: a later run's first topic number becomes a
    // difference to the earlier run's last.
    std::uint64_t count = 0;
    std::uint64_t length = 0;
    for (std::size_t k = 0; k < same.size(); ++k) {
      const RunRecordHead& head = sources[same[k]]->head;
      count += head.topicCount;
      length += head.dataLength;
      if (k == 0) continue;
      const RunRecordHead& before = sources[same[k - 1]]->head;
      if (head.firstTopic <= before.lastTopic) return false;
      length += VarintLength(head.firstTopic - before.lastTopic) - VarintLength(head.firstTopic);
    }
    char* write = out.Add(term, VarintLength(count) + length);
    if (write == nullptr) return false;
    write = PutVarint(write, count);
    for (std::size_t k = 0; k < same.size(); ++k) {
      const MergeSource& source = *sources[same[k]];
      std::size_t skip = 0;
      if (k > 0) {
        write = PutVarint(write, source.head.firstTopic - sources[same[k - 1]]->head.lastTopic);
        skip = VarintLength(source.head.firstTopic);
      }
      source.CopyData(write, skip);
      write += source.head.dataLength - skip;
    }
    for (std::size_t s : same) {
      if (!advance(s)) return false;
    }
  }
  return true;
}

}  // namespace titlefile
