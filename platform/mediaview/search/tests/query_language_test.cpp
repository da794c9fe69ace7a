// The query language over a small hand-written title: what every operator and combination
// finds, the words it highlights, the ranking, and the error number of every malformed query.
#include <gtest/gtest.h>

#include <set>

#include "search_title.h"
#include "tests/support/scratch_directory.h"

namespace mvsearch {
namespace {

using testing::TopicText;

// A topic's place in this list is its topic number in every expectation below. The fields are
// title, non-scrolling region and scrolling region. Changing a text can move word positions that
// the NEAR and phrase cases count on.
const std::vector<TopicText>& Topics() {
  static const std::vector<TopicText> topics = {
      {"Garden Roses", "Planting guide", "Red roses bloom in June. The garden path is long."},
      {"Kitchen", "", "The red kettle boils water. Roses on the table. Costs 1,500 dollars."},
      {"Travel", "", "A long road through the garden of the castle. Visited 2024-01-31."},
      {"Numbers", "", "Prices: 20 and 75 and 300."},
      {"Wombats", "", "The woman and the women saw a wombat near the river bank."},
  };
  return topics;
}

// Writes the title once for the whole suite and shares one open reader. The tests only read from
// it, so they can run in any order.
class QueryLanguageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    directory_ = new test_support::ScratchDirectory("query_language");
    const std::string path = directory_->File("Fixture.M14");
    const std::string failure = testing::WriteTitle(path, Topics());
    ASSERT_EQ(failure, "");
    auto reader = titlefile::TitleReader::Open(path);
    ASSERT_TRUE(reader.ok());
    // The static pointer takes over ownership here, and TearDownTestSuite deletes it. If an
    // assertion above fails, it stays null.
    reader_ = std::move(*reader).release();
  }
  static void TearDownTestSuite() {
    // The reader goes before the directory that holds its open file.
    delete reader_;
    delete directory_;
  }

  // An error from the parser and one from the evaluation both end up in error, so a test need not
  // know which stage refused the query.
  struct Answer {
    std::uint16_t error = 0;
    std::vector<std::uint32_t> topics;  // in rank order
  };

  // Parses and, if that gave a tree, evaluates it. A refused query returns early with no topics.
  // The scope is passed on as a pointer, so the caller's list must live until the call returns.
  static Answer Run(std::string_view query, bool anyWord = false,
                    std::int32_t distance = kDefaultNearDistance,
                    const std::vector<std::uint32_t>* scope = nullptr) {
    Answer answer;
    const ParsedQuery parsed = ParseQuery(query, TraitsOf(*reader_), {anyWord});
    if (!parsed.root) {
      answer.error = parsed.error;
      return answer;
    }
    const TitleIndexSource source(*reader_);
    SearchOptions options;
    options.nearDistance = distance;
    options.scope = scope;
    const SearchResult result = RunQuery(*parsed.root, source, options);
    answer.error = result.error;
    for (const RankedTopic& topic : result.topics) answer.topics.push_back(topic.topic);
    return answer;
  }

  static std::set<std::uint32_t> Found(std::string_view query, bool anyWord = false,
                                       std::int32_t distance = kDefaultNearDistance) {
    const Answer answer = Run(query, anyWord, distance);
    // Without this check a failed search would look like one that found nothing, and cases that
    // expect an empty set would pass.
    EXPECT_EQ(answer.error, 0) << query;
    return {answer.topics.begin(), answer.topics.end()};
  }

  // The highlighted texts of a topic's field.
  static std::vector<std::string> Highlighted(std::string_view query, std::uint32_t topic,
                                              titlefile::Field field) {
    // Goes the whole way from query text to highlighted text: parse, find the matched words of the
    // topic, turn them into byte ranges, cut those out. Flags and NEAR distance are the defaults.
    const ParsedQuery parsed = ParseQuery(query, TraitsOf(*reader_));
    EXPECT_TRUE(parsed.root) << query;
    if (!parsed.root) return {};
    const TitleIndexSource source(*reader_);
    const TopicMatches matches =
        MatchedWordsInTopic(*parsed.root, source, topic, kDefaultNearDistance);
    const TopicText& text = Topics()[topic];
    // The ranges are offsets into the text of one field, so they must be applied to the same field
    // that MatchedRanges is asked for.
    const std::string& fieldText = field == titlefile::Field::Title ? text.title
                                   : field == titlefile::Field::NonScrollingRegion
                                       ? text.nonScrolling
                                       : text.scrolling;
    std::vector<std::string> words;
    for (const TextRange& range : MatchedRanges(fieldText, matches.words, field)) {
      words.push_back(fieldText.substr(range.begin, range.end - range.begin));
    }
    return words;
  }

