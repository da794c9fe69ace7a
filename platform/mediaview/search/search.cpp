#include "search.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace mvsearch {

using titlefile::Field;

std::optional<titlefile::PostingList> IndexSource::PostingsOfTopics(
    std::string_view key, const std::vector<std::uint32_t>& topics,
    std::uint32_t& topicsWithKey) const {
  auto postings = Postings(key);
  if (!postings) return std::nullopt;
  topicsWithKey = static_cast<std::uint32_t>(postings->size());
  std::erase_if(*postings, [&](const titlefile::TopicOccurrences& entry) {
    return !std::binary_search(topics.begin(), topics.end(), entry.topic);
  });
  return postings;
}

std::optional<std::vector<titlefile::TopicFieldCounts>> IndexSource::TopicCounts(
    std::string_view key) const {
  const auto postings = Postings(key);
  if (!postings) return std::nullopt;
  std::vector<titlefile::TopicFieldCounts> counts;
  for (const auto& entry : *postings) {
    titlefile::TopicFieldCounts& topic = counts.emplace_back();
    topic.topic = entry.topic;
    for (const auto& occurrence : entry.occurrences)
      ++topic.counts[static_cast<std::size_t>(occurrence.field)];
  }
  return counts;
}

namespace {

// One matched word: where it is and how much it weighs (the rarity of its term).
// Where positions were not needed, a hit stands for all of a term's words in a field: position
// then numbers the term, and rarity is multiplied by the count.
struct Hit {
  std::uint32_t position = 0;
  Field field = Field::ScrollingRegion;
  bool typed = false;
  bool byTerm = false;
  float rarity = 0;
};

bool HitBefore(const Hit& a, const Hit& b) {
  return std::tuple(a.field, a.byTerm, a.position, a.typed) <
         std::tuple(b.field, b.byTerm, b.position, b.typed);
}
bool SameHit(const Hit& a, const Hit& b) {
  return a.field == b.field && a.byTerm == b.byTerm && a.position == b.position &&
         a.typed == b.typed;
}

// A run of words that matched one node: a term's word, a phrase, the words two NEAR operands
// matched together; for AND and OR the spans of both sides. Its words are hits[hitBegin,
// hitEnd) of its topic, so a term's thousands of spans cost no allocation each.
struct Span {
  Field field = Field::ScrollingRegion;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::uint32_t hitBegin = 0;
  std::uint32_t hitEnd = 0;
};

struct TopicSpans {
  std::uint32_t topic = 0;
  std::vector<Span> spans;  // by field, then first word
  std::vector<Hit> hits;
};

using Matches = std::vector<TopicSpans>;  // ascending topics

bool SpanBefore(const Span& a, const Span& b) {
  if (a.field != b.field) return a.field < b.field;
  if (a.first != b.first) return a.first < b.first;
  return a.last < b.last;
}

// Appends b's spans and hits to a's (spans then sorted again).
void Absorb(TopicSpans& a, TopicSpans& b) {
  const auto offset = static_cast<std::uint32_t>(a.hits.size());
  a.hits.insert(a.hits.end(), b.hits.begin(), b.hits.end());
  const std::size_t middle = a.spans.size();
  for (Span span : b.spans) {
    span.hitBegin += offset;
    span.hitEnd += offset;
    a.spans.push_back(span);
  }
  std::inplace_merge(a.spans.begin(), a.spans.begin() + static_cast<std::ptrdiff_t>(middle),
                     a.spans.end(), SpanBefore);
}

// Spans any one operation may hold while a query runs; more means the query matches too much
// to answer within bounded memory.
constexpr std::size_t kMaxSpans = 4'000'000;
// Keys read from the dictionary at a time while a wildcard or range is expanded.
constexpr std::size_t kKeyPage = 4096;
constexpr int kNoField = -1;

class Evaluator {
 public:
  // How terms are read. Counts: only topics and the weights of their hits are needed, so a
  // term's hits are one per field and spans stay empty; a phrase or NEAR then finds the topics
  // that may match (Relaxed: read as AND) and only those topics' positions are decoded.
  enum class Mode { Counts, Relaxed, Positions };

  Evaluator(const IndexSource& index, const std::vector<std::uint32_t>* scope,
            std::int32_t nearDistance, const SearchYield& yield, Mode mode)
      : index_(index),
        scope_(scope),
        mode_(mode),
        nearDistance_(static_cast<std::uint32_t>(std::max(nearDistance, 0))),
        yield_(yield) {}

