#include "topic_indexer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "byte_codec.h"

namespace titlefile {
namespace {

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t FnvStep(std::uint64_t hash, char c) {
  return (hash ^ static_cast<std::uint8_t>(c)) * kFnvPrime;
}
std::uint64_t FinishHash(std::uint64_t hash) { return hash ^ (hash >> 29); }

// A slot of the term table keeps the hash's high half beside its group number + 1, so that most
// probes that miss are told apart without reading the group.
constexpr std::uint64_t kSlotTagMask = 0xFFFFFFFF00000000ull;

template <typename Word>
Word Load(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Equality of short byte strings (terms), where a call to memcmp would cost more than the
// compare: whole words, the last one overlapping the ones before.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
  if (size >= 8) {
    for (std::size_t k = 0; k + 8 < size; k += 8) {
      if (Load<std::uint64_t>(a + k) != Load<std::uint64_t>(b + k)) return false;
    }
    return Load<std::uint64_t>(a + size - 8) == Load<std::uint64_t>(b + size - 8);
  }
  if (size >= 4) {
    return Load<std::uint32_t>(a) == Load<std::uint32_t>(b) &&
           Load<std::uint32_t>(a + size - 4) == Load<std::uint32_t>(b + size - 4);
  }
  for (std::size_t k = 0; k < size; ++k) {
    if (a[k] != b[k]) return false;
  }
  return true;
}

// The first folded bytes of a word: enough to place the cut.
constexpr std::size_t kKeptBytes = kMaxTermBytes + 1;
using WordBytes = std::array<char, kKeptBytes>;

// A word as the scan folds it; its folded bytes are in the WordBytes the scan was given.
struct ScannedWord {
  std::size_t end = 0;   // in the text
  std::size_t size = 0;  // folded, after the cut
  std::uint64_t hash = 0;
  bool digit = false;  // an ASCII digit: only then can the word's chunk hold a typed value
};

// Folds and hashes the word that starts at text[i] (a word character) in one pass. Gives what
// WordSpans, FoldWord and HashTerm give.
ScannedWord ScanWord(std::string_view text, std::size_t i, WordBytes& bytes) {
  std::size_t size = 0;  // folded bytes, kept or not
  std::uint64_t fnv = kFnvOffset;
  std::uint8_t classes = 0xFF;  // the AND of the ASCII classes: only digits lack bit 0x40
  while (i < text.size()) {
    // The common case: a run of ASCII letters and digits that fits the kept bytes.
    const std::size_t run = std::min(text.size() - i, kKeptBytes - std::min(size, kKeptBytes));
    std::size_t k = 0;
    for (; k < run; ++k) {
      const std::uint8_t byteClass = kByteClass[static_cast<std::uint8_t>(text[i + k])];
      if (!IsAsciiWordClass(byteClass)) break;
      bytes[size + k] = static_cast<char>(byteClass);
      fnv = FnvStep(fnv, static_cast<char>(byteClass));
      classes &= byteClass;
    }
    i += k;
    size += k;
    if (i == text.size()) break;
    const std::uint8_t byteClass = kByteClass[static_cast<std::uint8_t>(text[i])];
    if (IsAsciiWordClass(byteClass)) {  // past the kept bytes: only count it
      classes &= byteClass;
      ++size;
      ++i;
      continue;
    }
    if (byteClass != kMultiByte) break;
    const NonAsciiChar c = DecodeNonAscii(text, i);
    if (!c.word) break;
    for (std::uint8_t b = 0; b < c.foldedLength; ++b, ++size) {
      if (size >= kKeptBytes) continue;
      bytes[size] = c.folded[b];
      fnv = FnvStep(fnv, c.folded[b]);
    }
    i += c.length;
  }
  const bool digit = (classes & 0x40) == 0;
  if (size <= kMaxTermBytes) return {i, size, FinishHash(fnv), digit};
  // Too long: cut at the last character boundary within the limit, as FoldWord does.
  size = kMaxTermBytes;
  while (size > 0 && (static_cast<std::uint8_t>(bytes[size]) & 0xC0) == 0x80) --size;
  return {i, size, HashTerm(std::string_view(bytes.data(), size)), digit};
}

}  // namespace

std::uint64_t HashTerm(std::string_view term) {
  std::uint64_t hash = kFnvOffset;
  for (char c : term) hash = FnvStep(hash, c);
  return FinishHash(hash);
}

TopicIndexer::TopicIndexer(IndexSettings settings) : settings_(std::move(settings)) {
  // An open-addressed table at most a quarter full: most words miss at their first slot.
  std::size_t size = 16;
  while (size < settings_.stopWords.size() * 4) size *= 2;
  stopSlots_.assign(size, StopSlot{});
  for (std::uint32_t i = 0; i < settings_.stopWords.size(); ++i) {
    const std::string& word = settings_.stopWords[i];
    const std::uint64_t hash = HashTerm(word);
    std::size_t slot = hash & (size - 1);
    while (stopSlots_[slot].word != kNoStopWord) slot = (slot + 1) & (size - 1);
    stopSlots_[slot] = {hash, i};
    longestStopWord_ = std::max(longestStopWord_, word.size());
  }
}

// The per-word steps are declared inline: they are called only in this file, and once per word.
inline bool TopicIndexer::IsStopWord(std::string_view folded, std::uint64_t hash) const {
  if (folded.size() > longestStopWord_) return false;
  const std::size_t mask = stopSlots_.size() - 1;
  for (std::size_t slot = hash & mask; stopSlots_[slot].word != kNoStopWord;
       slot = (slot + 1) & mask) {
    if (stopSlots_[slot].hash != hash) continue;
    const std::string& word = settings_.stopWords[stopSlots_[slot].word];
    if (word.size() == folded.size() && SameBytes(word.data(), folded.data(), folded.size())) {
      return true;
    }
  }
  return false;
}

void TopicIndexer::Rehash(std::size_t slotCount) {
  slots_.assign(slotCount, 0);
  const std::size_t mask = slotCount - 1;
  for (std::uint32_t g = 0; g < groups_.size(); ++g) {
    const std::uint64_t hash = groups_[g].hash;
    std::size_t i = hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = (hash & kSlotTagMask) | (g + 1);
  }
}

inline std::uint32_t TopicIndexer::FindOrAddGroup(std::string_view key, std::uint64_t hash) {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t tag = hash & kSlotTagMask;
  std::size_t i = hash & mask;
  for (;; i = (i + 1) & mask) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) return AddGroup(key, hash, i);
    if ((slot & kSlotTagMask) != tag) continue;
    const std::uint32_t g = static_cast<std::uint32_t>(slot) - 1;
    const Group& group = groups_[g];
    if (group.hash == hash && group.keyLength == key.size() &&
        SameBytes(keys_.data() + group.keyOffset, key.data(), key.size())) {
      return g;
    }
  }
}

