// A title large enough that frequent terms get long posting lists, built from several sorted runs
// on several posting shards: every way of reading a term (the full list, the counts only, the
// postings of some topics, a query) must find exactly the topics a scan of the text finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "search_title.h"
#include "tests/support/scratch_directory.h"

namespace mvsearch {
namespace {

using titlefile::Field;

constexpr std::uint32_t kTopics = 3000;
const std::vector<std::string> kFiller = {"amber", "badger", "cedar",  "delta", "ember",
                                          "fjord", "glade",  "harbor", "isle",  "juniper"};

// Every occurrence of each word, topic by topic, in the scrolling region (field 0).
using Occurrences = std::map<std::string, std::map<std::uint32_t, std::vector<std::uint32_t>>>;

struct FrequentTitle {
  std::vector<testing::TopicText> topics;
  Occurrences words;
};

FrequentTitle Generate() {
  std::mt19937 random(77);
  FrequentTitle title;
  for (std::uint32_t t = 0; t < kTopics; ++t) {
    std::vector<std::string> words;
    // Some topics long enough that one term's occurrences in them pass a few kilobytes.
    const std::size_t length = t % 3 == 1 ? 2000 + random() % 4000 : 20 + random() % 60;
    for (std::size_t w = 0; w < length; ++w) words.push_back(kFiller[random() % kFiller.size()]);
    // "common" in nearly every topic (many times in the long ones), "river stone" as a phrase
    // in many, "river" alone in more.
    if (t % 17 != 5) {
      for (std::size_t n = 1 + length / 5; n > 0; --n) words[random() % length] = "common";
    }
    if (t % 3 == 0) {
      const std::size_t at = random() % (length - 1);
      words[at] = "river";
      words[at + 1] = "stone";
    }
    if (t % 5 == 1) words[random() % length] = "river";
    std::string text;
    for (std::uint32_t w = 0; w < words.size(); ++w) {
      text += (w ? " " : "") + words[w];
      title.words[words[w]][t].push_back(w);
    }
    title.topics.push_back({"", "", text});
  }
  return title;
}

std::set<std::uint32_t> TopicsOf(const std::map<std::uint32_t, std::vector<std::uint32_t>>& map) {
  std::set<std::uint32_t> topics;
  for (const auto& entry : map) topics.insert(entry.first);
  return topics;
}

std::set<std::uint32_t> Found(const std::string& query, const titlefile::TitleReader& reader) {
  const TitleIndexSource source(reader);
  const ParsedQuery parsed = ParseQuery(query, TraitsOf(reader));
  EXPECT_TRUE(parsed.root) << query;
  if (!parsed.root) return {};
  const SearchResult result = RunQuery(*parsed.root, source, SearchOptions{});
  EXPECT_EQ(result.error, 0) << query;
  std::set<std::uint32_t> found;
  for (const RankedTopic& topic : result.topics) found.insert(topic.topic);
  return found;
}

TEST(FrequentTermTest, LongPostingListsFromSeveralRunsAndShardsAreReadWhole) {
  test_support::ScratchDirectory directory("frequent_term");
  const FrequentTitle title = Generate();
  const std::string path = directory.File("Frequent.M14");
  // Just above what a shard's empty dictionary takes: a run for every megabyte or so of lists.
  titlefile::WriterCounts written;
  ASSERT_EQ(
      testing::WriteTitle(path, title.topics, /*shards=*/2, /*budgetBytes=*/3700u << 10, &written),
      "");
  EXPECT_GE(written.postingRuns, 2u) << "the lists must come from several runs";
  auto opened = titlefile::TitleReader::Open(path);
  ASSERT_TRUE(opened.ok());
  const titlefile::TitleReader& reader = **opened;
  ASSERT_EQ(reader.TopicCount(), kTopics);

  for (const std::string word : {"common", "river", "stone", "amber"}) {
    SCOPED_TRACE(word);
    const auto& expected = title.words.at(word);
    const auto postings = reader.Postings(word);
    ASSERT_TRUE(postings.ok());
    std::map<std::uint32_t, std::vector<std::uint32_t>> listed;
    for (const titlefile::TopicOccurrences& topic : *postings) {
      for (const titlefile::Occurrence& o : topic.occurrences) {
        EXPECT_EQ(o.field, Field::ScrollingRegion);
        listed[topic.topic].push_back(o.position);
      }
    }
    EXPECT_EQ(listed, expected);

    const auto counts = reader.TermTopics(word);
    ASSERT_TRUE(counts.ok());
    std::map<std::uint32_t, std::size_t> counted, expectedCounts;
    for (const titlefile::TopicFieldCounts& topic : *counts) counted[topic.topic] = topic.counts[0];
    for (const auto& [topic, positions] : expected) expectedCounts[topic] = positions.size();
    EXPECT_EQ(counted, expectedCounts);

    // A few topics from the start, the middle and the end of the list.
    std::vector<std::uint32_t> some = {expected.begin()->first, kTopics / 2, kTopics - 1};
    std::uint32_t topicsWithTerm = 0;
    const auto ofTopics = reader.Postings(word, some, topicsWithTerm);
    ASSERT_TRUE(ofTopics.ok());
    EXPECT_EQ(topicsWithTerm, expected.size());
    std::map<std::uint32_t, std::vector<std::uint32_t>> picked, expectedPicked;
    for (const titlefile::TopicOccurrences& topic : *ofTopics) {
      for (const titlefile::Occurrence& o : topic.occurrences)
        picked[topic.topic].push_back(o.position);
    }
    for (std::uint32_t topic : some) {
      if (expected.count(topic)) expectedPicked[topic] = expected.at(topic);
    }
    EXPECT_EQ(picked, expectedPicked);
  }

  const std::set<std::uint32_t> common = TopicsOf(title.words.at("common"));
  const std::set<std::uint32_t> river = TopicsOf(title.words.at("river"));
  std::set<std::uint32_t> both, phrase;
  for (std::uint32_t t : common) {
    if (river.count(t)) both.insert(t);
  }
  for (const auto& [t, positions] : title.words.at("river")) {
    const auto& stone = title.words.at("stone");
    for (std::uint32_t p : positions) {
      if (stone.count(t) && std::count(stone.at(t).begin(), stone.at(t).end(), p + 1)) {
        phrase.insert(t);
      }
    }
  }
  ASSERT_GT(phrase.size(), kTopics / 4);
  EXPECT_EQ(Found("common", reader), common);
  EXPECT_EQ(Found("common AND river", reader), both);
  EXPECT_EQ(Found("\"river stone\"", reader), phrase);

  const TitleIndexSource source(reader);
  const ParsedQuery parsed = ParseQuery("common", TraitsOf(reader));
  ASSERT_TRUE(parsed.root);
  for (std::uint32_t topic : {*common.begin(), *common.rbegin(), 1501u}) {
    if (!common.count(topic)) continue;
    std::set<std::uint32_t> highlighted, expected;
    for (const MatchedWord& word :
         MatchedWordsInTopic(*parsed.root, source, topic, kDefaultNearDistance).words) {
      highlighted.insert(word.position);
    }
    for (std::uint32_t position : title.words.at("common").at(topic)) expected.insert(position);
    EXPECT_EQ(highlighted, expected) << "topic " << topic;
  }
}

}  // namespace
}  // namespace mvsearch