  static inline test_support::ScratchDirectory* directory_ = nullptr;
  static inline titlefile::TitleReader* reader_ = nullptr;
};

using Topics_ = std::set<std::uint32_t>;

// Topic 2 reads garden at word 5 and castle at word 8, so the phrase with both stop words fits and
// the one with a single stop word, which wants castle at word 7, does not. For precedence, castle
// OR red AND kettle would find only topic 1 if OR were grouped first.
TEST_F(QueryLanguageTest, OperatorsFindTheirTopics) {
  const struct {
    const char* query;
    Topics_ topics;
  } cases[] = {
      {"roses", {0, 1}},
      {"ROSES", {0, 1}},                          // folded as the compiler folds
      {"red AND kettle", {1}},
      {"red OR castle", {0, 1, 2}},
      {"roses NOT kettle", {0}},
      {"red NEAR bloom", {0}},
      {"bloom NEAR red", {0}},                    // order free
      {"\"red roses\"", {0}},
      {"\"roses red\"", {}},
      {"\"garden of the castle\"", {2}},          // stop words keep their places
      {"\"garden the castle\"", {}},
      {"\"red roses\" NEAR june", {0}},           // a phrase inside NEAR
      {"wom*n", {4}},
      {"wom?n", {4}},
      {"wo?n", {}},                               // ? is exactly one character
      {"*oses", {0, 1}},                          // no literal prefix
      {"\"red ros*\"", {0}},                      // a wildcard inside a phrase
      {"(red OR castle) AND garden", {0, 2}},
      {"castle OR red AND kettle", {1, 2}},       // AND binds tighter than OR
      {"red kettle NEAR water", {1}},             // NEAR binds tighter than the implicit AND
      {"20 THRU 100", {3}},
      {"1000 THRU 2000", {1}},                    // 1,500 as a typed number
      {"2024-01-01 THRU 2024-12-31", {2}},
      {"DTYPE 2 2024-01-31", {2}},
      {"DTYPE 1 1,500", {1}},
      {"DTYPE 0 kettle", {1}},                    // a text data type is a plain term
      {"VFLD 2 garden", {0}},
      {"VFLD 1 planting", {0}},
      {"VFLD 0 garden", {0, 2}},
      {"VFLD 1 garden", {}},
      {"VFLD 2 (kitchen OR travel)", {1, 2}},
      {"VFLD 0 VFLD 2 garden", {0}},              // of several VFLDs the last one counts
      {"near", {4}},                              // operator words in other spellings are terms
      {"Near AND river", {4}},
      {"boils-kettle", {}},                       // one text of two words is a phrase
      {"red-kettle", {1}},
      {"castle AND the", {2}},                    // a stop word drops out
  };
  // EXPECT lets the remaining cases run after a failure, and the query in the message tells which
  // one it was.
  for (const auto& c : cases) EXPECT_EQ(Found(c.query), c.topics) << c.query;
}

TEST_F(QueryLanguageTest, AnyWordFlagAndNearDistance) {
  // Words side by side must all occur: red is in topics 0 and 1, castle only in 2, so nothing
  // matches. With the any-word flag either is enough, which gives all three.
  EXPECT_EQ(Found("red castle"), Topics_{});
  EXPECT_EQ(Found("red castle", true), (Topics_{0, 1, 2}));
  EXPECT_EQ(Found("red kettle"), Topics_{1});
  // In topic 1 "red" is word 1 and "table" word 8.
  EXPECT_EQ(Found("red NEAR table", false, 7), Topics_{1});
  // The distance is inclusive: 8 - 1 = 7 is accepted at 7 and refused at 6.
  EXPECT_EQ(Found("red NEAR table", false, 6), Topics_{});
}

