// Random queries over a generated title, each answered twice: by the engine through the title's
// index, and by a brute-force reference that scans every topic's words. Both must find the same
// topics and highlight the same words.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "search_title.h"
#include "tests/support/scratch_directory.h"

namespace mvsearch {
namespace {

using titlefile::Field;

// Neighbouring words share their first letters so that a short prefix can match more than one: em*
// finds both ember and emblem. The capital in Amble makes folding matter. QueryWord relies on no
// word being shorter than three letters.
const std::vector<std::string> kWords = {"amber", "Amble", "badger", "basin", "cedar", "cinder",
                                         "dune", "delta", "ember", "emblem", "fjord", "falcon",
                                         "glade", "grove", "harbor", "heron", "isle", "ivy"};
// LeafMatches looks words up here by binary search, which needs this order, and the generator
// picks with Below(4), so the number of entries has to stay in step with it.
const std::vector<std::string> kStops = {"a", "and", "of", "the"};  // sorted

// The reference's view of one topic: the folded words of each field.
struct TopicWords {
  std::array<std::vector<std::string>, titlefile::kFieldCount> fields;
};

struct Leaf {  // one word of a term or phrase: a word, a wildcard or a stop word
  std::string text;
  bool stop = false;
};

// The order of the kinds is also the index into the operator names in Print. Field nodes have one
// child and the operators two; only a Field node sets field, the others leave it at -1.
struct RefNode {
  enum Kind { Term, Phrase, And, Or, Not, Near, Field } kind = Term;
  std::vector<Leaf> words;  // Term: one; Phrase: several, the ends no stop words
  int field = -1;
  std::vector<RefNode> children;
};

// The extent first to last, both inclusive, is what NEAR measures; hits are the words to
// highlight. The two differ when a phrase has a stop word inside: it lies within the extent but is
// no hit.
struct RefSpan {
  int field = 0;
  std::uint32_t first = 0, last = 0;
  std::set<std::pair<int, std::uint32_t>> hits;
};

// A stop word in a phrase only holds a place, so any word may stand there. The other way round, a
// query word never matches a stop word of the text even when its pattern fits: a* accepts amber
// but passes over and.
bool LeafMatches(const Leaf& leaf, const std::string& word) {
  if (leaf.stop) return true;
  if (std::binary_search(kStops.begin(), kStops.end(), word)) return false;
  return MatchesWildcard(titlefile::FoldWord(leaf.text), word);
}

// Answers a query for one topic straight from its word lists, without the index. It keeps a
// reference to the topic's words, which must outlive it.
class Reference {
 public:
  Reference(const TopicWords& topic, std::uint32_t distance) : topic_(topic), distance_(distance) {}

  // Returns every way the node matches, and an empty list means that the topic does not match. A
  // field of -1 allows all fields. A Field node replaces the field handed down to it, so the
  // innermost restriction wins.
  std::vector<RefSpan> Eval(const RefNode& node, int field) const {
    switch (node.kind) {
      case RefNode::Term:
      case RefNode::Phrase:
        return Words(node.words, field);
      case RefNode::Field:
        return Eval(node.children[0], node.field);
      default:
        break;
    }
    std::vector<RefSpan> left = Eval(node.children[0], field);
    std::vector<RefSpan> right = Eval(node.children[1], field);
    std::vector<RefSpan> out;
    switch (node.kind) {
      case RefNode::And:
        // When both sides match, the spans of both are kept side by side, not merged. An enclosing
        // NEAR can then pair with either side, and the words of both are highlighted.
        if (left.empty() || right.empty()) return {};
        out = left;
        out.insert(out.end(), right.begin(), right.end());
        return out;
      case RefNode::Or:
        out = left;
        out.insert(out.end(), right.begin(), right.end());
        return out;
      case RefNode::Not:
        // The right side only decides whether the topic stays; its words never become hits.
        return right.empty() ? left : std::vector<RefSpan>{};
      default:
        // NEAR tries every pair within one field. The gap runs between the facing ends: spans 2 to
        // 4 and 7 to 7 are 3 apart, and overlapping spans are 0 apart. A pair that is close enough
        // becomes one span covering both, so an outer NEAR measures from the ends of the whole
        // group.
        for (const RefSpan& a : left) {
          for (const RefSpan& b : right) {
            if (a.field != b.field) continue;
            const std::uint32_t gap =
                a.last < b.first ? b.first - a.last : b.last < a.first ? a.first - b.last : 0;
            if (gap > distance_) continue;
            RefSpan both{a.field, std::min(a.first, b.first), std::max(a.last, b.last), a.hits};
            both.hits.insert(b.hits.begin(), b.hits.end());
            out.push_back(both);
          }
        }
        return out;
    }
  }

