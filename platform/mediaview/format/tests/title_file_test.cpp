/*
 * Writes small titles to a scratch file, opens them again and compares what the reader gives back
 * with what went in. The fixture holds the shared path: a test writes and finishes a title there,
 * may then change the file with SQL or raw bytes, and opens it last. The tests go from plain round
 * trips through full-text postings and their merging to refused topics and damaged files. Many
 * expected numbers come from the three-topic sample, so a change to its texts, styles or order of
 * topics has to be carried into them.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "address.h"
#include "context_hash.h"
#include "sample_region.h"
#include "title_reader.h"
#include "title_writer.h"
#include "tests/support/scratch_directory.h"

namespace titlefile {
namespace {

namespace fs = std::filesystem;
using testing::SampleRegion;

// One paragraph in style 0 without a hotspot, so a title with a single character style is enough
// to hold it.
Region TextRegion(const std::string& text) {
  Region region;
  TopicParagraph paragraph;
  paragraph.pieces = {StyledText{text, 0, kNoHotspot}};
  region.blocks.emplace_back(paragraph);
  return region;
}

// Gives each test its own directory. The file need not exist at first, and writing the sample a
// second time in one test starts afresh on the same path, which the damage tests use to get rid of
// the previous damage.
class TitleFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace("titlefile_test");
    dir_ = scratch_->path();
    path_ = (dir_ / "Sample.M14").string();
  }
  void TearDown() override { scratch_.reset(); }

  // The position in this list is not what counts later, but the number in front: typed terms for
  // numbers carry 1, which is why the tests look them up with TypedTermKey(1, ...). The default
  // budget is 64 MiB.
  FullTextOptions Options(std::size_t budget = 64u << 20, std::uint32_t shards = 0) {
    FullTextOptions options;
    options.types = {{0, "MVBRKR!FBreakWords", BreakerKind::Words},
                     {1, "MVBRKR!FBreakNumber", BreakerKind::Number}};
    options.postingBudgetBytes = budget;
    options.postingShards = shards;
    return options;
  }

  // Three topics: a contents page in browse group _1, a page in search group 2 with keywords,
  // and a page with a non-scrolling heading.
  void WriteSample(std::size_t budget = 64u << 20, std::uint32_t shards = 0) {
    auto writer = TitleWriter::Create(path_, Options(budget, shards));
    // A failed ASSERT returns from this helper and not from the test that called it. The test then
    // goes on and stops where it checks the reader it opened.
    ASSERT_TRUE(writer.ok()) << writer.error().message;
    TitleWriter& w = **writer;
    w.SetInfo("name", "Sample Title");
    w.DeclareGroup("_1", "Chapter One");
    // Search groups and keyword indexes are referred to by the number handed back here, whereas a
    // browse group is referred to by its name. Both are declared before the topics that use them.
    const std::uint32_t search = w.DeclareGroup("2", "Search Me");
    const std::uint32_t keywords = w.DeclareKeywordIndex("K", "Keywords");
    w.SetDllMap("MVBRKR", "MVBK14W, MVBK14W, MVBK14N, MVBK14N");

    TopicInput home;
    // The first context string is the one the topic reports as its own; "start" is a further name
    // that leads to the same topic.
    home.contexts = {"home", "start"};
    home.title = "Home";
    home.entry = "1;home";
    home.browseGroup = "_1";
    home.browseSequence = "00010";
    home.scrolling = SampleRegion();
    home.source = "HOME.RTF";
    TopicInput second;
    second.contexts = {"second"};
    second.title = "Second Page";
    second.searchGroups = {search};
    // "red" here and "RED" in the third topic differ only in case and become one keyword with two
    // addresses. The spelling added first is the one kept.
    second.keywords = {{keywords, "red"}, {keywords, "Blue"}};
    second.browseGroup = "_1";
    // Lower than the 00010 of the home topic, although this topic is added later, so browse order
    // and topic order differ and a test can tell them apart.
    second.browseSequence = "00005";
    second.scrolling = TextRegion("The quick brown fox costs 1,500 dollars");
    TopicInput third;
    third.contexts = {"third"};
    third.title = "Third";
    third.keywords = {{keywords, "RED"}, {keywords, "apple"}};
    third.nonScrolling = TextRegion("Quick heading");
    third.scrolling = TextRegion("brown quick fox");
    // The order of adding gives the topic numbers: home 0, second 1, third 2. The expected values
    // in the tests are written in these numbers.
    for (const TopicInput* topic : {&home, &second, &third}) {
      auto number = w.AddTopic(*topic);
      ASSERT_TRUE(number.ok()) << number.error().message;
    }
    ASSERT_TRUE(w.AddBaggageBytes("Document.$$$", "").ok());
    ASSERT_TRUE(w.AddBaggageBytes("__TOC__", "Home,home,0\r\n").ok());
    EXPECT_FALSE(w.AddBaggageBytes("document.$$$", "again").ok()) << "names ignore case";
    CharStyle plain, bold;
    bold.bold = true;
    // Two styles are needed because SampleRegion uses style 1. The 0 is the contents topic that
    // the reader reports.
    const TitleStatus finished = w.Finish({plain, bold}, 0);
    ASSERT_TRUE(finished.ok()) << finished.message;
  }

  std::unique_ptr<TitleReader> OpenSample() {
    auto reader = TitleReader::Open(path_);
    // ASSERT macros do not compile in a function that returns a value, so a failure is recorded
    // with EXPECT and a null pointer goes back. Callers check the pointer before they use it.
    EXPECT_TRUE(reader.ok()) << reader.error().message;
    return reader.ok() ? std::move(*reader) : nullptr;
  }

  // Works on the file behind the title code's back, so the writer has to be finished first. SQLite
  // creates the file if it is missing. An UPDATE that matches no row also succeeds here, so a
  // wrong WHERE clause shows up only in the checks that follow.
  void RunSql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
  }

  std::optional<test_support::ScratchDirectory> scratch_;
  fs::path dir_;
  std::string path_;
};

TEST_F(TitleFileTest, ReadsBackEveryTable) {
  WriteSample();
  auto reader = OpenSample();
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->Name(), "Sample Title");
  EXPECT_EQ(reader->TopicCount(), 3u);
  EXPECT_EQ(reader->ContentsTopic(), 0u);
  // An entry is the group name with .GRP, the quoted title and a trailing space. Entries follow
  // the order of declaration, and an index past the last one gives no value.
  EXPECT_EQ(reader->GroupInfoEntry(0), "_1.GRP \"Chapter One\" ");
  EXPECT_EQ(reader->GroupInfoEntry(1), "2.GRP \"Search Me\" ");
  EXPECT_EQ(reader->GroupInfoEntry(2), std::nullopt);
  ASSERT_EQ(reader->KeywordIndexes().size(), 1u);
  EXPECT_EQ(reader->KeywordIndexes()[0].character, 'K');
  EXPECT_EQ(reader->KeywordIndexes()[0].name, "Keywords");
  EXPECT_EQ(reader->CharStyles().size(), 2u);
  EXPECT_TRUE(reader->CharStyles()[1].bold);
  EXPECT_EQ(reader->DllMap("MVBRKR"), "MVBK14W, MVBK14W, MVBK14N, MVBK14N");

  auto home = reader->Topic(0);
  ASSERT_TRUE(home.ok());
  EXPECT_EQ(home->context, "home");
  EXPECT_EQ(home->hash, ContextHash("home"));
  EXPECT_EQ(home->entry, "1;home");
  EXPECT_EQ(home->source, "HOME.RTF");
  EXPECT_FALSE(home->hasNonScrolling);
  EXPECT_EQ(reader->TopicByContext("START"), 0u) << "aliases lead to the topic";
  // The topic was added as "third", so this also holds the hash to ignoring case.
  EXPECT_EQ(reader->TopicByHash(ContextHash("Third")), 2u);
  EXPECT_EQ(reader->TopicByContext("nowhere"), std::nullopt);
  // With value_or, a failed read turns into an empty string and fails the comparison, instead of
  // reaching into a result that has no value.
  EXPECT_EQ(reader->TopicTitle(1).value_or({}), "Second Page");
  EXPECT_FALSE(reader->Topic(3).ok());

  auto region = reader->LoadRegion(0, RegionKind::Scrolling);
  ASSERT_TRUE(region.ok());
  EXPECT_EQ(*region, testing::SampleRegion());
  EXPECT_EQ(reader->RegionText(2, RegionKind::NonScrolling).value_or({}), "Quick heading\n");

  // Browse order follows the sequence text: second (00005) before home (00010).
  EXPECT_EQ(reader->Topic(1)->browseNext, 0u);
  EXPECT_EQ(reader->Topic(0)->browsePrev, 1u);
  EXPECT_EQ(reader->Topic(0)->browseNext, std::nullopt);
  EXPECT_EQ(reader->GroupTopics("_1").value_or({}), (std::vector<std::uint32_t>{1, 0}));
  EXPECT_EQ(reader->GroupTopics("2").value_or({}), (std::vector<std::uint32_t>{1}));
  EXPECT_FALSE(reader->GroupTopics("9").ok());

  auto wheel = reader->OpenWordWheel("|K");
  ASSERT_TRUE(wheel);
  ASSERT_EQ(wheel->length, 3u);
  // Keywords sort without regard to case: apple, Blue, red. Plain byte order would put "Blue"
  // first.
  EXPECT_EQ(reader->WordWheelKeyword(*wheel, 0).value_or({}), "apple");
  EXPECT_EQ(reader->WordWheelKeyword(*wheel, 1).value_or({}), "Blue");
  EXPECT_EQ(reader->WordWheelKeyword(*wheel, 2).value_or({}), "red") << "first spelling kept";
  // The result is the first keyword not below the text typed, held to the last one. "B" stops at
  // Blue (1), "bz" is past Blue and lands on red (2), and "zebra" is past the end and stays at 2.
  EXPECT_EQ(reader->WordWheelPrefix(*wheel, "B"), 1);
  EXPECT_EQ(reader->WordWheelPrefix(*wheel, "bz"), 2);
  EXPECT_EQ(reader->WordWheelPrefix(*wheel, "zebra"), 2);
  EXPECT_EQ(reader->KeyIndexAddresses(*wheel, "Red").value_or({}),
            (std::vector<std::uint32_t>{AddressOfTopic(1), AddressOfTopic(2)}));
  EXPECT_FALSE(reader->OpenWordWheel("|A"));

  // Neither the order of adding nor plain byte order, in which 'D' (0x44) comes before '_' (0x5F).
  // Folded to lower case, 'd' (0x64) comes after it.
  EXPECT_EQ(reader->BaggageNames(), (std::vector<std::string>{"__TOC__", "Document.$$$"}));
  EXPECT_EQ(reader->Baggage("__toc__").value_or({}), "Home,home,0\r\n");
  EXPECT_FALSE(reader->Baggage("MAGAZINE.$$$").ok());
  EXPECT_TRUE(reader->CheckAll().ok());
}

TEST_F(TitleFileTest, IndexKeepsFieldsPositionsAndDropsStopWords) {
  WriteSample();
  auto reader = OpenSample();
  ASSERT_TRUE(reader);
  auto quick = reader->Postings("quick");
  ASSERT_TRUE(quick.ok());
  // Positions count words from 0 and start again in each field. In "The quick brown fox", "quick"
  // is at 1 because the stop word "The" is dropped from the index but still uses up position 0.
  const PostingList expected = {{1, {{Field::ScrollingRegion, 1}}},
                                {2, {{Field::NonScrollingRegion, 0}, {Field::ScrollingRegion, 1}}}};
  EXPECT_EQ(*quick, expected);
  EXPECT_TRUE(reader->Postings("the")->empty()) << "stop word";
  // The word occurs in that topic's title and in no region text, so its first occurrence has to
  // carry the title field.
  EXPECT_EQ(reader->Postings("second")->front().occurrences.front().field, Field::Title);
  // The number 1,500 is a typed term at the position of its first word ("1", position 5).
  auto number = reader->Postings(TypedTermKey(1, 1500));
  ASSERT_TRUE(number.ok());
  ASSERT_EQ(number->size(), 1u);
  EXPECT_EQ(number->front().occurrences.front().position, 5u);
  // Typed keys sort in the order of their values, so a range of keys is a range of numbers: 1500
  // lies between 1000 and 2000. The last argument limits how many terms come back.
  auto range = reader->TermsInRange(TypedTermKey(1, 1000), TypedTermKey(1, 2000), 10);
  ASSERT_TRUE(range.ok());
  EXPECT_EQ(range->size(), 1u);
  auto prefixed = reader->TermsWithPrefix("br", 10);
  ASSERT_TRUE(prefixed.ok());
  ASSERT_EQ(prefixed->size(), 1u);
  EXPECT_EQ(prefixed->front().term, "brown");
  EXPECT_EQ(prefixed->front().topicCount, 2u);
  EXPECT_TRUE(reader->FullText().positions);
  EXPECT_EQ(reader->FullText().types.size(), 2u);
  EXPECT_FALSE(reader->FullText().stopWords.empty());
}

TEST_F(TitleFileTest, StemmingBreakerIndexesStems) {
  FullTextOptions options;
  // Declaring a stemmed word breaker is what turns stemming on for the title; no other option is
  // set here.
  options.types = {{0, "MVBRKR!FBreakAndStemWords", BreakerKind::StemmedWords}};
  auto writer = TitleWriter::Create(path_, options);
  ASSERT_TRUE(writer.ok());
  TopicInput topic;
  topic.scrolling = TextRegion("Indexing the cities");
  ASSERT_TRUE((*writer)->AddTopic(topic).ok());
  ASSERT_TRUE((*writer)->Finish({CharStyle{}}, 0).ok());
  auto reader = OpenSample();
  ASSERT_TRUE(reader);
  EXPECT_TRUE(reader->FullText().stemming);
  // A query word has to go through the same stemming as the indexed text. WordTermKey does that,
  // while the raw word "indexing" further down finds nothing.
  EXPECT_EQ(reader->Postings(WordTermKey("indexing", true))->size(), 1u);
  EXPECT_EQ(reader->Postings("city")->size(), 1u);
  EXPECT_TRUE(reader->Postings("indexing")->empty()) << "only stems are terms";
  EXPECT_TRUE(reader->Postings("the")->empty());
}

// However the postings are split (into runs by the budget, into shards by threads), the merged
// index is the one a single list per term gives.
TEST_F(TitleFileTest, PostingRunsAndShardsMergeToTheSameIndex) {
  WriteSample(64u << 20, /*shards=*/1);
  std::vector<std::pair<std::string, PostingList>> single;
  {
    // The inner block closes this reader before the file at the same path is written again. The
    // postings are copied out because they are compared with later builds.
    auto reader = OpenSample();
    ASSERT_TRUE(reader);
    // An empty prefix matches every term. The limit of 1000 is far above what the small sample
    // holds, so the list is not cut short.
    const auto terms = reader->TermsWithPrefix("", 1000);
    ASSERT_TRUE(terms.ok());
    for (const TermCount& term : *terms) {
      single.emplace_back(term.term, *reader->Postings(term.term));
    }
  }
  // Keeps the comparison below from passing on an empty or nearly empty list.
  ASSERT_GT(single.size(), 10u);
  struct Split {
    std::size_t budget;  // 1: a run after every topic
    std::uint32_t shards;
  };
  // The cases take runs alone, shards alone, both together, and then more shards than the sample
  // has topics.
  for (const Split split : {Split{1, 1}, Split{64u << 20, 3}, Split{1, 3}, Split{1, 16}}) {
    SCOPED_TRACE("budget " + std::to_string(split.budget) + ", shards " +
                 std::to_string(split.shards));
    WriteSample(split.budget, split.shards);
    auto reader = OpenSample();
    ASSERT_TRUE(reader);
    // Equal counts, together with the lookup of every earlier term below, show that the split
    // build has neither lost a term nor gained one.
    ASSERT_EQ(reader->TermsWithPrefix("", 1000)->size(), single.size());
    for (const auto& [term, postings] : single) {
      EXPECT_EQ(*reader->Postings(term), postings) << term;
    }
    EXPECT_TRUE(reader->CheckAll().ok());
  }
}