TEST_F(QueryLanguageTest, HighlightsAreExactlyTheMatchedWords) {
  using titlefile::Field;
  // The words come back in the spelling of the topic, not of the query, since the ranges are cut
  // from the original text.
  EXPECT_EQ(Highlighted("\"red roses\"", 0, Field::ScrollingRegion),
            (std::vector<std::string>{"Red", "roses"}));
  EXPECT_EQ(Highlighted("roses", 0, Field::Title), (std::vector<std::string>{"Roses"}));
  EXPECT_EQ(Highlighted("wom?n", 4, Field::ScrollingRegion),
            (std::vector<std::string>{"woman", "women"}));
  EXPECT_EQ(Highlighted("red NEAR bloom", 0, Field::ScrollingRegion),
            (std::vector<std::string>{"Red", "bloom"}));
  // The typed value is one range that includes its comma, not the two pieces 1 and 500.
  EXPECT_EQ(Highlighted("1000 THRU 2000", 1, Field::ScrollingRegion),
            (std::vector<std::string>{"1,500"}));
  // The topic matches, but roses occurs only in its other two fields, so this field has nothing to
  // highlight.
  EXPECT_EQ(Highlighted("roses NOT kettle", 0, Field::NonScrollingRegion),
            std::vector<std::string>{});
  EXPECT_EQ(Highlighted("VFLD 1 planting OR guide", 0, Field::NonScrollingRegion),
            (std::vector<std::string>{"Planting", "guide"}));
  // Red and roses are in topic 0 but kettle is not; a topic that does not match gives no words at
  // all.
  EXPECT_TRUE(Highlighted("kettle", 0, Field::ScrollingRegion).empty()) << "topic 0 does not match";
}

TEST_F(QueryLanguageTest, RanksTitleHitsFirstAndTiesInTopicOrder) {
  // Topic 0 has garden in its title and its text, topic 2 only in its text.
  EXPECT_EQ(Run("garden").topics, (std::vector<std::uint32_t>{0, 2}));
  EXPECT_EQ(Run("roses").topics, (std::vector<std::uint32_t>{0, 1}));
  // Each topic matches through a single word that occurs once, in the scrolling region, so the
  // lower topic number comes first.
  EXPECT_EQ(Run("kettle OR castle").topics, (std::vector<std::uint32_t>{1, 2}));
  const std::vector<std::uint32_t> scope{1, 2};
  // Without the scope, topic 0 would be found as well, through garden.
  EXPECT_EQ(Run("garden OR kettle", false, kDefaultNearDistance, &scope).topics,
            (std::vector<std::uint32_t>{1, 2}))
      << "the scope list bounds the result";
}

TEST_F(QueryLanguageTest, MalformedQueriesGiveTheirErrorNumbers) {
  std::string manyTerms;
  // The loop includes the limit itself, so it writes one term more than is allowed, each of them
  // different.
  for (int i = 0; i <= static_cast<int>(kMaxQueryTerms); ++i) manyTerms += "w" + std::to_string(i) + " ";
  // One character more than the 255 a search word may have.
  const std::string longWord(256, 'x');
  const struct {
    std::string query;
    std::uint16_t error;
  } cases[] = {
      {"", kSearchEmpty},
      {"   ", kSearchEmpty},
      {"the and of", kSearchEmpty},
      {"AND roses", kSearchOperatorAtEdge},
      {"roses OR", kSearchOperatorAtEdge},
      {"(roses NEAR)", kSearchOperatorAtEdge},
      {"roses AND OR red", kSearchOperatorAtEdge},
      {"()", kSearchOperatorAtEdge},
      {"\"red roses", kSearchMissingQuote},
      {"roses)", kSearchMissingLeftParenthesis},
      {"(roses", kSearchMissingRightParenthesis},
      {"((((((roses))))))", kSearchTooDeep},
      {manyTerms, kSearchTooManyTerms},
      {"DTYPE 1 abc", kSearchBadTypedFormat},
      {"DTYPE 2 2024-13-45", kSearchBadTypedValue},
      {"20 THRU 2024-01-31", kSearchThruTypesDiffer},
      {"20 THRU kettle", kSearchThruTypesDiffer},
      {"DTYPE 7 20", kSearchNoDataType},
      {"(red) THRU roses", kSearchThruSubexpression},
      {"red THRU \"roses\"", kSearchThruSubexpression},
      {"1 THRU 5 THRU 9", kSearchThruSubexpression},
      {"*", kSearchOnlyWildcards},
      {"red ?*?", kSearchOnlyWildcards},
      {"DTYPE 1 2*", kSearchWildcardNotText},
      {longWord, kSearchWordTooLong},
      {"VFLD 3 roses", kSearchInvalidValue},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.query).error, c.error) << c.query;
  std::string huge;
  // The same short word repeated shows that repeats count towards the limit too, and that a very
  // long query is refused by its term count.
  for (int i = 0; i < 200000; ++i) huge += "w ";
  EXPECT_EQ(Run(huge).error, kSearchTooManyTerms) << "refused before it builds a deep tree";
  std::string fields;
  // The prefixes are not terms, so 100,000 of them with one word stay within the term limit. The
  // query must succeed; a parser that called itself for every VFLD could run out of stack here.
  for (int i = 0; i < 100000; ++i) fields += "VFLD 1 ";
  EXPECT_EQ(Run(fields + "planting").error, 0) << "a long run of VFLDs nests no calls";
  // Five levels are allowed.
  EXPECT_EQ(Run("(((((roses)))))").error, 0);
}