 private:
  // Slides the words of a term or phrase over each permitted field and records a span wherever all
  // of them match in consecutive places. A term is simply the case of one leaf.
  std::vector<RefSpan> Words(const std::vector<Leaf>& leaves, int only) const {
    std::vector<RefSpan> spans;
    for (int f = 0; f < titlefile::kFieldCount; ++f) {
      if (only >= 0 && f != only) continue;
      const auto& words = topic_.fields[f];
      // The addition stays on the left because the sizes are unsigned: subtracting a three-word
      // phrase from a two-word field would wrap around to a huge bound. With two leaves and five
      // words, p runs from 0 to 3.
      for (std::size_t p = 0; p + leaves.size() <= words.size(); ++p) {
        RefSpan span{f, static_cast<std::uint32_t>(p),
                     static_cast<std::uint32_t>(p + leaves.size() - 1), {}};
        bool all = true;
        for (std::size_t i = 0; i < leaves.size() && all; ++i) {
          all = LeafMatches(leaves[i], words[p + i]);
          // A hit is noted before the whole phrase is known to match; that does no harm, since the
          // span is dropped unless every leaf matched.
          if (!leaves[i].stop) span.hits.insert({f, static_cast<std::uint32_t>(p + i)});
        }
        if (all) spans.push_back(span);
      }
    }
    return spans;
  }

  const TopicWords& topic_;
  std::uint32_t distance_;
};

// Produces the topic texts and the queries from one random sequence. The fixed seed makes a
// failing query come back on the next run with the same standard library, but adding or moving a
// draw changes everything generated after it.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : random_(seed) {}

  // Gives 0 to n - 1 and needs n to be at least 1.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string Word() { return kWords[Below(static_cast<int>(kWords.size()))]; }

  std::string Text(int words) {
    std::string text;
    for (int i = 0; i < words; ++i) {
      // Commas and line breaks sometimes replace the blank, so that word positions have to come
      // from the words and not from the separators.
      if (i > 0) text += Below(8) == 0 ? ", " : Below(12) == 0 ? "\n" : " ";
      text += Below(5) == 0 ? kStops[Below(4)] : Word();
    }
    return text;
  }

  // Half of the words stay plain and the rest get one of three wildcard shapes. Each shape keeps
  // at least one literal letter, because a word of wildcards alone is refused by the parser.
  Leaf QueryWord() {
    std::string word = Word();
    switch (Below(6)) {
      case 0:
        word = word.substr(0, 1 + Below(3)) + "*";
        break;
      case 1:
        // The index runs from 1 to the last letter, so the first letter always survives: ivy can
        // become i?y or iv?.
        word[1 + Below(static_cast<int>(word.size()) - 1)] = '?';
        break;
      case 2:
        // With the last two letters only, as in *er, there is no literal prefix to narrow the
        // range of keys.
        word = "*" + word.substr(word.size() - 2);
        break;
      default:
        break;
    }
    return {word, false};
  }

  RefNode Query(int depth) {
    RefNode node;
    // From depth 4 on only terms and phrases are drawn, which ends the recursion. Each operator or
    // field node prints one pair of parentheses, so a query nests at most four deep, within the
    // five levels the parser accepts.
    const int pick = depth >= 4 ? Below(2) : Below(8);
    if (pick == 0) {
      node.words = {QueryWord()};
    } else if (pick == 1) {
      node.kind = RefNode::Phrase;
      node.words = {QueryWord()};
      const int more = 1 + Below(2);
      for (int i = 0; i < more; ++i) {
        // With two more words to add, the first gap always gets a stop word; the last gap gets one
        // in a third of the cases. A query word follows each stop word, so a phrase never ends
        // with one.
        if (i + 1 < more || Below(3) == 0) node.words.push_back({kStops[Below(4)], true});
        node.words.push_back(QueryWord());
      }
    } else if (pick == 7) {
      node.kind = RefNode::Field;
      node.field = Below(3);
      node.children.push_back(Query(depth + 1));
    } else {
      // Picks 2 to 6 select the operator. NEAR is listed twice and so comes up twice as often as
      // each of the others.
      static const RefNode::Kind kinds[] = {RefNode::And, RefNode::Or, RefNode::Not,
                                            RefNode::Near, RefNode::Near};
      node.kind = kinds[pick - 2];
      node.children.push_back(Query(depth + 1));
      node.children.push_back(Query(depth + 1));
    }
    return node;
  }

