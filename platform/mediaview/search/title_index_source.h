// The evaluator's index source over an open title, and the traits the parser needs of it.
#pragma once

#include "platform/mediaview/format/title_reader.h"
#include "search.h"

namespace mvsearch {

// Adapts a title reader to the IndexSource interface. It holds no state of its own beyond the
// reference, so what it answers is whatever the reader answers at that moment.
class TitleIndexSource final : public IndexSource {
 public:
  explicit TitleIndexSource(const titlefile::TitleReader& reader) : reader_(reader) {}
  std::uint32_t TopicCount() const override { return reader_.TopicCount(); }
  std::optional<titlefile::PostingList> Postings(std::string_view key) const override;
  // The reader receives topicsWithKey by reference; rely on it only when the returned optional
  // holds a list.
  std::optional<titlefile::PostingList> PostingsOfTopics(
      std::string_view key, const std::vector<std::uint32_t>& topics,
      std::uint32_t& topicsWithKey) const override;
  std::optional<std::vector<titlefile::TopicFieldCounts>> TopicCounts(
      std::string_view key) const override;
  std::optional<std::vector<std::pair<std::string, std::uint32_t>>> KeysInRange(
      std::string_view lowest, std::string_view highest, std::size_t limit) const override;

 private:
  // Borrowed, not owned: the reader must outlive this source.
  const titlefile::TitleReader& reader_;
};

IndexTraits TraitsOf(const titlefile::TitleReader& reader);

}  // namespace mvsearch
