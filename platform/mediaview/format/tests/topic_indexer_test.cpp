/*
 * Checks the topic indexer against the functions in namespace reference: both get the same texts
 * and settings and must build equal batches. A table of awkward topics is run under four settings,
 * and one indexer and one batch serve all topics of a setting, so anything left over from an
 * earlier topic shows up as a mismatch. A second test needs no reference: it states by hand which
 * typed values one short text must give and at which word they sit.
 */
#include "topic_indexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference_index.h"

namespace titlefile {
namespace {

std::string Repeat(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// With stem "w" and count 3 the text is "w0 w1 w2 ", so the number in a word is also its position,
// counted from 0. The trailing space keeps the last word apart from whatever is appended.
std::string Numbered(std::string_view stem, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += std::string(stem) + std::to_string(i) + ' ';
  return out;
}

// The name only labels a failed comparison; the three texts are what gets indexed.
struct Topic {
  std::string name;
  std::string nonScrolling;
  std::string scrolling;
  std::string title;
};

// Texts where a one-pass splitter, folder and hasher could part from the reference functions.
std::vector<Topic> TrickyTopics() {
  // A literal is split after a hex escape where the next character is itself a hex digit. In
  // "\xFF" "byte" the b would otherwise be read as part of the escape.
  return {
      {"empty", "", "", ""},
      {"only separators", " \t\r\n", "--- ... !!", "\xC2\xA0\xE2\x80\x94"},
      {"stop words", "The and THE", "the cat and the hat, a hat", "Of Mice"},
      {"repeats across fields", "alpha beta", "beta alpha beta gamma", "gamma alpha"},
      {"mixed scripts", "Grüße aus Köln", "ΑΘΗΝΑ МОСКВА Ёлка ŁÓDŹ ĲSSEL ǅ", "日本語の文"},
      {"non-word characters",
       "x\xC2\xA0y a\xE2\x80\x94"
       "b c\xE3\x80\x80"
       "d",
       "e\xC3\x97"
       "f g\xC3\xB7h i\xEF\xBC\x8Cj k\xEF\xB9\x90l",
       "m\xC2\xBFn"},
      {"invalid bytes",
       "bad\xFF"
       "byte",
       "cut\xC3", "\xC0\xAF over\xED\xA0\x80long \x80\x80x"},
      {"invalid bytes inside words", "ab\xC3(cd",
       "\xF4\x90\x80\x80"
       "ef\xF8gh",
       "i\xE2\x82j"},
      {"long ASCII word", std::string(300, 'A'),
       std::string(255, 'b') + " " + std::string(256, 'c'), std::string(254, 'd') + "s"},
      {"long word cut inside a letter", std::string(200, 'a') + Repeat("Ä", 40),
       std::string(253, 'e') + Repeat("€", 3),
       std::string(252, 'f') + Repeat("\xF0\x9F\x98\x80", 2)},
      {"long words with digits", std::string(300, 'x') + "7 end", std::string(300, '1'),
       std::string(70, '9') + ".5 " + std::string(40, '2') + "," + std::string(40, '3')},
      {"numbers", "1,234.5 -42 +7 12,34 1. .5 1,234,567", "(1,500) \"99\", 3.14; 007", "v2.0"},
      {"dates", "2024-01-31 2024-02-30 2/29/2024 2/29/2023", "31.12.1999 (2024-1-5).", "1-2-3"},
      {"times", "1:05pm 12:00am 13:05 24:00 9:30PM,", "1:05:30pm 1:5 10:61", "noon 12:00"},
      {"epochs", "300 BC 44 BCE 1066AD 2000 CE", "(300 BC). 300\tad 300\nBce 0 BC", "5 AD."},
      {"epoch era far ahead", "300", "12    \t  BC", "7 (AD)"},
      {"digits among letters", "abc-123 a1-b2-c3 x9y 5€ Ä1 ١٢٣", "1st 2nd 10x 3:4:5:6", "A4"},
      {"chunks of many words", "2024-01-31,1:05pm;300", "x-1-2-3-y 1.2.3.4 9/9/9/9", "(((1)))"},
      {"stemmed forms", "Indexing indexes cities classes", "walked quickly status is sses ies",
       "running bless hiss ands"},
      // Value bytes of a term past 127 and past 255 take a longer count.
      {"many occurrences", "",
       Repeat("word ", 200) + Repeat("other word ", 100) + Repeat("mid ", 150), "word"},
      {"far positions", "", Numbered("w", 5000) + " w1 w4999", "w0"},
      {"positions past two varint bytes", "", Repeat("x ", 17000) + "target 42", "target"},
  };
}

// Typed breakers stay unset here, so this is the case of words and stop words alone.
IndexSettings PlainSettings() {
  IndexSettings settings;
  settings.stopWords = DefaultStopWords();
  return settings;
}

// Each kind of breaker gets its own data type, 1 to 4, so the type in a typed term key tells which
// breaker produced the value.
IndexSettings TypedSettings(bool stemming) {
  IndexSettings settings = PlainSettings();
  settings.stemming = stemming;
  settings.typedBreakers = {{1, BreakerKind::Number},
                            {2, BreakerKind::Date},
                            {3, BreakerKind::Time},
                            {4, BreakerKind::Epoch}};
  return settings;
}

IndexSettings UnusualSettings() {
  IndexSettings settings;
  settings.stemming = true;
  // Stop words that are not ASCII, hold digits, are long or are empty; a breaker order unlike the
  // usual one, with a data type read twice.
  settings.stopWords = {"", "7", "grüße", "straße", "w1", "αθηνα", std::string(255, 'b')};
  // The list above is not in byte order: the word of 255 b's comes last but belongs right after
  // "7". Several entries match words of the tricky topics, such as "w1" in the far positions and
  // the 255 b's in the long ASCII word.
  std::sort(settings.stopWords.begin(), settings.stopWords.end());
  settings.typedBreakers = {{9, BreakerKind::Epoch},
                            {5, BreakerKind::Number},
                            {5, BreakerKind::Number},
                            {6, BreakerKind::Time}};
  return settings;
}

TEST(TopicIndexer, MatchesTheReferenceOnTrickyTexts) {
  const std::pair<const char*, IndexSettings> settingsCases[] = {
      {"plain", PlainSettings()},
      {"typed", TypedSettings(false)},
      {"typed and stemmed", TypedSettings(true)},
      {"unusual", UnusualSettings()},
  };
  const std::vector<Topic> topics = TrickyTopics();
  for (const auto& [settingsName, settings] : settingsCases) {
    // One indexer for all topics, as a compiler worker uses it: nothing of one topic may leak
    // into the next.
    TopicIndexer indexer(settings);
    TermBatch batch;
    for (const Topic& topic : topics) {
      // The batch still holds the previous topic here, so Index must replace its contents rather
      // than add to them for the comparisons below to pass.
      indexer.Index(topic.nonScrolling, topic.scrolling, topic.title, batch);
      const TermBatch expected =
          reference::IndexTopic(settings, topic.nonScrolling, topic.scrolling, topic.title);
      EXPECT_EQ(reference::Rows(batch), reference::Rows(expected))
          << settingsName << ": " << topic.name;
      // Equal rows are not enough: the raw keys and bytes must match too, so the batch's layout is
      // held to the reference as well. EXPECT lets the loop go on, so one run reports every topic
      // that differs.
      EXPECT_EQ(batch.keys, expected.keys) << settingsName << ": " << topic.name;
      EXPECT_EQ(batch.bytes, expected.bytes) << settingsName << ": " << topic.name;
    }
  }
}

TEST(TopicIndexer, TypedValuesSitAtTheFirstWordOfTheirChunk) {
  TopicIndexer indexer(TypedSettings(false));
  TermBatch batch;
  // Words: on(0) x(1) 2024(2) 01(3) 31(4) 300(5) BC(6)
  indexer.Index("", "on x-2024-01-31 300 BC", "", batch);
  std::vector<std::pair<std::string, std::string>> typed;
  for (const TermBatch::Term& term : batch.terms) {
    // Plain words such as "on" are in the batch too; only keys of typed terms are kept.
    if (IsTypedTermKey(batch.KeyOf(term))) {
      typed.emplace_back(batch.KeyOf(term), batch.BytesOf(term));
    }
  }
  // "x-2024-01-31" is no value; "300" is a number at word 5 and, with its era, an epoch there.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {TypedTermKey(1, 300), "\x01\x06"},
      {TypedTermKey(4, -300), "\x01\x06"},
  };
  // Comparing whole vectors also checks order and count, so a date or number wrongly taken from
  // "x-2024-01-31" would fail as an extra entry. Both values carry the same bytes because both
  // start at word 5.
  EXPECT_EQ(typed, expected);
}

}  // namespace
}  // namespace titlefile