std::uint32_t TopicIndexer::AddGroup(std::string_view key, std::uint64_t hash, std::size_t slot) {
  const auto g = static_cast<std::uint32_t>(groups_.size());
  Group& group = groups_.emplace_back();
  group.hash = hash;
  group.keyOffset = static_cast<std::uint32_t>(keys_.size());
  group.keyLength = static_cast<std::uint32_t>(key.size());
  keys_.append(key);
  slots_[slot] = (hash & kSlotTagMask) | (g + 1);
  if (groups_.size() * 2 > slots_.size()) Rehash(slots_.size() * 2);
  return g;
}

inline void TopicIndexer::Add(std::string_view key, std::uint64_t hash, Occurrence occurrence) {
  Group& group = groups_[FindOrAddGroup(key, hash)];
  const auto o = static_cast<std::uint32_t>(occurrences_.size());
  occurrences_.push_back({occurrence, 0});
  if (group.last == kNoOccurrence) {
    group.first = o;
  } else {
    occurrences_[group.last].next = o;
  }
  group.last = o;
}

inline void TopicIndexer::AddWord(std::span<char> folded, std::uint64_t hash, Occurrence occurrence,
                                  std::uint64_t& words) {
  const std::string_view word(folded.data(), folded.size());
  if (IsStopWord(word, hash)) return;
  ++words;
  std::string_view key = word;
  if (settings_.stemming) {
    key = std::string_view(folded.data(), StemWordInPlace(folded));
    if (key.size() != word.size()) hash = HashTerm(key);
  }
  Add(key, hash, occurrence);
}