TEST_F(TitleFileTest, LookupsFindTermsInEveryBlock) {
  // 30,000 distinct words fill several term blocks.
  auto writer = TitleWriter::Create(path_, Options());
  ASSERT_TRUE(writer.ok());
  std::string text;
  // The numbers run from 100000 to 129999, all six digits long, so text order equals number order
  // and word i stands at position i. The prefix "w12" then covers exactly 10,000 words.
  for (int i = 0; i < 30000; ++i) text += "w" + std::to_string(100000 + i) + " ";
  TopicInput topic;
  topic.contexts = {"many"};
  topic.scrolling = TextRegion(text);
  ASSERT_TRUE((*writer)->AddTopic(topic).ok());
  ASSERT_TRUE((*writer)->Finish({CharStyle{}}, 0).ok());
  auto reader = OpenSample();
  ASSERT_TRUE(reader);
  // The first and last words, one in the middle and the neighbours of both ends, where a search
  // over blocks would most easily be off by one.
  for (int i : {0, 1, 14999, 29998, 29999}) {
    auto postings = reader->Postings("w" + std::to_string(100000 + i));
    ASSERT_TRUE(postings.ok());
    ASSERT_EQ(postings->size(), 1u) << i;
    EXPECT_EQ(postings->front().occurrences.front().position, static_cast<std::uint32_t>(i));
    const auto counts = reader->TermTopics("w" + std::to_string(100000 + i));
    ASSERT_TRUE(counts.ok());
    ASSERT_EQ(counts->size(), 1u);
    EXPECT_EQ(counts->front().counts[0], 1u);
    std::uint32_t topicsWithTerm = 0;
    EXPECT_EQ(*reader->Postings("w" + std::to_string(100000 + i), {0}, topicsWithTerm), *postings);
    // The topic filter empties the list, but the count below is still 1: it tells how many topics
    // hold the term before the filter is applied.
    EXPECT_TRUE(reader->Postings("w" + std::to_string(100000 + i), {1}, topicsWithTerm)->empty());
    EXPECT_EQ(topicsWithTerm, 1u);
  }
  // "w0" sorts before the first word and "zzz" after the last, so both kinds of miss are tried:
  // below the lowest block and past the highest.
  EXPECT_TRUE(reader->Postings("w0")->empty());
  EXPECT_TRUE(reader->TermTopics("w0")->empty());
  EXPECT_TRUE(reader->Postings("zzz")->empty());
  EXPECT_EQ(reader->TermsWithPrefix("w12", 100000)->size(), 10000u) << "w120000 … w129999";
  EXPECT_EQ(reader->TermsWithPrefix("w12", 7)->size(), 7u);
  EXPECT_TRUE(reader->CheckAll().ok());
}

