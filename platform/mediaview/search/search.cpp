#include "search.h"

#include <algorithm>
#include <cmath>

namespace mvsearch {

using titlefile::Field;

namespace {

// One matched word: where it is and how much it weighs (the rarity of its term).
struct Hit {
  std::uint32_t position = 0;
  Field field = Field::ScrollingRegion;
  bool typed = false;
  float rarity = 0;
};

// A run of words that matched one node: a term's word, a phrase, the words two NEAR operands
// matched together; for AND and OR the spans of both sides.
struct Span {
  Field field = Field::ScrollingRegion;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::vector<Hit> hits;
};

struct TopicSpans {
  std::uint32_t topic = 0;
  std::vector<Span> spans;  // by field, then first word
};

using Matches = std::vector<TopicSpans>;  // ascending topics

bool SpanBefore(const Span& a, const Span& b) {
  if (a.field != b.field) return a.field < b.field;
  if (a.first != b.first) return a.first < b.first;
  return a.last < b.last;
}

// Spans any one topic may hold while a query runs; more means the query matches too much to
// answer within bounded memory.
constexpr std::size_t kMaxSpans = 4'000'000;
// Keys read from the dictionary at a time while a wildcard or range is expanded.
constexpr std::size_t kKeyPage = 4096;
constexpr int kNoField = -1;

class Evaluator {
 public:
  Evaluator(const IndexSource& index, const std::vector<std::uint32_t>* scope,
            std::int32_t nearDistance, const SearchYield& yield)
      : index_(index),
        scope_(scope),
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
        return Phrase(node, field);
      case QueryNode::Kind::Field:
        return Eval(*node.children[0], node.field);
      case QueryNode::Kind::And:
      case QueryNode::Kind::Or:
      case QueryNode::Kind::Not:
      case QueryNode::Kind::Near: {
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

  Matches TermMatches(const std::string& key, int field, bool typed) {
    const auto postings = index_.Postings(key);
    if (!postings) {
      error_ = kSearchReadFailed;
      return {};
    }
    const float rarity = Rarity(postings->size());
    Matches matches;
    for (const auto& topic : *postings) {
      if (Yielded()) return {};
      if (!InScope(topic.topic)) continue;
      TopicSpans spans{topic.topic, {}};
      for (const auto& occurrence : topic.occurrences) {
        if (field != kNoField && static_cast<int>(occurrence.field) != field) continue;
        spans.spans.push_back({occurrence.field, occurrence.position, occurrence.position,
                               {{occurrence.position, occurrence.field, typed, rarity}}});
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
    std::vector<std::pair<std::uint32_t, Span>> all;
    for (const std::string& key : keys) {
      Matches one = TermMatches(key, field, node.typed);
      if (error_ != kSearchOk) return {};
      for (auto& topic : one) {
        for (auto& span : topic.spans) all.emplace_back(topic.topic, std::move(span));
      }
      if (all.size() > kMaxSpans) {
        error_ = kSearchTooManyMatches;
        return {};
      }
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : SpanBefore(a.second, b.second);
    });
    Matches matches;
    for (auto& [topic, span] : all) {
      if (matches.empty() || matches.back().topic != topic) matches.push_back({topic, {}});
      matches.back().spans.push_back(std::move(span));
    }
    return matches;
  }

  static const Span* FindAt(const std::vector<Span>& spans, Field field, std::uint32_t first) {
    const Span probe{field, first, 0, {}};
    auto it = std::lower_bound(spans.begin(), spans.end(), probe, SpanBefore);
    return it != spans.end() && it->field == field && it->first == first ? &*it : nullptr;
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
    for (const TopicSpans& head : words[0]) {
      bool everywhere = true;
      for (std::size_t w = 1; w < words.size() && everywhere; ++w) {
        while (at[w] < words[w].size() && words[w][at[w]].topic < head.topic) ++at[w];
        everywhere = at[w] < words[w].size() && words[w][at[w]].topic == head.topic;
      }
      if (!everywhere) continue;
      TopicSpans found{head.topic, {}};
      for (const Span& start : head.spans) {
        Span phrase{start.field, start.first, start.first + node.offsets.back(), start.hits};
        bool whole = true;
        for (std::size_t w = 1; w < words.size() && whole; ++w) {
          const Span* next =
              FindAt(words[w][at[w]].spans, start.field, start.first + node.offsets[w]);
          whole = next != nullptr;
          if (next) phrase.hits.insert(phrase.hits.end(), next->hits.begin(), next->hits.end());
        }
        if (whole) found.spans.push_back(std::move(phrase));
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

  // The spans of two NEAR operands that lie within the distance, joined; each joined span once.
  std::vector<Span> NearSpans(const std::vector<Span>& left, const std::vector<Span>& right) {
    std::vector<Span> joined;
    std::uint32_t widest = 0;
    for (const Span& b : right) widest = std::max(widest, b.last - b.first);
    for (const Span& a : left) {
      const std::uint32_t reach = nearDistance_ + widest;
      const Span probe{a.field, a.first > reach ? a.first - reach : 0, 0, {}};
      for (auto it = std::lower_bound(right.begin(), right.end(), probe, SpanBefore);
           it != right.end() && it->field == a.field && it->first <= a.last + nearDistance_;
           ++it) {
        if (Gap(a, *it) > nearDistance_) continue;
        Span both{a.field, std::min(a.first, it->first), std::max(a.last, it->last), a.hits};
        both.hits.insert(both.hits.end(), it->hits.begin(), it->hits.end());
        joined.push_back(std::move(both));
        if (joined.size() > kMaxSpans) {
          error_ = kSearchTooManyMatches;
          return {};
        }
      }
    }
    std::sort(joined.begin(), joined.end(), SpanBefore);
    // Spans with the same words merge, so chained NEARs stay within the title's words.
    std::vector<Span> merged;
    for (Span& span : joined) {
      if (!merged.empty() && merged.back().field == span.field &&
          merged.back().first == span.first && merged.back().last == span.last) {
        auto& hits = merged.back().hits;
        hits.insert(hits.end(), span.hits.begin(), span.hits.end());
      } else {
        merged.push_back(std::move(span));
      }
    }
    for (Span& span : merged) Dedupe(span.hits);
    return merged;
  }

  static void Dedupe(std::vector<Hit>& hits) {
    const auto key = [](const Hit& h) { return std::tuple(h.field, h.position, h.typed); };
    std::sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) { return key(a) < key(b); });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [&](const Hit& a, const Hit& b) { return key(a) == key(b); }),
               hits.end());
  }

  static std::vector<Span> Joined(std::vector<Span> a, std::vector<Span>& b) {
    std::vector<Span> all;
    all.reserve(a.size() + b.size());
    std::merge(std::make_move_iterator(a.begin()), std::make_move_iterator(a.end()),
               std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()),
               std::back_inserter(all), SpanBefore);
    return all;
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
          out.push_back({a.topic, Joined(std::move(a.spans), b.spans)});
        } else if (kind == QueryNode::Kind::Near) {
          std::vector<Span> near = NearSpans(a.spans, b.spans);
          if (error_ != kSearchOk) return {};
          if (!near.empty()) out.push_back({a.topic, std::move(near)});
        }
      }
    }
    return out;
  }

  const IndexSource& index_;
  const std::vector<std::uint32_t>* scope_;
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

std::vector<Hit> HitsOf(TopicSpans& topic) {
  std::vector<Hit> hits;
  for (Span& span : topic.spans) hits.insert(hits.end(), span.hits.begin(), span.hits.end());
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return std::tuple(a.field, a.position, a.typed) < std::tuple(b.field, b.position, b.typed);
  });
  hits.erase(std::unique(hits.begin(), hits.end(),
                         [](const Hit& a, const Hit& b) {
                           return a.field == b.field && a.position == b.position &&
                                  a.typed == b.typed;
                         }),
             hits.end());
  return hits;
}

}  // namespace

SearchResult RunQuery(const QueryNode& query, const IndexSource& index,
                      const SearchOptions& options) {
  SearchResult result;
  Evaluator evaluator(index, options.scope, options.nearDistance, options.yield);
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
  Evaluator evaluator(index, &scope, nearDistance, none);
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