  Matches Eval(const QueryNode& node, int field) {
    if (error_ != kSearchOk) return {};
    switch (node.kind) {
      case QueryNode::Kind::Term:
        return TermMatches(node.key, field, node.typed);
      case QueryNode::Kind::Wildcard:
      case QueryNode::Kind::Range:
        return Expanded(node, field);
      case QueryNode::Kind::Phrase:
        if (mode_ == Mode::Relaxed) return AllOf(node, field);
        if (mode_ == Mode::Counts) return WithPositions(node, field);
        return Phrase(node, field);
      case QueryNode::Kind::Field:
        return Eval(*node.children[0], node.field);
      case QueryNode::Kind::And:
      case QueryNode::Kind::Or:
      case QueryNode::Kind::Not:
      case QueryNode::Kind::Near: {
        if (node.kind == QueryNode::Kind::Near && mode_ == Mode::Relaxed) return AllOf(node, field);
        // The topics that may match are a superset, so what NOT removes cannot be relaxed.
        if (node.kind == QueryNode::Kind::Not && mode_ == Mode::Relaxed)
          return Eval(*node.children[0], field);
        if (node.kind == QueryNode::Kind::Near && mode_ == Mode::Counts)
          return WithPositions(node, field);
        Matches left = Eval(*node.children[0], field);
        if (error_ != kSearchOk) return {};
        if (left.empty() && node.kind != QueryNode::Kind::Or) return {};
        Matches right = Eval(*node.children[1], field);
        if (error_ != kSearchOk) return {};
        return Combine(node.kind, std::move(left), std::move(right));
      }
    }
    return {};
  }

  std::uint16_t error() const { return error_; }

 private:
  // The topics where every part of a phrase or NEAR occurs.
  Matches AllOf(const QueryNode& node, int field) {
    Matches all = Eval(*node.children[0], field);
    for (std::size_t c = 1; c < node.children.size() && !all.empty(); ++c) {
      Matches next = Eval(*node.children[c], field);
      if (error_ != kSearchOk) return {};
      all = Combine(QueryNode::Kind::And, std::move(all), std::move(next));
    }
    return all;
  }

  // A phrase or NEAR met while counting: positions of the topics that may match only.
  Matches WithPositions(const QueryNode& node, int field) {
    mode_ = Mode::Relaxed;
    const Matches candidates = Eval(node, field);
    mode_ = Mode::Counts;
    if (error_ != kSearchOk || candidates.empty()) return {};
    std::vector<std::uint32_t> topics;
    topics.reserve(candidates.size());
    for (const TopicSpans& topic : candidates) topics.push_back(topic.topic);
    const std::vector<std::uint32_t>* scope = scope_;
    scope_ = &topics;
    mode_ = Mode::Positions;
    Matches matches = Eval(node, field);
    mode_ = Mode::Counts;
    scope_ = scope;
    return matches;
  }

  bool InScope(std::uint32_t topic) const {
    return !scope_ || std::binary_search(scope_->begin(), scope_->end(), topic);
  }

  bool Yielded() {
    if (yield_ && calls_++ % 256 == 0 && yield_() != 0) error_ = kSearchStopped;
    return error_ != kSearchOk;
  }

  float Rarity(std::size_t topics) const {
    return static_cast<float>(
        std::log(1.0 + static_cast<double>(index_.TopicCount()) / std::max<std::size_t>(topics, 1)));
  }

  Matches TermCounts(const std::string& key, int field, bool typed) {
    const auto counts = index_.TopicCounts(key);
    if (!counts) {
      error_ = kSearchReadFailed;
      return {};
    }
    const float rarity = Rarity(counts->size());
    // Each word is indexed under one key, so the key stands for its words: hits that share it
    // are the same words and count once.
    const auto id = static_cast<std::uint32_t>(keyIds_.emplace(key, keyIds_.size()).first->second);
    Matches matches;
    for (const auto& topic : *counts) {
      if (Yielded()) return {};
      if (!InScope(topic.topic)) continue;
      TopicSpans entry{topic.topic, {}, {}};
      for (std::uint8_t f = 0; f < titlefile::kFieldCount; ++f) {
        if (topic.counts[f] == 0 || (field != kNoField && f != field)) continue;
        entry.hits.push_back({id, static_cast<Field>(f), typed, true,
                              rarity * static_cast<float>(topic.counts[f])});
      }
      if (!entry.hits.empty()) matches.push_back(std::move(entry));
    }
    return matches;
  }