// A hash names one context string in a title: a topic whose context string is taken, or hashes
// like another one, is refused whole (nothing of it written), and the title stays sound.
TEST_F(TitleFileTest, TopicWithATakenOrCollidingContextStringIsRefused) {
  const std::string first = "topic_266298";
  const std::string colliding = "topic_1549260";
  // The test rests on this pair of strings sharing a hash. If ContextHash changes, it stops here
  // and a new pair has to be found.
  ASSERT_EQ(ContextHash(first), ContextHash(colliding));
  auto writer = TitleWriter::Create(path_, Options());
  ASSERT_TRUE(writer.ok());
  TitleWriter& w = **writer;
  TopicInput topic;
  topic.contexts = {first};
  topic.title = "First";
  ASSERT_EQ(*w.AddTopic(topic), 0u);
  struct Case {
    std::vector<std::string> contexts;
    std::string reason;
  };
  // In order: a collision with a stored topic, the same string in other case, a good string
  // followed by a colliding one, and two strings of one topic that collide with each other and
  // with nothing stored.
  const Case refused[] = {
      {{colliding}, "has the same hash as \"topic_266298\""},
      {{"TOPIC_266298"}, "already names a topic"},
      {{"fresh", colliding}, "has the same hash"},
      {{"topic_266299", "topic_1549261"}, "has the same hash as \"topic_266299\""},
  };
  for (const Case& c : refused) {
    topic.contexts = c.contexts;
    const auto added = w.AddTopic(topic);
    ASSERT_FALSE(added.ok()) << c.reason;
    EXPECT_EQ(added.error().error, TitleError::InvalidValue);
    EXPECT_NE(added.error().message.find(c.reason), std::string::npos) << added.error().message;
  }
  topic.contexts = {"second"};
  EXPECT_EQ(*w.AddTopic(topic), 1u) << "a refused topic uses no number";
  ASSERT_TRUE(w.Finish({CharStyle{}}, 0).ok());

  auto reader = OpenSample();
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->TopicCount(), 2u);
  EXPECT_EQ(reader->TopicByContext(first), 0u);
  EXPECT_EQ(reader->TopicByContext(colliding), std::nullopt) << "compares the string, not the hash";
  EXPECT_EQ(reader->TopicByHash(ContextHash(colliding)), 0u) << "a hash has one owner";
  // "fresh" came before the colliding string in its refused topic, so finding it here would mean
  // that part of that topic had been written.
  EXPECT_EQ(reader->TopicByContext("fresh"), std::nullopt);
  EXPECT_EQ(reader->TopicByContext("second"), 1u);
  EXPECT_TRUE(reader->CheckAll().ok());
}

