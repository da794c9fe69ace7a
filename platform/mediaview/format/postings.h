// Posting lists of the full-text index: for one term, the topics that hold it and, in each, the
// field and position of every occurrence. Blob layout (varints):
//   postings   := topic-count (topic-delta byte-count occurrences)*
//   topic-delta: the first topic's number, then the difference to the previous topic (>= 1)
//   occurrences: byte-count bytes of values v; v = 0 is followed by a field number and starts
//                that field; otherwise the position is the previous position in the field plus
//                v - 1 (the first position of a field is v - 1). The first field is field 0.
// Occurrences of a topic are grouped by field, positions ascending within a field.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fulltext.h"

namespace titlefile {

struct Occurrence {
  Field field = Field::ScrollingRegion;
  std::uint32_t position = 0;
  bool operator==(const Occurrence&) const = default;
};

struct TopicOccurrences {
  std::uint32_t topic = 0;
  std::vector<Occurrence> occurrences;  // at least one
  bool operator==(const TopicOccurrences&) const = default;
};

using PostingList = std::vector<TopicOccurrences>;

std::string EncodePostings(const PostingList& postings);

// Topics must ascend and stay below topicCount; fields and counts must be sound.
std::optional<PostingList> DecodePostings(std::string_view bytes, std::uint32_t topicCount);

// How often a term occurs in one topic, field by field, for queries that need no positions.
struct TopicFieldCounts {
  std::uint32_t topic = 0;
  std::array<std::uint32_t, kFieldCount> counts{};
};
std::optional<std::vector<TopicFieldCounts>> DecodeTopicFieldCounts(std::string_view bytes,
                                                                    std::uint32_t topicCount);

// DecodePostings for the listed topics (ascending) only: the others' occurrences are skipped
// unread. `topicsWithTerm` receives the number of topics the whole list holds.
std::optional<PostingList> DecodePostingsOfTopics(std::string_view bytes, std::uint32_t topicCount,
                                                  const std::vector<std::uint32_t>& topics,
                                                  std::uint32_t& topicsWithTerm);

// Appends one topic's occurrences in the encoding above (without the leading topic count), for
// writers that build lists topic by topic. `previousTopic` is the last topic appended to the
// same list, or nullopt for the first.
void AppendTopicPostings(std::string& out, std::optional<std::uint32_t> previousTopic,
                         std::uint32_t topic, const Occurrence* occurrences, std::size_t count);

}  // namespace titlefile
