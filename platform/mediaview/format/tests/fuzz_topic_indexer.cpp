// Holds the fast paths of the full-text index to the slow, obvious ones on arbitrary bytes: the
// topic indexer's one-pass splitting, folding, hashing and typed-value search to a batch built
// from the reference functions, FindTypedValues to trying every breaker on every chunk, and
// ParseNumber's short-number path to from_chars. The first byte picks the settings, the next two
// cut the rest into the non-scrolling text, the scrolling text and the title.
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "reference_index.h"
#include "topic_indexer.h"

namespace {

titlefile::IndexSettings SettingsOf(std::uint8_t bits) {
  using titlefile::BreakerKind;
  titlefile::IndexSettings settings;
  settings.stemming = (bits & 1) != 0;
  const titlefile::DataTypeBreaker breakers[] = {{1, BreakerKind::Number},
                                                 {2, BreakerKind::Date},
                                                 {3, BreakerKind::Time},
                                                 {4, BreakerKind::Epoch}};
  for (int b = 0; b < 4; ++b) {
    if ((bits >> (b + 1)) & 1) settings.typedBreakers.push_back(breakers[b]);
  }
  if (bits & 0x20) settings.typedBreakers.insert(settings.typedBreakers.begin(), breakers[3]);
  if (bits & 0x40) {
    settings.stopWords = {"", "1", "a", "grüße", "x1", "ω", std::string(255, 'z')};
  } else {
    settings.stopWords = titlefile::DefaultStopWords();
  }
  return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const titlefile::IndexSettings settings = SettingsOf(data[0]);
  const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::size_t first = rest.size() * data[1] / 255;
  const std::size_t second = first + (rest.size() - first) * data[2] / 255;
  const std::string_view nonScrolling = rest.substr(0, first);
  const std::string_view scrolling = rest.substr(first, second - first);
  const std::string_view title = rest.substr(second);

  titlefile::TopicIndexer indexer(settings);
  titlefile::TermBatch batch;
  // A topic before this one, so that what it leaves behind would show.
  indexer.Index(title, nonScrolling, scrolling, batch);
  indexer.Index(nonScrolling, scrolling, title, batch);
  const titlefile::TermBatch expected =
      titlefile::reference::IndexTopic(settings, nonScrolling, scrolling, title);
  if (!titlefile::reference::SameBatch(batch, expected)) __builtin_trap();

  for (const std::string_view text : {nonScrolling, scrolling, title}) {
    const auto words = titlefile::WordSpans(text);
    if (!titlefile::reference::SameValues(
            titlefile::FindTypedValues(text, words, settings.typedBreakers),
            titlefile::reference::TypedValues(text, words, settings.typedBreakers))) {
      __builtin_trap();
    }
  }
  // Numbers short enough to be read without from_chars must round as it does.
  if (const auto number = titlefile::ParseNumber(scrolling)) {
    std::string plain;
    for (const char c : scrolling) {
      if (c != ',' && c != '+') plain += c;
    }
    double expected = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), expected);
    if (std::bit_cast<std::uint64_t>(*number) != std::bit_cast<std::uint64_t>(expected)) {
      __builtin_trap();
    }
  }
  return 0;
}