TEST_F(TitleFileTest, RefusesFilesOfAnotherTypeOrVersion) {
  EXPECT_EQ(TitleReader::Open(path_).error().error, TitleError::FileNotFound);

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // title is opened.
  std::ofstream(path_) << "{\\rtf1 not a title}";
  EXPECT_EQ(TitleReader::Open(path_).error().error, TitleError::WrongTypeOrVersion);

  // Without the removal SQLite would open the RTF text left from the step above and fail to create
  // the table.
  fs::remove(path_);
  RunSql("CREATE TABLE other(x)");
  EXPECT_EQ(TitleReader::Open(path_).error().number(), 2007) << "a database of another kind";

  WriteSample();
  RunSql("PRAGMA user_version=2");
  EXPECT_EQ(TitleReader::Open(path_).error().number(), 2007) << "another format version";

  WriteSample();
  // The trigger changes no data; its mere presence has to make the reader refuse the file.
  RunSql("CREATE TRIGGER t AFTER INSERT ON groups BEGIN SELECT 1; END");
  EXPECT_EQ(TitleReader::Open(path_).error().number(), 2007) << "objects the format has not";
}

TEST_F(TitleFileTest, DamagedContentFailsWithReadError) {
  WriteSample();
  RunSql("UPDATE topics SET sr = x'01FF' WHERE number = 1");
  // Cuts each term block to nine bytes, as substr counts bytes in a blob.
  RunSql("UPDATE ft_blocks SET data = substr(data, 1, 9)");
  RunSql("UPDATE keywords SET addresses = x'09' WHERE position = 0");
  // Opening still has to succeed: damage inside regions, posting blocks and addresses comes to
  // light when that content is read.
  auto reader = OpenSample();
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->LoadRegion(1, RegionKind::Scrolling).error().error, TitleError::ReadFailed);
  EXPECT_TRUE(reader->LoadRegion(0, RegionKind::Scrolling).ok()) << "other topics still read";
  EXPECT_EQ(reader->Postings("brown").error().error, TitleError::ReadFailed);
  auto wheel = reader->OpenWordWheel("|K");
  ASSERT_TRUE(wheel);
  EXPECT_EQ(reader->KeyIndexAddresses(*wheel, "apple").error().error, TitleError::ReadFailed);
  EXPECT_EQ(reader->CheckAll().error, TitleError::ReadFailed);

  WriteSample();
  // The sample has three topics, and this mismatch is caught at open, unlike the content damage
  // above.
  RunSql("UPDATE title_info SET value = '99' WHERE key = 'topic_count'");
  EXPECT_EQ(TitleReader::Open(path_).error().error, TitleError::ReadFailed);
}