  // Writes the tree as query text. Every operator gets its own parentheses, so the parser's
  // precedence rules cannot regroup the tree and both sides answer the same query.
  static std::string Print(const RefNode& node) {
    switch (node.kind) {
      case RefNode::Term:
        return node.words[0].text;
      case RefNode::Phrase: {
        std::string text = "\"";
        // The opening quotation mark already counts as one character, hence the comparison with 1
        // to leave out the blank before the first word.
        for (const Leaf& leaf : node.words) text += (text.size() > 1 ? " " : "") + leaf.text;
        return text + "\"";
      }
      case RefNode::Field:
        return "VFLD " + std::to_string(node.field) + " (" + Print(node.children[0]) + ")";
      default: {
        static const char* names[] = {"", "", "AND", "OR", "NOT", "NEAR"};
        return "(" + Print(node.children[0]) + " " + names[node.kind] + " " +
               Print(node.children[1]) + ")";
      }
    }
  }

 private:
  std::mt19937 random_;
};

TEST(DifferentialTest, EngineAndBruteForceAgreeOnTopicsAndHighlights) {
  test_support::ScratchDirectory directory("search_differential");
  Generator generator(1313);
  std::vector<testing::TopicText> topics;
  std::vector<TopicWords> words;
  for (int t = 0; t < 150; ++t) {
    // The braces hold title, non-scrolling region and scrolling region in that order. Braced
    // initializers are evaluated from left to right, which keeps the order of the random draws
    // fixed.
    testing::TopicText text{generator.Text(1 + generator.Below(3)),
                            generator.Below(3) == 0 ? generator.Text(4) : "",
                            generator.Text(5 + generator.Below(40))};
    TopicWords topicWords;
    // Here the order is by field number, unlike in TopicText: 0 is the scrolling region, 1 the
    // non-scrolling region and 2 the title. VFLD numbers and the positions compared below depend
    // on it.
    const std::string* fields[] = {&text.scrolling, &text.nonScrolling, &text.title};
    for (int f = 0; f < titlefile::kFieldCount; ++f) {
      for (const auto& span : titlefile::WordSpans(*fields[f])) {
        // A word's index in this list is its position, so stop words are stored too; leaving them
        // out would shift every word after them.
        topicWords.fields[f].push_back(
            titlefile::FoldWord(fields[f]->substr(span.begin, span.end - span.begin)));
      }
    }
    topics.push_back(text);
    words.push_back(topicWords);
  }
  const std::string path = directory.File("Generated.M14");
  ASSERT_EQ(testing::WriteTitle(path, topics), "");
  auto reader = titlefile::TitleReader::Open(path);
  ASSERT_TRUE(reader.ok());
  const TitleIndexSource source(**reader);
  const IndexTraits traits = TraitsOf(**reader);

  int matchedQueries = 0;
  for (int q = 0; q < 3000; ++q) {
    const RefNode query = generator.Query(0);
    const std::string text = Generator::Print(query);
    // The same distance goes to the engine, the reference and the highlights, otherwise NEAR would
    // differ for no real reason.
    const std::int32_t distance = 1 + generator.Below(10);
    const ParsedQuery parsed = ParseQuery(text, traits);
    ASSERT_TRUE(parsed.root) << text << " error " << parsed.error;
    SearchOptions options;
    options.nearDistance = distance;
    const SearchResult result = RunQuery(*parsed.root, source, options);
    ASSERT_EQ(result.error, 0) << text;
    // Collecting into a set drops the ranking, which the reference does not model.
    std::set<std::uint32_t> found;
    for (const RankedTopic& topic : result.topics) found.insert(topic.topic);
    std::set<std::uint32_t> expected;
    std::map<std::uint32_t, std::set<std::pair<int, std::uint32_t>>> expectedHits;
    for (std::uint32_t t = 0; t < topics.size(); ++t) {
      const auto spans = Reference(words[t], distance).Eval(query, -1);
      if (spans.empty()) continue;
      expected.insert(t);
      // A word may belong to several spans, for instance to two NEAR pairs; the set keeps it once,
      // as the engine's list of matched words does.
      for (const RefSpan& span : spans) expectedHits[t].insert(span.hits.begin(), span.hits.end());
    }
    ASSERT_EQ(found, expected) << text << " (distance " << distance << ")";
    if (!expected.empty()) ++matchedQueries;
    // The highlights of a few of the topics found.
    int checked = 0;
    // The map is in topic order, so these are the three lowest matching topics; the fourth ends
    // the loop.
    for (const auto& [topic, hits] : expectedHits) {
      if (checked++ == 3) break;
      const TopicMatches matches = MatchedWordsInTopic(*parsed.root, source, topic, distance);
      std::set<std::pair<int, std::uint32_t>> got;
      for (const MatchedWord& word : matches.words)
        got.insert({static_cast<int>(word.field), word.position});
      ASSERT_EQ(got, hits) << text << " in topic " << topic;
    }
  }
  // Two empty answers agree too easily, so more than a tenth of the queries must match something.
  EXPECT_GT(matchedQueries, 300) << "the generated queries must find something often enough";
}

}  // namespace
}  // namespace mvsearch
