// Fuzz target: any bytes as a query, parsed with both flag settings and evaluated over a small
// in-memory index. No input may crash, hang or grow memory beyond the index.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/mediaview/search/search.h"

namespace {

// Terms a, ab, abc … z over a few topics, with typed numbers of data type 1.
class SmallIndex final : public mvsearch::IndexSource {
 public:
  std::uint32_t TopicCount() const override { return 8; }
  // Derives a list from the key's first byte and length alone, so the same key always reads the
  // same. For ab the seed is 97 + 2 = 99, which gives topics 0 and 4 with positions 4, 8, 12 and
  // so on up to 36.
  std::optional<titlefile::PostingList> Postings(std::string_view key) const override {
    titlefile::PostingList list;
    // An empty key has no first byte to read, so it returns before the seed is computed.
    if (key.empty()) return list;
    const std::uint32_t seed = static_cast<std::uint8_t>(key[0]) + static_cast<std::uint32_t>(key.size());
    for (std::uint32_t topic = seed % 3; topic < 8; topic += 1 + seed % 4) {
      titlefile::TopicOccurrences occurrences{topic, {}};
      for (std::uint32_t p = seed % 5; p < 40; p += 3 + seed % 7) {
        occurrences.occurrences.push_back({static_cast<titlefile::Field>(p % 3 == 0 ? 0 : p % 3), p});
      }
      // Positions were produced in ascending order across mixed fields. The stable sort groups
      // them by field and keeps that order within each: for ab, field 0 gets 12, 24, 36 and field
      // 1 gets 4, 16, 28.
      std::stable_sort(occurrences.occurrences.begin(), occurrences.occurrences.end(),
                       [](const auto& a, const auto& b) { return a.field < b.field; });
      list.push_back(std::move(occurrences));
    }
    return list;
  }
  std::optional<std::vector<std::pair<std::string, std::uint32_t>>> KeysInRange(
      std::string_view lowest, std::string_view highest, std::size_t limit) const override {
    std::vector<std::pair<std::string, std::uint32_t>> keys;
    // The keys are one letter repeated up to three times, already in key order: a, aa, aaa, b.
    // Both loops check the limit, so no more than that many are returned.
    for (char first = 'a'; first <= 'z' && keys.size() < limit; ++first) {
      for (int length = 1; length <= 3 && keys.size() < limit; ++length) {
        std::string key(static_cast<std::size_t>(length), first);
        if (key >= lowest && key <= highest) keys.emplace_back(key, 2);
      }
    }
    return keys;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view query(reinterpret_cast<const char*>(data), size);
  mvsearch::IndexTraits traits;
  traits.types = {{0, "MVBRKR!FBreakWords", titlefile::BreakerKind::Words},
                  {1, "MVBRKR!FBreakNumber", titlefile::BreakerKind::Number},
                  {2, "MVBRKR!FBreakDate", titlefile::BreakerKind::Date}};
  traits.stopWords = {"of", "the"};
  // The index holds no data that changes, so one instance can serve every input without one run
  // affecting the next.
  static const SmallIndex index;
  for (bool anyWord : {false, true}) {
    const mvsearch::ParsedQuery parsed = mvsearch::ParseQuery(query, traits, {anyWord});
    if (!parsed.root) continue;
    mvsearch::SearchOptions options;
    // The distance of 0 to 11 follows from the input's length, so an input replays identically: 30
    // bytes give 6.
    options.nearDistance = static_cast<std::int32_t>(size % 12);
    const auto result = mvsearch::RunQuery(*parsed.root, index, options);
    // Highlighting takes a separate path through the tree, so it is run as well, for the best
    // topic only.
    if (!result.topics.empty()) {
      mvsearch::MatchedWordsInTopic(*parsed.root, index, result.topics[0].topic, 8);
    }
  }
  return 0;
}