  Matches TermMatches(const std::string& key, int field, bool typed) {
    if (mode_ != Mode::Positions) return TermCounts(key, field, typed);
    std::uint32_t topicsWithKey = 0;
    auto postings = scope_ ? index_.PostingsOfTopics(key, *scope_, topicsWithKey)
                           : index_.Postings(key);
    if (!postings) {
      error_ = kSearchReadFailed;
      return {};
    }
    if (!scope_) topicsWithKey = static_cast<std::uint32_t>(postings->size());
    const float rarity = Rarity(topicsWithKey);
    Matches matches;
    for (const auto& topic : *postings) {
      if (Yielded()) return {};
      if (!InScope(topic.topic)) continue;
      TopicSpans spans{topic.topic, {}, {}};
      for (const auto& occurrence : topic.occurrences) {
        if (field != kNoField && static_cast<int>(occurrence.field) != field) continue;
        const auto at = static_cast<std::uint32_t>(spans.hits.size());
        spans.hits.push_back({occurrence.position, occurrence.field, typed, false, rarity});
        spans.spans.push_back({occurrence.field, occurrence.position, occurrence.position, at,
                               at + 1});
      }
      // Postings group a topic's occurrences by field in the order the fields were indexed.
      if (!std::is_sorted(spans.spans.begin(), spans.spans.end(), SpanBefore))
        std::sort(spans.spans.begin(), spans.spans.end(), SpanBefore);
      if (!spans.spans.empty()) matches.push_back(std::move(spans));
    }
    return matches;
  }

  // A wildcard or a range: the union of the matches of every dictionary key it stands for.
  Matches Expanded(const QueryNode& node, int field) {
    const bool wildcard = node.kind == QueryNode::Kind::Wildcard;
    // Word keys begin with a letter or digit; typed keys with \x01.
    std::string from = wildcard ? (node.key.empty() ? std::string("0") : node.key) : node.key;
    std::string high = wildcard ? node.key + std::string(titlefile::kMaxTermBytes + 1, '\xFF')
                                : node.high;
    std::vector<std::string> keys;
    while (error_ == kSearchOk) {
      const auto page = index_.KeysInRange(from, high, kKeyPage);
      if (!page) {
        error_ = kSearchReadFailed;
        return {};
      }
      for (const auto& [key, count] : *page) {
        if (wildcard && (titlefile::IsTypedTermKey(key) || !MatchesWildcard(node.pattern, key)))
          continue;
        keys.push_back(key);
        if (keys.size() > kMaxExpandedTerms) {
          error_ = kSearchTooManyMatches;
          return {};
        }
      }
      if (page->size() < kKeyPage) break;
      from = page->back().first;
      from.push_back('\0');
      if (yield_ && yield_() != 0) error_ = kSearchStopped;
    }
    Matches all;
    std::size_t spans = 0;
    for (const std::string& key : keys) {
      Matches one = TermMatches(key, field, node.typed);
      if (error_ != kSearchOk) return {};
      for (auto& topic : one) {
        spans += topic.spans.size();
        all.push_back(std::move(topic));
      }
      if (spans > kMaxSpans) {
        error_ = kSearchTooManyMatches;
        return {};
      }
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const TopicSpans& a, const TopicSpans& b) { return a.topic < b.topic; });
    Matches matches;
    for (TopicSpans& topic : all) {
      if (!matches.empty() && matches.back().topic == topic.topic) {
        Absorb(matches.back(), topic);
      } else {
        matches.push_back(std::move(topic));
      }
    }
    return matches;
  }

  static const Span* FindAt(const std::vector<Span>& spans, Field field, std::uint32_t first) {
    const Span probe{field, first, 0, 0, 0};
    auto it = std::lower_bound(spans.begin(), spans.end(), probe, SpanBefore);
    return it != spans.end() && it->field == field && it->first == first ? &*it : nullptr;
  }

  static void CopyHits(const TopicSpans& from, const Span& span, std::vector<Hit>& to) {
    to.insert(to.end(), from.hits.begin() + span.hitBegin, from.hits.begin() + span.hitEnd);
  }