void TopicIndexer::IndexField(std::string_view text, titlefile::Field field, std::uint64_t& words) {
  const bool typed = !settings_.typedBreakers.empty();
  typedValues_.clear();
  WordBytes bytes;
  std::uint32_t position = 0;
  // Typed values live in blank-separated chunks; a chunk is searched once, at its first word
  // with a digit, and its values are filed at the chunk's first word.
  std::size_t chunkStart = 0;
  std::uint32_t chunkWord = 0;
  std::size_t searchedUntil = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::uint8_t byteClass = kByteClass[static_cast<std::uint8_t>(text[i])];
    if (byteClass == kBlankByte) {
      chunkStart = ++i;
      chunkWord = position;
      continue;
    }
    if (byteClass == kOtherByte) {
      ++i;
      continue;
    }
    if (byteClass == kMultiByte) {
      const NonAsciiChar c = DecodeNonAscii(text, i);
      if (!c.word) {
        i += std::max<std::size_t>(c.length, 1);
        continue;
      }
    }
    const std::size_t begin = i;
    const ScannedWord word = ScanWord(text, i, bytes);
    i = word.end;
    if (typed && word.digit && begin >= searchedUntil) {
      searchedUntil = AppendChunkTypedValues(text, chunkStart, chunkWord, settings_.typedBreakers,
                                             typedValues_);
    }
    AddWord(std::span<char>(bytes.data(), word.size), word.hash, {field, position}, words);
    ++position;
  }
  for (const TypedValue& value : typedValues_) {
    TypedTermKeyInto(value.dtype, value.value, typedKey_);
    Add(typedKey_, HashTerm(typedKey_), {field, value.wordIndex});
  }
}

void TopicIndexer::Encode(TermBatch& batch) const {
  // Most terms occur a few times: two bytes an occurrence and three a term are rarely exceeded.
  batch.bytes.reserve(2 * occurrences_.size() + 3 * groups_.size());
  batch.terms.reserve(groups_.size());
  for (const Group& group : groups_) {
    TermBatch::Term& term = batch.terms.emplace_back();
    term.hash = group.hash;
    term.keyOffset = group.keyOffset;
    term.keyLength = group.keyLength;
    term.bytesOffset = static_cast<std::uint32_t>(batch.bytes.size());
    // The values follow their byte count, written first as a one-byte placeholder.
    batch.bytes += '\0';
    titlefile::Field field = Field::ScrollingRegion;
    std::uint64_t next = 0;
    for (std::uint32_t o = group.first;; o = occurrences_[o].next) {
      const Occurrence& occurrence = occurrences_[o].occurrence;
      if (occurrence.field != field) {
        batch.bytes += '\0';
        AppendUnsignedVarint(batch.bytes, static_cast<std::uint8_t>(occurrence.field));
        field = occurrence.field;
        next = 0;
      }
      AppendUnsignedVarint(batch.bytes, occurrence.position - next + 1);
      next = occurrence.position;
      if (o == group.last) break;
    }
    const std::size_t length = batch.bytes.size() - term.bytesOffset - 1;
    if (length < 0x80) {
      batch.bytes[term.bytesOffset] = static_cast<char>(length);
    } else {
      std::string count;
      AppendUnsignedVarint(count, length);
      batch.bytes.replace(term.bytesOffset, 1, count);
    }
    term.bytesLength = static_cast<std::uint32_t>(batch.bytes.size() - term.bytesOffset);
  }
  batch.keys.assign(keys_);
}

void TopicIndexer::Index(std::string_view nonScrollingText, std::string_view scrollingText,
                         std::string_view title, TermBatch& batch) {
  batch.terms.clear();
  batch.keys.clear();
  batch.bytes.clear();
  batch.words = 0;
  groups_.clear();
  occurrences_.clear();
  keys_.clear();
  // Room for a distinct term in every 16 bytes of text before the table, at most half full, must
  // grow: prose has about one in 30.
  const std::size_t textBytes = nonScrollingText.size() + scrollingText.size() + title.size();
  Rehash(std::bit_ceil(std::max<std::size_t>(256, textBytes / 8)));
  IndexField(nonScrollingText, Field::NonScrollingRegion, batch.words);
  IndexField(scrollingText, Field::ScrollingRegion, batch.words);
  IndexField(title, Field::Title, batch.words);
  Encode(batch);
}

}  // namespace titlefile
