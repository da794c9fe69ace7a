#include "topic_indexer.h"

#include <algorithm>

#include "byte_codec.h"

namespace titlefile {

std::uint64_t HashTerm(std::string_view term) {
  std::uint64_t hash = 1469598103934665603ull;
  for (char c : term) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 1099511628211ull;
  }
  return hash ^ (hash >> 29);
}

TopicIndexer::TopicIndexer(IndexSettings settings) : settings_(std::move(settings)) {
  // An open-addressed table at most a quarter full: most words miss at their first slot.
  std::size_t size = 16;
  while (size < settings_.stopWords.size() * 4) size *= 2;
  stopSlots_.assign(size, kNoStopWord);
  for (std::uint32_t i = 0; i < settings_.stopWords.size(); ++i) {
    std::size_t slot = HashTerm(settings_.stopWords[i]) & (size - 1);
    while (stopSlots_[slot] != kNoStopWord) slot = (slot + 1) & (size - 1);
    stopSlots_[slot] = i;
  }
  slots_.assign(1024, 0);
}

bool TopicIndexer::IsStopWord(std::string_view folded, std::uint64_t hash) const {
  const std::size_t mask = stopSlots_.size() - 1;
  for (std::size_t slot = hash & mask; stopSlots_[slot] != kNoStopWord; slot = (slot + 1) & mask) {
    if (settings_.stopWords[stopSlots_[slot]] == folded) return true;
  }
  return false;
}

void TopicIndexer::Add(std::string_view key, Occurrence occurrence, TermBatch& batch) {
  Add(key, HashTerm(key), occurrence, batch);
}

void TopicIndexer::Add(std::string_view key, std::uint64_t hash, Occurrence occurrence,
                       TermBatch& batch) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  for (;; i = (i + 1) & mask) {
    const std::uint32_t slot = slots_[i];
    if (slot == 0) break;
    Group& group = groups_[slot - 1];
    if (group.hash == hash && batch.keys.compare(group.keyOffset, group.keyLength, key) == 0) {
      group.occurrences.push_back(occurrence);
      return;
    }
  }
  if (used_ == groups_.size()) groups_.emplace_back();
  Group& group = groups_[used_++];
  group.hash = hash;
  group.keyOffset = static_cast<std::uint32_t>(batch.keys.size());
  group.keyLength = static_cast<std::uint32_t>(key.size());
  group.occurrences.assign(1, occurrence);
  batch.keys.append(key);
  slots_[i] = static_cast<std::uint32_t>(used_);
  if (used_ * 2 > slots_.size()) {
    std::vector<std::uint32_t> slots(slots_.size() * 2, 0);
    const std::size_t bigger = slots.size() - 1;
    for (std::uint32_t g = 0; g < used_; ++g) {
      std::size_t j = groups_[g].hash & bigger;
      while (slots[j] != 0) j = (j + 1) & bigger;
      slots[j] = g + 1;
    }
    slots_ = std::move(slots);
  }
}

void TopicIndexer::Field(std::string_view text, titlefile::Field field, TermBatch& batch) {
  WordSpansInto(text, spans_);
  for (std::uint32_t w = 0; w < spans_.size(); ++w) {
    FoldWordInto(text.substr(spans_[w].begin, spans_[w].end - spans_[w].begin), folded_);
    const std::uint64_t hash = HashTerm(folded_);
    if (IsStopWord(folded_, hash)) continue;
    if (settings_.stemming) {
      stemmed_ = StemWord(folded_);
      Add(stemmed_, {field, w}, batch);
    } else {
      Add(folded_, hash, {field, w}, batch);
    }
    ++batch.words;
  }
  for (const TypedValue& value : FindTypedValues(text, spans_, settings_.typedBreakers)) {
    Add(TypedTermKey(value.dtype, value.value), {field, value.wordIndex}, batch);
  }
}

void TopicIndexer::Index(std::string_view nonScrollingText, std::string_view scrollingText,
                         std::string_view title, TermBatch& batch) {
  batch.terms.clear();
  batch.keys.clear();
  batch.bytes.clear();
  batch.words = 0;
  used_ = 0;
  std::fill(slots_.begin(), slots_.end(), 0);
  Field(nonScrollingText, Field::NonScrollingRegion, batch);
  Field(scrollingText, Field::ScrollingRegion, batch);
  Field(title, Field::Title, batch);
  std::string values;
  for (std::size_t g = 0; g < used_; ++g) {
    const Group& group = groups_[g];
    values.clear();
    titlefile::Field current = Field::ScrollingRegion;
    std::uint64_t next = 0;
    for (const Occurrence& o : group.occurrences) {
      if (o.field != current) {
        values += '\0';
        AppendUnsignedVarint(values, static_cast<std::uint8_t>(o.field));
        current = o.field;
        next = 0;
      }
      AppendUnsignedVarint(values, o.position - next + 1);
      next = o.position;
    }
    TermBatch::Term term;
    term.hash = group.hash;
    term.keyOffset = group.keyOffset;
    term.keyLength = group.keyLength;
    term.bytesOffset = static_cast<std::uint32_t>(batch.bytes.size());
    AppendUnsignedVarint(batch.bytes, values.size());
    batch.bytes += values;
    term.bytesLength = static_cast<std::uint32_t>(batch.bytes.size() - term.bytesOffset);
    batch.terms.push_back(term);
  }
}

}  // namespace titlefile