  // Every word in its place after the first; stop words between them keep their places.
  Matches Phrase(const QueryNode& node, int field) {
    std::vector<Matches> words;
    for (const auto& child : node.children) {
      words.push_back(Eval(*child, field));
      if (error_ != kSearchOk || words.back().empty()) return {};
    }
    Matches matches;
    std::vector<std::size_t> at(words.size(), 0);
    std::vector<const Span*> parts(words.size());
    for (const TopicSpans& head : words[0]) {
      bool everywhere = true;
      for (std::size_t w = 1; w < words.size() && everywhere; ++w) {
        while (at[w] < words[w].size() && words[w][at[w]].topic < head.topic) ++at[w];
        everywhere = at[w] < words[w].size() && words[w][at[w]].topic == head.topic;
      }
      if (!everywhere) continue;
      TopicSpans found{head.topic, {}, {}};
      for (const Span& start : head.spans) {
        parts[0] = &start;
        bool whole = true;
        for (std::size_t w = 1; w < words.size() && whole; ++w) {
          parts[w] = FindAt(words[w][at[w]].spans, start.field, start.first + node.offsets[w]);
          whole = parts[w] != nullptr;
        }
        if (!whole) continue;
        const auto begin = static_cast<std::uint32_t>(found.hits.size());
        CopyHits(head, start, found.hits);
        for (std::size_t w = 1; w < words.size(); ++w) CopyHits(words[w][at[w]], *parts[w], found.hits);
        found.spans.push_back({start.field, start.first, start.first + node.offsets.back(), begin,
                               static_cast<std::uint32_t>(found.hits.size())});
      }
      if (!found.spans.empty()) matches.push_back(std::move(found));
    }
    return matches;
  }

  static std::uint32_t Gap(const Span& a, const Span& b) {
    if (a.last < b.first) return b.first - a.last;
    if (b.last < a.first) return a.first - b.last;
    return 0;
  }

  // The spans of two NEAR operands that lie within the distance, joined; spans over the same
  // words merge, so chained NEARs stay within the title's words.
  std::optional<TopicSpans> NearSpans(const TopicSpans& left, const TopicSpans& right) {
    struct Pair {
      Field field;
      std::uint32_t first, last;
      const Span* a;
      const Span* b;
    };
    std::vector<Pair> pairs;
    std::uint32_t widest = 0;
    for (const Span& b : right.spans) widest = std::max(widest, b.last - b.first);
    const std::uint32_t reach = nearDistance_ + widest;
    for (const Span& a : left.spans) {
      const Span probe{a.field, a.first > reach ? a.first - reach : 0, 0, 0, 0};
      for (auto it = std::lower_bound(right.spans.begin(), right.spans.end(), probe, SpanBefore);
           it != right.spans.end() && it->field == a.field &&
           it->first <= a.last + nearDistance_;
           ++it) {
        if (Gap(a, *it) > nearDistance_) continue;
        pairs.push_back({a.field, std::min(a.first, it->first), std::max(a.last, it->last), &a, &*it});
        if (pairs.size() > kMaxSpans) {
          error_ = kSearchTooManyMatches;
          return std::nullopt;
        }
      }
    }
    if (pairs.empty()) return std::nullopt;
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
      return std::tuple(x.field, x.first, x.last) < std::tuple(y.field, y.first, y.last);
    });
    TopicSpans joined{left.topic, {}, {}};
    for (std::size_t i = 0; i < pairs.size();) {
      const auto begin = static_cast<std::uint32_t>(joined.hits.size());
      std::size_t j = i;
      for (; j < pairs.size() && pairs[j].field == pairs[i].field &&
             pairs[j].first == pairs[i].first && pairs[j].last == pairs[i].last;
           ++j) {
        CopyHits(left, *pairs[j].a, joined.hits);
        CopyHits(right, *pairs[j].b, joined.hits);
      }
      const auto from = joined.hits.begin() + begin;
      std::sort(from, joined.hits.end(), HitBefore);
      joined.hits.erase(std::unique(from, joined.hits.end(), SameHit), joined.hits.end());
      joined.spans.push_back({pairs[i].field, pairs[i].first, pairs[i].last, begin,
                              static_cast<std::uint32_t>(joined.hits.size())});
      i = j;
    }
    return joined;
  }

  Matches Combine(QueryNode::Kind kind, Matches left, Matches right) {
    Matches out;
    std::size_t i = 0, j = 0;
    while (i < left.size() || j < right.size()) {
      if (Yielded()) return {};
      const bool takeLeft = j == right.size() || (i < left.size() && left[i].topic < right[j].topic);
      const bool takeRight = i == left.size() || (j < right.size() && right[j].topic < left[i].topic);
      if (takeLeft) {
        if (kind == QueryNode::Kind::Or || kind == QueryNode::Kind::Not)
          out.push_back(std::move(left[i]));
        ++i;
      } else if (takeRight) {
        if (kind == QueryNode::Kind::Or) out.push_back(std::move(right[j]));
        ++j;
      } else {
        TopicSpans& a = left[i++];
        TopicSpans& b = right[j++];
        if (kind == QueryNode::Kind::And || kind == QueryNode::Kind::Or) {
          Absorb(a, b);
          out.push_back(std::move(a));
        } else if (kind == QueryNode::Kind::Near) {
          auto near = NearSpans(a, b);
          if (error_ != kSearchOk) return {};
          if (near) out.push_back(std::move(*near));
        }
      }
    }
    return out;
  }

  const IndexSource& index_;
  const std::vector<std::uint32_t>* scope_;
  Mode mode_;
  std::map<std::string, std::size_t> keyIds_;
  std::uint32_t nearDistance_;
  const SearchYield& yield_;
  std::uint64_t calls_ = 0;
  std::uint16_t error_ = kSearchOk;
};

