// The full-text work done the slow, obvious way, for the tests and the fuzz target that hold the
// fast paths to it: a topic's TermBatch built from WordSpans, FoldWord, StemWord and
// FindTypedValues, and the typed values of a text found by trying every breaker on every chunk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "fulltext.h"
#include "postings.h"
#include "topic_indexer.h"

namespace titlefile::reference {

inline TermBatch IndexTopic(const IndexSettings& settings, std::string_view nonScrolling,
                            std::string_view scrolling, std::string_view title) {
  std::vector<std::pair<std::string, std::vector<Occurrence>>> terms;  // first seen first
  std::map<std::string, std::size_t> termIndex;
  const auto add = [&](std::string key, Occurrence occurrence) {
    const auto [it, added] = termIndex.try_emplace(key, terms.size());
    if (added) terms.emplace_back(std::move(key), std::vector<Occurrence>{});
    terms[it->second].second.push_back(occurrence);
  };
  TermBatch batch;
  const std::pair<Field, std::string_view> fields[] = {{Field::NonScrollingRegion, nonScrolling},
                                                       {Field::ScrollingRegion, scrolling},
                                                       {Field::Title, title}};
  for (const auto& [field, text] : fields) {
    const std::vector<WordSpan> spans = WordSpans(text);
    for (std::uint32_t w = 0; w < spans.size(); ++w) {
      const std::string folded =
          FoldWord(text.substr(spans[w].begin, spans[w].end - spans[w].begin));
      const auto& stop = settings.stopWords;
      if (std::find(stop.begin(), stop.end(), folded) != stop.end()) continue;
      add(settings.stemming ? StemWord(folded) : folded, {field, w});
      ++batch.words;
    }
    for (const TypedValue& value : FindTypedValues(text, spans, settings.typedBreakers)) {
      add(TypedTermKey(value.dtype, value.value), {field, value.wordIndex});
    }
  }
  for (const auto& [key, occurrences] : terms) {
    TermBatch::Term term;
    term.hash = HashTerm(key);
    term.keyOffset = static_cast<std::uint32_t>(batch.keys.size());
    term.keyLength = static_cast<std::uint32_t>(key.size());
    batch.keys += key;
    // A posting list's entry for topic 0 is that topic number (one byte) and then the bytes a
    // batch holds.
    std::string entry;
    AppendTopicPostings(entry, std::nullopt, 0, occurrences.data(), occurrences.size());
    term.bytesOffset = static_cast<std::uint32_t>(batch.bytes.size());
    batch.bytes.append(entry, 1);
    term.bytesLength = static_cast<std::uint32_t>(entry.size() - 1);
    batch.terms.push_back(term);
  }
  return batch;
}

// A batch as comparable values: each term's hash, key and bytes with its offsets, and the count.
using TermRow = std::tuple<std::uint64_t, std::string, std::string, std::uint32_t, std::uint32_t>;
inline std::pair<std::vector<TermRow>, std::uint64_t> Rows(const TermBatch& batch) {
  std::vector<TermRow> rows;
  for (const TermBatch::Term& term : batch.terms) {
    rows.emplace_back(term.hash, std::string(batch.KeyOf(term)), std::string(batch.BytesOf(term)),
                      term.keyOffset, term.bytesOffset);
  }
  return {rows, batch.words};
}

inline bool SameBatch(const TermBatch& a, const TermBatch& b) {
  return Rows(a) == Rows(b) && a.keys == b.keys && a.bytes == b.bytes;
}

// Typed values by the rule itself: every blank-separated chunk with a digit, trimmed of
// punctuation, read by every breaker; an all-digit chunk may take its era from the next chunk.
inline std::vector<TypedValue> TypedValues(std::string_view text,
                                           const std::vector<WordSpan>& words,
                                           const std::vector<DataTypeBreaker>& breakers) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  const auto trim = [](std::string_view chunk) {
    while (!chunk.empty() && std::string_view("([{<\"'").find(chunk.front()) != chunk.npos) {
      chunk.remove_prefix(1);
    }
    while (!chunk.empty() && std::string_view(")]}>\"',;:!?.").find(chunk.back()) != chunk.npos) {
      chunk.remove_suffix(1);
    }
    return chunk;
  };
  const auto chunkAt = [&](std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && !isBlank(text[end])) ++end;
    return std::pair(start, end);
  };
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::vector<TypedValue> values;
  std::size_t word = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (isBlank(text[i])) {
      ++i;
      continue;
    }
    const auto [start, end] = chunkAt(i);
    i = end;
    const std::string_view raw = text.substr(start, end - start);
    if (std::none_of(raw.begin(), raw.end(), isDigit)) continue;
    while (word < words.size() && words[word].end <= start) ++word;
    if (word == words.size()) break;
    const std::string_view chunk = trim(raw);
    const bool allDigits = !chunk.empty() && std::all_of(chunk.begin(), chunk.end(), isDigit);
    for (const DataTypeBreaker& breaker : breakers) {
      std::optional<double> value = ParseTypedValue(breaker.kind, chunk);
      if (!value && breaker.kind == BreakerKind::Epoch && allDigits) {
        std::size_t next = end;
        while (next < text.size() && isBlank(text[next])) ++next;
        const auto [eraStart, eraEnd] = chunkAt(next);
        const std::string era(trim(text.substr(eraStart, eraEnd - eraStart)));
        std::string upper = era;
        for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        if (upper == "AD" || upper == "BC" || upper == "BCE" || upper == "CE") {
          value = ParseEpoch(std::string(chunk) + era);
        }
      }
      if (value) values.push_back({breaker.dtype, *value, static_cast<std::uint32_t>(word)});
    }
  }
  return values;
}

inline bool SameValues(const std::vector<TypedValue>& a, const std::vector<TypedValue>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const TypedValue& x, const TypedValue& y) {
                      return x.dtype == y.dtype && x.value == y.value && x.wordIndex == y.wordIndex;
                    });
}

}  // namespace titlefile::reference
