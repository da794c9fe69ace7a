/*
 * Forwards index lookups to the title reader and turns a failed read into an empty optional. The
 * reader's error detail is dropped on the way, so a caller learns only that the lookup failed. An
 * empty list from a successful read still arrives as a value, which keeps "no entries" distinct
 * from "could not read".
 */
#include "title_index_source.h"

namespace mvsearch {

std::optional<titlefile::PostingList> TitleIndexSource::Postings(std::string_view key) const {
  auto postings = reader_.Postings(key);
  if (!postings.ok()) return std::nullopt;
  return std::move(*postings);
}

std::optional<titlefile::PostingList> TitleIndexSource::PostingsOfTopics(
    std::string_view key, const std::vector<std::uint32_t>& topics,
    std::uint32_t& topicsWithKey) const {
  auto postings = reader_.Postings(key, topics, topicsWithKey);
  if (!postings.ok()) return std::nullopt;
  return std::move(*postings);
}

std::optional<std::vector<titlefile::TopicFieldCounts>> TitleIndexSource::TopicCounts(
    std::string_view key) const {
  auto counts = reader_.TermTopics(key);
  if (!counts.ok()) return std::nullopt;
  return std::move(*counts);
}

std::optional<std::vector<std::pair<std::string, std::uint32_t>>> TitleIndexSource::KeysInRange(
    std::string_view lowest, std::string_view highest, std::size_t limit) const {
  auto terms = reader_.TermsInRange(lowest, highest, limit);
  if (!terms.ok()) return std::nullopt;
  std::vector<std::pair<std::string, std::uint32_t>> keys;
  keys.reserve(terms->size());
  // Moves each term's text into a pair with its topic count, keeping the order the reader gave
  // them in.
  for (auto& term : *terms) keys.emplace_back(std::move(term.term), term.topicCount);
  return keys;
}

IndexTraits TraitsOf(const titlefile::TitleReader& reader) {
  const titlefile::FullTextInfo& info = reader.FullText();
  return {info.types, info.stopWords, info.stemming, info.positions};
}

}  // namespace mvsearch