// Hits in the title weigh most, then those in the non-scrolling region.
double FieldWeight(Field field) {
  switch (field) {
    case Field::Title:
      return 4.0;
    case Field::NonScrollingRegion:
      return 2.0;
    default:
      return 1.0;
  }
}

// Every word the topic matched by, once.
std::vector<Hit> HitsOf(TopicSpans& topic) {
  std::vector<Hit> hits = std::move(topic.hits);
  std::sort(hits.begin(), hits.end(), HitBefore);
  hits.erase(std::unique(hits.begin(), hits.end(), SameHit), hits.end());
  return hits;
}

}  // namespace

SearchResult RunQuery(const QueryNode& query, const IndexSource& index,
                      const SearchOptions& options) {
  SearchResult result;
  Evaluator evaluator(index, options.scope, options.nearDistance, options.yield,
                      Evaluator::Mode::Counts);
  Matches matches = evaluator.Eval(query, kNoField);
  if (evaluator.error() != kSearchOk) {
    result.error = evaluator.error();
    return result;
  }
  result.topics.reserve(matches.size());
  for (TopicSpans& topic : matches) {
    double score = 0;
    for (const Hit& hit : HitsOf(topic)) score += hit.rarity * FieldWeight(hit.field);
    result.topics.push_back({topic.topic, score});
  }
  std::stable_sort(result.topics.begin(), result.topics.end(),
                   [](const RankedTopic& a, const RankedTopic& b) { return a.score > b.score; });
  return result;
}

TopicMatches MatchedWordsInTopic(const QueryNode& query, const IndexSource& index,
                                 std::uint32_t topic, std::int32_t nearDistance) {
  TopicMatches result;
  const std::vector<std::uint32_t> scope{topic};
  const SearchYield none;
  Evaluator evaluator(index, &scope, nearDistance, none, Evaluator::Mode::Positions);
  Matches matches = evaluator.Eval(query, kNoField);
  result.error = evaluator.error();
  if (result.error != kSearchOk || matches.empty()) return result;
  for (const Hit& hit : HitsOf(matches[0])) {
    result.words.push_back({hit.field, hit.position, hit.typed});
  }
  return result;
}

std::vector<TextRange> MatchedRanges(std::string_view fieldText,
                                     const std::vector<MatchedWord>& words, Field field) {
  std::vector<TextRange> ranges;
  const auto spans = titlefile::WordSpans(fieldText);
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  for (const MatchedWord& word : words) {
    if (word.field != field || word.position >= spans.size()) continue;
    TextRange range{spans[word.position].begin, spans[word.position].end};
    if (word.typed) {
      // The value runs on to the last word of its blank-separated chunk.
      for (std::size_t next = word.position + 1; next < spans.size(); ++next) {
        const auto between = fieldText.substr(range.end, spans[next].begin - range.end);
        if (std::any_of(between.begin(), between.end(), isBlank)) break;
        range.end = spans[next].end;
      }
    }
    if (!ranges.empty() && ranges.back().end >= range.begin) {
      ranges.back().end = std::max(ranges.back().end, range.end);
    } else {
      ranges.push_back(range);
    }
  }
  return ranges;
}

}  // namespace mvsearch
