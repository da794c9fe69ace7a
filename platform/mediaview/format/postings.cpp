/*
 * Encodes and decodes a term's posting list: a topic count, then for each topic its number, a byte
 * length and its occurrences. Topic numbers after the first are stored as gaps and positions as
 * steps within a field, so topics must ascend and the positions of a field must not decrease. The
 * decoders share WalkTopics for the topic level and WalkOccurrences for the values, and differ in
 * the visitor they pass. A visitor that returns false fails the whole list, and the caller gets
 * nullopt.
 */
#include "postings.h"

#include "byte_codec.h"

namespace titlefile {

void AppendTopicPostings(std::string& out, std::optional<std::uint32_t> previousTopic,
                         std::uint32_t topic, const Occurrence* occurrences, std::size_t count) {
  // Topics 5, 9 and 10 are written as 5, 4 and 1.
  AppendUnsignedVarint(out, previousTopic ? topic - *previousTopic : topic);
  // The values are written after a one-byte length placeholder; most topics need no more.
  const std::size_t lengthAt = out.size();
  out += '\0';
  Field field = Field::ScrollingRegion;
  std::uint64_t next = 0;  // the position a value of 1 stands for
  for (std::size_t i = 0; i < count; ++i) {
    const Occurrence& o = occurrences[i];
    if (o.field != field) {
      // Zero announces a field change and the field number follows it; positions are stored plus
      // one to keep zero free for this.
      out += '\0';
      AppendUnsignedVarint(out, static_cast<std::uint8_t>(o.field));
      field = o.field;
      next = 0;
    }
    // Positions 4, 4 and 9 in one field become 5, 1 and 6.
    AppendUnsignedVarint(out, o.position - next + 1);
    next = static_cast<std::uint64_t>(o.position);
  }
  const std::size_t length = out.size() - lengthAt - 1;
  if (length < 0x80) {
    out[lengthAt] = static_cast<char>(length);
    return;
  }
  // From 128 bytes on the length needs a longer varint, so the values shift to make room for it.
  std::string prefix;
  AppendUnsignedVarint(prefix, length);
  out.replace(lengthAt, 1, prefix);
}

std::string EncodePostings(const PostingList& postings) {
  std::string out;
  AppendUnsignedVarint(out, postings.size());
  std::optional<std::uint32_t> previous;
  for (const TopicOccurrences& topic : postings) {
    AppendTopicPostings(out, previous, topic.topic, topic.occurrences.data(),
                        topic.occurrences.size());
    previous = topic.topic;
  }
  return out;
}

namespace {

// Walks a posting list topic by topic: visit(topic, occurrence bytes) returns false to fail.
template <typename Visit>
bool WalkTopics(std::string_view bytes, std::uint32_t topicCount, std::size_t* topicsOut,
                Visit visit) {
  ByteReader in(bytes);
  const std::size_t topics = in.Count();
  if (topicsOut) *topicsOut = topics;
  std::uint64_t topic = 0;
  for (std::size_t t = 0; t < topics && in.ok(); ++t) {
    const std::uint64_t delta = in.Unsigned();
    // Only the first number may be zero; a later gap of zero would name the same topic twice.
    if (t > 0 && delta == 0) return false;
    topic = (t == 0) ? delta : topic + delta;
    if (topic >= topicCount) return false;
    const std::size_t length = in.Count();
    if (!in.ok() || length == 0) return false;
    if (!visit(static_cast<std::uint32_t>(topic), in.Skip(length))) return false;
  }
  return in.ok() && in.AtEnd();
}

// Walks one topic's occurrences: each(field, position); false when they are unsound or none.
template <typename Each>
bool WalkOccurrences(std::string_view bytes, Each each) {
  ByteReader values(bytes);
  Field field = Field::ScrollingRegion;
  std::uint64_t next = 0;
  bool any = false;
  while (!values.AtEnd() && values.ok()) {
    const std::uint64_t value = values.Unsigned();
    if (value == 0) {
      const std::uint64_t f = values.Unsigned();
      if (f >= kFieldCount) return false;
      field = static_cast<Field>(f);
      next = 0;
      continue;
    }
    const std::uint64_t position = next + value - 1;
    if (position > UINT32_MAX) return false;
    each(field, static_cast<std::uint32_t>(position));
    any = true;
    next = position;
  }
  // Field changes do not set `any`, so a topic needs at least one position to be sound.
  return values.ok() && any;
}

bool AppendTopic(PostingList& postings, std::uint32_t topic, std::string_view bytes) {
  // On failure the partly filled entry stays in the list, which both callers then discard.
  TopicOccurrences& entry = postings.emplace_back();
  entry.topic = topic;
  return WalkOccurrences(bytes, [&](Field field, std::uint32_t position) {
    entry.occurrences.push_back({field, position});
  });
}

}  // namespace

std::optional<PostingList> DecodePostings(std::string_view bytes, std::uint32_t topicCount) {
  PostingList postings;
  const bool sound = WalkTopics(bytes, topicCount, nullptr, [&](std::uint32_t topic, auto values) {
    return AppendTopic(postings, topic, values);
  });
  if (!sound) return std::nullopt;
  return postings;
}

std::optional<PostingList> DecodePostingsOfTopics(std::string_view bytes, std::uint32_t topicCount,
                                                  const std::vector<std::uint32_t>& topics,
                                                  std::uint32_t& topicsWithTerm) {
  PostingList postings;
  std::size_t at = 0;
  std::size_t total = 0;
  const bool sound = WalkTopics(bytes, topicCount, &total, [&](std::uint32_t topic, auto values) {
    while (at < topics.size() && topics[at] < topic) ++at;
    // `at` only moves forward, so `topics` must ascend. An unwanted topic returns true without its
    // occurrences being decoded, since false would fail the list. With 2 and 7 wanted from a list
    // of 2, 5 and 7, topic 5 is passed over this way.
    return at == topics.size() || topics[at] != topic || AppendTopic(postings, topic, values);
  });
  if (!sound) return std::nullopt;
  // This is the count of the whole list, 3 in that example although 2 topics are returned; on
  // failure it is left untouched.
  topicsWithTerm = static_cast<std::uint32_t>(total);
  return postings;
}

std::optional<std::vector<TopicFieldCounts>> DecodeTopicFieldCounts(std::string_view bytes,
                                                                    std::uint32_t topicCount) {
  std::vector<TopicFieldCounts> counts;
  const bool sound = WalkTopics(bytes, topicCount, nullptr, [&](std::uint32_t topic, auto values) {
    TopicFieldCounts& entry = counts.emplace_back();
    entry.topic = topic;
    // Positions are still checked here, but only their number per field is kept.
    return WalkOccurrences(values, [&](Field field, std::uint32_t) {
      ++entry.counts[static_cast<std::size_t>(field)];
    });
  });
  if (!sound) return std::nullopt;
  return counts;
}

}  // namespace titlefile
