// Full-text search: topic lists (search results, groups, one topic, their combinations) and the
// highlight sets from which each topic's hits are made.
#include <algorithm>
#include <set>

#include "platform/mediaview/layout/region_index.h"
#include "platform/mediaview/search/title_index_source.h"
#include "runtime_state.h"

// What a highlight set keeps from a successful search: the parsed query and the distance it ran
// with, so hits can be worked out later, topic by topic. Sharing the title data keeps the reader
// alive after the title handle is closed.
struct MVHighlightQuery {
  std::shared_ptr<TitleData> title;
  std::unique_ptr<mvsearch::QueryNode> root;
  std::int32_t nearDistance = kMVDefaultNearDistance;
};

namespace {

bool FailSearch(MVError* error, std::uint16_t number) {
  return Fail(error, number, std::string(mvsearch::SearchErrorText(number)));
}

// Adds nothing for continuation bytes (10xxxxxx). A lead byte of 0xF0 or above starts a four-byte
// character, which takes a surrogate pair in UTF-16, so it counts as two. "aé" is three bytes and
// two units.
std::int32_t Utf16Units(std::string_view utf8) {
  std::int32_t units = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// Maps byte offsets of a region's plain text (titlefile::PlainText) to region positions: the
// plain text joins the same paragraphs in the same order, with one separator byte where the
// region counts a paragraph end, and nothing for pictures, which the region counts.
class PlainToRegion {
 public:
  // Walks the paragraphs with two counters, plain in bytes and position in region units, and notes
  // both at the start of every styled text. position restarts from unit.start in each paragraph,
  // but plain runs on through the whole region, so one separator miscounted here would shift every
  // later hit.
  explicit PlainToRegion(const titlefile::Region& region) {
    const topiclayout::RegionIndex index(region);
    const auto& units = index.units();
    std::uint32_t plain = 0;
    for (std::size_t u = 0; u < units.size(); ++u) {
      const topiclayout::TextUnit& unit = units[u];
      if (unit.cell >= 0 && unit.indexInCell > 0) ++plain;  // the blank between cell paragraphs
      std::int32_t position = unit.start;
      for (const titlefile::Piece& piece : unit.paragraph->pieces) {
        if (const auto* text = std::get_if<titlefile::StyledText>(&piece)) {
          pieces_.push_back({plain, position, text->text});
          plain += static_cast<std::uint32_t>(text->text.size());
          position += Utf16Units(text->text);
        } else {
          // Tabs and line breaks take one byte and one position. Other pieces that are not text
          // take a position but no byte.
          if (std::holds_alternative<titlefile::TabMark>(piece) ||
              std::holds_alternative<titlefile::LineBreakMark>(piece))
            ++plain;
          ++position;
        }
      }
      if (unit.cell < 0) {
        ++plain;  // paragraph end
      } else {
        // The block is compared as well as the cell, because two neighbouring blocks can carry the
        // same cell number. After the last cell of a block both additions below apply, so plain
        // grows by two.
        const bool cellEnds = u + 1 == units.size() || units[u + 1].cell != unit.cell ||
                              units[u + 1].block != unit.block;
        if (cellEnds) ++plain;  // the tab after a cell
        if (u + 1 == units.size() || units[u + 1].block != unit.block) ++plain;  // row end
      }
    }
  }

  // Finds the last piece that starts at or before the offset and measures the bytes inside it in
  // UTF-16 units. With pieces at 0 and 6, offset 8 picks the second and measures its first two
  // bytes. The binary search works because plain only grows while the pieces are recorded. An
  // offset before the first piece gives 0.
  std::int32_t Position(std::uint32_t plain) const {
    auto it = std::upper_bound(pieces_.begin(), pieces_.end(), plain,
                               [](std::uint32_t b, const Piece& p) { return b < p.plain; });
    if (it == pieces_.begin()) return 0;
    --it;
    // An offset in the gap behind a piece, such as a paragraph end, is held at the end of that
    // piece: for "abc" at 0, offsets 3 and 4 both give three units.
    const std::size_t inside = std::min<std::size_t>(plain - it->plain, it->text.size());
    return it->position + Utf16Units(std::string_view(it->text).substr(0, inside));
  }

 private:
  struct Piece {
    std::uint32_t plain = 0;
    std::int32_t position = 0;
    // Refers to the region's text without copying it, so the region must outlive the map.
    std::string_view text;
  };
  std::vector<Piece> pieces_;
};

void AddRegionHits(const titlefile::TitleReader& reader, std::uint32_t topic, std::int32_t region,
                   const std::vector<mvsearch::MatchedWord>& words,
                   std::vector<MVHighlight>& hits) {
  const auto field = region == kMVRegionScrolling ? titlefile::Field::ScrollingRegion
                                                  : titlefile::Field::NonScrollingRegion;
  // Saves loading the region when no matched word belongs to its field.
  if (std::none_of(words.begin(), words.end(),
                   [&](const mvsearch::MatchedWord& w) { return w.field == field; }))
    return;
  const auto loaded = reader.LoadRegion(topic, region == kMVRegionScrolling
                                                   ? titlefile::RegionKind::Scrolling
                                                   : titlefile::RegionKind::NonScrolling);
  // A region that does not load adds no hits and reports no error, so the caller still gets the
  // hits found elsewhere in the topic.
  if (!loaded.ok()) return;
  const std::string text = titlefile::PlainText(*loaded);
  const PlainToRegion map(*loaded);
  for (const mvsearch::TextRange& range : mvsearch::MatchedRanges(text, words, field)) {
    hits.push_back({region, map.Position(range.begin), map.Position(range.end)});
  }
}

// The shared success exit of the list makers. It resets the error record, so one reused after a
// failed call does not keep the old error.
std::optional<MVTopicList> ListOf(std::vector<std::int32_t> topics, MVError* error) {
  Succeed(error);
  return MVTopicList{std::move(topics)};
}

}  // namespace

// Parses the query, runs it over the title's index and returns the topics in the order the search
// ranked them. The highlights argument is written only after the search has succeeded; on failure
// it keeps what it held.
std::optional<MVTopicList> hMVTopicListFromQuery(HTITLE handle, std::int32_t anyWord,
                                                 const char* query,
                                                 const std::optional<MVTopicList>& scope,
                                                 std::int32_t reserved,
                                                 std::optional<MVHighlightSet>* highlights,
                                                 MVError* error, std::int32_t nearDistance) {
  MVTitle* title = FindTitle(handle);
  if (!title || !query) {
    Fail(error, kMVErrorInvalidValue, "no title or no query");
    return std::nullopt;
  }
  const titlefile::TitleReader& reader = *title->data->reader;
  mvsearch::ParsedQuery parsed = mvsearch::ParseQuery(query, mvsearch::TraitsOf(reader),
                                                      {anyWord != 0});
  if (!parsed.root) {
    FailSearch(error, parsed.error);
    return std::nullopt;
  }
  std::vector<std::uint32_t> scopeTopics;
  if (scope) {
    for (std::int32_t topic : scope->topics) {
      // Negative numbers are dropped, since the cast would turn them into large topic numbers.
      if (topic >= 0) scopeTopics.push_back(static_cast<std::uint32_t>(topic));
    }
    // A scope may itself be a search result in ranked order, so it is put in ascending order
    // first.
    std::sort(scopeTopics.begin(), scopeTopics.end());
  }
  mvsearch::SearchOptions options;
  options.nearDistance = nearDistance;
  // The pointer tells no scope from an empty one: a missing list passes null, an empty list passes
  // a pointer to an empty vector.
  options.scope = scope ? &scopeTopics : nullptr;
  if (const MVYieldCallback& yield = title->data->yield) options.yield = [&] { return yield(0); };
  const mvsearch::TitleIndexSource source(reader);
  const mvsearch::SearchResult result = mvsearch::RunQuery(*parsed.root, source, options);
  if (result.error != mvsearch::kSearchOk) {
    FailSearch(error, result.error);
    return std::nullopt;
  }
  if (highlights) {
    auto set = std::make_shared<MVHighlightQuery>();
    set->title = title->data;
    // The query tree may move only now, after RunQuery has finished with it; parsed.root is null
    // from here on.
    set->root = std::move(parsed.root);
    set->nearDistance = nearDistance;
    *highlights = MVHighlightSet{std::move(set)};
  }
  std::vector<std::int32_t> topics;
  topics.reserve(result.topics.size());
  for (const mvsearch::RankedTopic& topic : result.topics)
    topics.push_back(static_cast<std::int32_t>(topic.topic));
  return ListOf(std::move(topics), error);
}

std::optional<MVTopicList> hMVTopicListFromTopicNo(HTITLE handle, std::int32_t topicNumber,
                                                   MVError* error) {
  MVTitle* title = FindTitle(handle);
  // Topic numbers count from 0, so the highest one accepted is TopicCount() - 1.
  if (!title || topicNumber < 0 ||
      static_cast<std::uint32_t>(topicNumber) >= title->data->reader->TopicCount()) {
    Fail(error, kMVErrorInvalidValue, "no such topic");
    return std::nullopt;
  }
  return ListOf({topicNumber}, error);
}

std::optional<MVTopicList> hMVTopicListLoad(HTITLE handle, const char* groupKey, MVError* error) {
  MVTitle* title = FindTitle(handle);
  if (!title || !groupKey) {
    Fail(error, kMVErrorInvalidValue, "no title or no group");
    return std::nullopt;
  }
  const auto topics = title->data->reader->GroupTopics(groupKey);
  if (!topics.ok()) {
    Fail(error, ErrorNumberOf(topics.error()), topics.error().message);
    return std::nullopt;
  }
  return ListOf({topics->begin(), topics->end()}, error);
}

// Keeps the order of the first list; a union then appends what only the second one has. Repeats
// are dropped, even within one list. For {5, 2, 5} and {2, 9} the union is 5, 2, 9, the
// intersection 2 and the difference 5.
std::optional<MVTopicList> hMVTopicListCombine(std::int32_t operation,
                                               const std::optional<MVTopicList>& first,
                                               const std::optional<MVTopicList>& second,
                                               MVError* error) {
  // The range test relies on the union having the lowest operation number and the difference the
  // highest.
  if (!first || !second || operation < kMVTopicListUnion ||
      operation > kMVTopicListDifference) {
    Fail(error, kMVErrorInvalidValue, "no list or an unknown operation");
    return std::nullopt;
  }
  const std::set<std::int32_t> inSecond(second->topics.begin(), second->topics.end());
  std::set<std::int32_t> seen;
  std::vector<std::int32_t> topics;
  for (std::int32_t topic : first->topics) {
    const bool shared = inSecond.count(topic) > 0;
    // For an intersection the comparison keeps shared topics; for a difference its left side is
    // false, so it keeps the topics that are not shared.
    const bool keep = operation == kMVTopicListUnion || (operation == kMVTopicListIntersection) == shared;
    if (keep && seen.insert(topic).second) topics.push_back(topic);
  }
  if (operation == kMVTopicListUnion) {
    for (std::int32_t topic : second->topics) {
      if (seen.insert(topic).second) topics.push_back(topic);
    }
  }
  return ListOf(std::move(topics), error);
}

std::int32_t lMVTopicListLength(const std::optional<MVTopicList>& list) {
  return list ? static_cast<std::int32_t>(list->topics.size()) : 0;
}

// Positions run from 0 to the length less one; anything else, or a missing list, gives -1.
std::int32_t lMVTopicListLookup(const std::optional<MVTopicList>& list, std::int32_t position) {
  if (!list || position < 0 || position >= lMVTopicListLength(list)) return -1;
  return list->topics[static_cast<std::size_t>(position)];
}

void MVTopicListDestroy(std::optional<MVTopicList>& list) { list.reset(); }

// Evaluates the kept query again for one topic to learn which words match, then locates those
// words in both regions and the title. It works from the set alone and looks up no title handle.
std::optional<MVTopicHighlights> hMVHighlightsInTopic(const std::optional<MVHighlightSet>& set,
                                                      std::int32_t topicNumber, MVError* error) {
  if (!set || !set->query || topicNumber < 0) {
    Fail(error, kMVErrorInvalidValue, "no highlight set or no topic");
    return std::nullopt;
  }
  const MVHighlightQuery& query = *set->query;
  const titlefile::TitleReader& reader = *query.title->reader;
  const auto topic = static_cast<std::uint32_t>(topicNumber);
  const mvsearch::TitleIndexSource source(reader);
  const mvsearch::TopicMatches matches =
      mvsearch::MatchedWordsInTopic(*query.root, source, topic, query.nearDistance);
  if (matches.error != mvsearch::kSearchOk) {
    FailSearch(error, matches.error);
    return std::nullopt;
  }
  MVTopicHighlights highlights;
  highlights.topic = topicNumber;
  // The non-scrolling region goes first, so its hits precede those of the scrolling region in the
  // list.
  AddRegionHits(reader, topic, kMVRegionNonScrolling, matches.words, highlights.hits);
  AddRegionHits(reader, topic, kMVRegionScrolling, matches.words, highlights.hits);
  if (!matches.words.empty()) {
    const auto title = reader.TopicTitle(topic);
    if (title.ok()) {
      for (const mvsearch::TextRange& range :
           mvsearch::MatchedRanges(*title, matches.words, titlefile::Field::Title)) {
        // These are byte offsets into the title text; unlike region hits, they are not converted
        // to positions.
        highlights.titleHits.push_back({kMVHighlightTitle, static_cast<std::int32_t>(range.begin),
                                        static_cast<std::int32_t>(range.end)});
      }
    }
  }
  Succeed(error);
  return highlights;
}

// Counts the hits in the two regions; those in the title are kept apart and not included.
std::int32_t lMVTopicHighlightCount(const std::optional<MVTopicHighlights>& highlights) {
  return highlights ? static_cast<std::int32_t>(highlights->hits.size()) : 0;
}
