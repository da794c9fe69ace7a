#include "postings.h"

#include "byte_codec.h"

namespace titlefile {

void AppendTopicPostings(std::string& out, std::optional<std::uint32_t> previousTopic,
                         std::uint32_t topic, const Occurrence* occurrences, std::size_t count) {
  AppendUnsignedVarint(out, previousTopic ? topic - *previousTopic : topic);
  // The values are written after a one-byte length placeholder; most topics need no more.
  const std::size_t lengthAt = out.size();
  out += '\0';
  Field field = Field::ScrollingRegion;
  std::uint64_t next = 0;  // the position a value of 1 stands for
  for (std::size_t i = 0; i < count; ++i) {
    const Occurrence& o = occurrences[i];
    if (o.field != field) {
      out += '\0';
      AppendUnsignedVarint(out, static_cast<std::uint8_t>(o.field));
      field = o.field;
      next = 0;
    }
    AppendUnsignedVarint(out, o.position - next + 1);
    next = static_cast<std::uint64_t>(o.position);
  }
  const std::size_t length = out.size() - lengthAt - 1;
  if (length < 0x80) {
    out[lengthAt] = static_cast<char>(length);
    return;
  }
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

std::optional<PostingList> DecodePostings(std::string_view bytes, std::uint32_t topicCount) {
  ByteReader in(bytes);
  PostingList postings;
  const std::size_t topics = in.Count();
  std::uint64_t topic = 0;
  for (std::size_t t = 0; t < topics && in.ok(); ++t) {
    const std::uint64_t delta = in.Unsigned();
    if (t > 0 && delta == 0) return std::nullopt;
    topic = (t == 0) ? delta : topic + delta;
    if (topic >= topicCount) return std::nullopt;
    const std::size_t length = in.Count();
    if (!in.ok() || length == 0) return std::nullopt;
    ByteReader values(in.Skip(length));
    TopicOccurrences& entry = postings.emplace_back();
    entry.topic = static_cast<std::uint32_t>(topic);
    Field field = Field::ScrollingRegion;
    std::uint64_t next = 0;
    while (!values.AtEnd() && values.ok()) {
      const std::uint64_t value = values.Unsigned();
      if (value == 0) {
        const std::uint64_t f = values.Unsigned();
        if (f >= kFieldCount) return std::nullopt;
        field = static_cast<Field>(f);
        next = 0;
        continue;
      }
      const std::uint64_t position = next + value - 1;
      if (position > UINT32_MAX) return std::nullopt;
      entry.occurrences.push_back({field, static_cast<std::uint32_t>(position)});
      next = position;
    }
    if (!values.ok() || entry.occurrences.empty()) return std::nullopt;
  }
  if (!in.ok() || !in.AtEnd()) return std::nullopt;
  return postings;
}

}  // namespace titlefile