// Each of these once opened and showed a blank or half-blank topic without a word: the damage
// must be refused where it is first met (at open when the check is cheap, else at topic load).
TEST_F(TitleFileTest, DamageThatOnceShowedABlankTopicIsRefused) {
  // The step at which a case has to fail, in the order the loop below tries them.
  enum class Stage { Open, Topic, Region };
  // For cases that fail at open, topic and region are not used and hold placeholders. The text in
  // says has to occur somewhere in the error message.
  struct Case {
    const char* damage;
    const char* sql;
    Stage stage;
    std::uint32_t topic;
    RegionKind region;
    TitleError error;
    const char* says;
  };
  // The two character style cases differ in stage: a dropped table is noticed at open, while an
  // emptied one passes open and fails when topic 0, whose region uses styles, is decoded.
  const Case cases[] = {
      {"region blob overwritten", "UPDATE topics SET sr = randomblob(64) WHERE number = 1",
       Stage::Region, 1, RegionKind::Scrolling, TitleError::ReadFailed, "does not decode"},
      {"negative block count", "UPDATE topics SET sr_blocks = -3 WHERE number = 1", Stage::Topic, 1,
       RegionKind::Scrolling, TitleError::ReadFailed, "block counts of topic 1"},
      {"block count zeroed", "UPDATE topics SET nsr_blocks = 0 WHERE number = 2", Stage::Region, 2,
       RegionKind::NonScrolling, TitleError::ReadFailed, "its count says 0"},
      {"block count too high", "UPDATE topics SET sr_blocks = 7 WHERE number = 1", Stage::Region, 1,
       RegionKind::Scrolling, TitleError::ReadFailed, "its count says 7"},
      {"browse link out of range", "UPDATE browse SET next = 99 WHERE topic = 0", Stage::Open, 0,
       RegionKind::Scrolling, TitleError::ReadFailed, "browse links"},
      {"browse row of no topic", "UPDATE browse SET topic = -5 WHERE topic = 1", Stage::Open, 0,
       RegionKind::Scrolling, TitleError::ReadFailed, "browse links"},
      {"context of no topic", "UPDATE contexts SET topic = 50 WHERE context = 'start'", Stage::Open,
       0, RegionKind::Scrolling, TitleError::ReadFailed, "context strings"},
      {"character styles dropped", "DROP TABLE char_styles", Stage::Open, 0, RegionKind::Scrolling,
       TitleError::WrongTypeOrVersion, "lacks char_styles"},
      {"character styles deleted", "DELETE FROM char_styles", Stage::Region, 0,
       RegionKind::Scrolling, TitleError::ReadFailed, "does not decode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    WriteSample();
    RunSql(c.sql);
    // Opened directly, because OpenSample would record the expected refusal as a test failure.
    auto reader = TitleReader::Open(path_);
    TitleStatus status;
    if (!reader.ok()) {
      status = reader.error();
      EXPECT_EQ(c.stage, Stage::Open) << status.message;
    } else if (auto topic = (*reader)->Topic(c.topic); !topic.ok()) {
      status = topic.error();
      EXPECT_EQ(c.stage, Stage::Topic) << status.message;
    } else {
      auto region = (*reader)->LoadRegion(c.topic, c.region);
      // If the region loads in spite of the damage, status keeps its initial value and the
      // comparison after the branches fails.
      if (!region.ok()) status = region.error();
      EXPECT_EQ(c.stage, Stage::Region) << status.message;
      // Damage that gets as far as loading a region must also be found by the full check.
      EXPECT_NE((*reader)->CheckAll().error, TitleError::None);
    }
    EXPECT_EQ(status.error, c.error) << status.message;
    EXPECT_NE(status.message.find(c.says), std::string::npos) << status.message;
  }
}

TEST_F(TitleFileTest, OnlyAMissingFileIsSaidNotToExist) {
  EXPECT_EQ(TitleReader::Open(path_).error().message, path_ + " does not exist");
  // Something is there, so the message must say what it is rather than call it missing.
  const TitleStatus directory = TitleReader::Open(dir_.string()).error();
  EXPECT_EQ(directory.error, TitleError::CannotOpen);
  EXPECT_EQ(directory.message.find("does not exist"), std::string::npos) << directory.message;
  EXPECT_NE(directory.message.find("is a directory"), std::string::npos) << directory.message;
  const TitleStatus device = TitleReader::Open("/dev/null").error();
  EXPECT_EQ(device.error, TitleError::CannotOpen);
  // The path /dev/null does not itself contain "device", so the word has to come from the
  // description of the error.
  EXPECT_NE(device.message.find("device"), std::string::npos) << device.message;
}

TEST_F(TitleFileTest, TruncatedOrScrambledFilesNeverCrash) {
  WriteSample();
  std::string bytes;
  {
    std::ifstream in(path_, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Makes sure there is a second page, since the scrambling loop starts at page 1 and would
  // otherwise do nothing.
  ASSERT_GT(bytes.size(), 4096u);
  // Replaces the file with the given bytes and returns the error from opening it or, if it opens,
  // from the full check.
  auto readEverything = [&](const std::string& content) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << content;
    auto reader = TitleReader::Open(path_);
    if (!reader.ok()) return reader.error().error;
    return (*reader)->CheckAll().error;
  };
  EXPECT_NE(readEverything(bytes.substr(0, bytes.size() / 2)), TitleError::None) << "truncated";
  // An SQLite header is 100 bytes long, so this cuts the file off inside it.
  EXPECT_NE(readEverything(bytes.substr(0, 50)), TitleError::None) << "header only";
  // Scramble one page after another; each read must end in a result, never a crash.
  for (std::size_t page = 1; page * 4096 < bytes.size(); ++page) {
    std::string scrambled = bytes;
    // Changes every seventh byte from offset 100 up to 400 in the page, 43 bytes in a full one.
    // Page 0, with the database header, stays intact, so the damage is met further in than the
    // header.
    for (std::size_t i = page * 4096 + 100; i < page * 4096 + 400 && i < bytes.size(); i += 7) {
      scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    }
    // The result is dropped on purpose: the changed bytes may lie where no read looks, so success
    // is allowed as well as an error.
    readEverything(scrambled);
  }
}

}  // namespace
}  // namespace titlefile