TEST_F(QueryLanguageTest, QuotesAndNearNeedPositions) {
  // A copy of the traits is changed, not the title. The parser refuses quotes and NEAR from the
  // traits alone, before any index is read, while AND needs only the topics and still parses.
  IndexTraits traits = TraitsOf(*reader_);
  traits.positions = false;
  EXPECT_EQ(ParseQuery("\"red roses\"", traits).error, kSearchNoPositions);
  EXPECT_EQ(ParseQuery("red NEAR roses", traits).error, kSearchNoPositions);
  EXPECT_TRUE(ParseQuery("red AND roses", traits).root);
}

TEST_F(QueryLanguageTest, YieldStopsTheSearch) {
  const ParsedQuery parsed = ParseQuery("roses OR red", TraitsOf(*reader_));
  ASSERT_TRUE(parsed.root);
  const TitleIndexSource source(*reader_);
  SearchOptions options;
  int calls = 0;
  // The first call already returns 1, and any nonzero value stops the search. A count of exactly 1
  // afterwards shows that the evaluator did not go on and ask again, and the empty list that no
  // partial result is handed out.
  options.yield = [&] { return ++calls; };
  const SearchResult result = RunQuery(*parsed.root, source, options);
  EXPECT_EQ(result.error, kSearchStopped);
  EXPECT_TRUE(result.topics.empty());
  EXPECT_EQ(calls, 1);
}

// A dictionary of more keys than one wildcard may stand for.
class ManyKeys final : public IndexSource {
 public:
  std::uint32_t TopicCount() const override { return 1; }
  // Every key gives the same single word, so however many keys a wildcard stands for, the result
  // can only be topic 0.
  std::optional<titlefile::PostingList> Postings(std::string_view) const override {
    return titlefile::PostingList{{0, {{titlefile::Field::ScrollingRegion, 0}}}};
  }
  std::optional<std::vector<std::pair<std::string, std::uint32_t>>> KeysInRange(
      std::string_view lowest, std::string_view highest, std::size_t limit) const override {
    std::vector<std::pair<std::string, std::uint32_t>> keys;
    for (int i = 0; i < 20000 && keys.size() < limit; ++i) {
      char key[16];
      // The zero padding makes numeric order equal to key order, as KeysInRange requires: k00002
      // comes before k00010.
      std::snprintf(key, sizeof key, "k%05d", i);
      // Comparing with a string_view compares the characters, not the address of the buffer.
      if (key >= lowest && key <= highest) keys.emplace_back(key, 1);
    }
    return keys;
  }
};

// Parsing k* succeeds; the limit applies only when RunQuery looks up the keys. All 20,000 keys are
// too many, while k01* covers k01000 to k01999, and those 1,000 keys are accepted.
TEST(QueryLimits, AWildcardOverTooManyKeysIsTooManyMatches) {
  const ParsedQuery parsed = ParseQuery("k*", {});
  ASSERT_TRUE(parsed.root);
  EXPECT_EQ(RunQuery(*parsed.root, ManyKeys(), {}).error, kSearchTooManyMatches);
  const ParsedQuery fewer = ParseQuery("k01*", {});
  ASSERT_TRUE(fewer.root);
  const SearchResult result = RunQuery(*fewer.root, ManyKeys(), {});
  EXPECT_EQ(result.error, 0);
  // The thousand keys share one topic, which must be listed once and not once per key.
  EXPECT_EQ(result.topics.size(), 1u);
}

}  // namespace
}  // namespace mvsearch
