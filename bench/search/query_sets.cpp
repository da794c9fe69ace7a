/*
 * Builds the benchmark's query classes, spelling a query three ways so that the title runtime,
 * FTS5 and Xapian are asked the same thing. MakeQueryClasses appends a class and then fills it
 * through classes.back(), so a class's queries must be pushed before the next class is opened. The
 * rare terms, ? patterns and number ranges first ask the open FTS5 index for its terms, which
 * makes these three classes depend on the corpus; the other texts are fixed. Small helpers turn a
 * text, a word pair, a field or a term list into the three spellings.
 */
#include "query_sets.h"

#include <charconv>

namespace bench {
namespace {

// Serves the forms that the three dialects spell alike: single words, AND, OR, quoted phrases and
// a trailing *.
BenchQuery Same(const std::string& text) { return {text, text, text}; }

// Near("memory", "leak") gives "memory NEAR leak", "NEAR(memory leak, 7)" and "memory NEAR/8
// leak". The 7 and the 8 describe one distance, so they must change together.
BenchQuery Near(const std::string& a, const std::string& b) {
  // Ours counts adjacent words 1 apart (distance 8: up to 7 words between); FTS5 counts the
  // words between; Xapian's NEAR/n is a window of n words.
  return {a + " NEAR " + b, "NEAR(" + a + " " + b + ", 7)", a + " NEAR/8 " + b};
}

// Field(2, "gnu") gives "VFLD 2 gnu", "title : gnu" and "title:gnu". A number other than 2 selects
// nsr, so a further field needs its own case here. FTS5 rejects a filter on a column its table
// lacks, so these names must match the index.
BenchQuery Field(int field, const std::string& term) {
  const std::string column = field == 2 ? "title" : "nsr";
  return {"VFLD " + std::to_string(field) + " " + term, column + " : " + term,
          column + ":" + term};
}

// {"file", "film"} becomes "file OR film": the separator goes in once the query holds text. An
// empty list gives an empty string.
std::string OrOf(const std::vector<std::string>& terms) {
  std::string query;
  for (const std::string& term : terms) query += (query.empty() ? "" : " OR ") + term;
  return query;
}

// Callers leave out an empty term list, which would hand both peers an empty query beside a real
// one for the title.
BenchQuery Expanded(const std::string& ours, const std::vector<std::string>& terms) {
  const std::string any = OrOf(terms);
  return {ours, any, any};
}

std::vector<std::string> Names(const std::vector<std::pair<std::string, std::int64_t>>& terms) {
  std::vector<std::string> names;
  for (const auto& term : terms) names.push_back(term.first);
  return names;
}

// The plain integer terms from low to high: what a number range finds in an index without
// typed values.
std::vector<std::string> IntegersBetween(Fts5Search& vocabulary, long low, long high) {
  std::vector<std::string> terms;
  for (const auto& term : vocabulary.Terms("[0-9]*")) {
    long value = 0;
    const std::string& text = term.first;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole term must be a number without a leading zero: "1995" passes, "1995a" stops before
    // its end, "007" is refused, and the size test lets "0" through. Nine digits at most fit a
    // 32-bit long. Both ends of the range are included.
    if (error == std::errc() && end == text.data() + text.size() && text.size() <= 9 &&
        (text.size() == 1 || text[0] != '0') && value >= low && value <= high) {
      terms.push_back(text);
    }
  }
  return terms;
}

std::vector<BenchQuery> RareTerms(Fts5Search& vocabulary) {
  std::vector<std::string> rare;
  for (const auto& [term, topics] : vocabulary.Terms("[a-z][a-z][a-z][a-z][a-z]*")) {
    // The GLOB fixes the first five characters alone, so a term such as "linux2" gets past it and
    // is dropped here.
    if (topics >= 2 && topics <= 5 && term.find_first_not_of("abcdefghijklmnopqrstuvwxyz") ==
                                          std::string::npos)
      rare.push_back(term);
  }
  std::vector<BenchQuery> queries;
  constexpr std::size_t kCount = 12;
  // Picks evenly spaced entries: with 30 rare terms the indexes are 0, 2, 5, 7 and so on to 27.
  // The index stays below the size, since i is below kCount. With fewer than 12 terms some are
  // picked more than once; with none the class stays empty.
  for (std::size_t i = 0; i < kCount && !rare.empty(); ++i)
    queries.push_back(Same(rare[i * rare.size() / kCount]));
  return queries;
}

}  // namespace

// No query uses a word of the title's stop-word list ("the", "of", "and", ...): the title does
// not index them while the peers do, so the two sides would not search the same words.
std::vector<QueryClass> MakeQueryClasses(Fts5Search& vocabulary) {
  std::vector<QueryClass> classes;
  classes.push_back({"rare term", "", RareTerms(vocabulary)});
  classes.push_back({"common term", "", {}});
  for (const char* term : {"copyright", "free", "file", "software", "license", "version", "use",
                           "program", "see", "system", "code", "distribution"})
    classes.back().queries.push_back(Same(term));
  classes.push_back({"two-term AND", "", {}});
  for (const char* query :
       {"software AND license", "file AND directory", "error AND message", "memory AND allocation",
        "source AND binary", "user AND password", "copyright AND notice", "network AND address"})
    classes.back().queries.push_back(Same(query));
  classes.push_back({"OR", "", {}});
  for (const char* query : {"gzip OR bzip2", "kernel OR module", "debian OR ubuntu",
                            "color OR colour", "free OR open", "read OR write", "client OR server",
                            "font OR glyph"})
    classes.back().queries.push_back(Same(query));
  classes.push_back({"phrase", "", {}});
  for (const char* query : {"\"free software\"", "\"general public license\"",
                            "\"without any warranty\"", "\"source code\"", "\"public license\"",
                            "\"command line\"", "\"free software foundation\"", "\"gnu general\""})
    classes.back().queries.push_back(Same(query));
  classes.push_back({"NEAR", "FTS5 NEAR(a b, 7), Xapian a NEAR/8 b", {}});
  for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{
           {"software", "warranty"}, {"file", "directory"}, {"source", "binary"},
           {"option", "default"}, {"error", "message"}, {"copyright", "notice"}, {"copyright", "holder"},
           {"memory", "leak"}})
    classes.back().queries.push_back(Near(a, b));
  classes.push_back({"prefix wildcard", "", {}});
  for (const char* query : {"comp*", "pro*", "conf*", "licen*", "net*", "re*", "warrant*", "direct*"})
    classes.back().queries.push_back(Same(query));
  classes.push_back({"? wildcard", "OR of the index terms the pattern matches (GLOB)", {}});
  for (const char* pattern : {"c?lor", "fil?", "l?cense", "ma?e", "wr?te", "s?t", "t?pe", "?ode"}) {
    // In GLOB a ? stands for exactly one character, so "fil?" can bring "file" and "film" but
    // neither "fil" nor "files".
    const auto terms = Names(vocabulary.Terms(pattern));
    // A pattern or range without index terms is skipped, so these classes can hold fewer than
    // eight queries, or none.
    if (!terms.empty()) classes.back().queries.push_back(Expanded(pattern, terms));
  }
  classes.push_back({"THRU range", "OR of the plain integer terms in the range", {}});
  for (const auto& [low, high] : std::vector<std::pair<long, long>>{
           {1990, 1999}, {2000, 2010}, {1, 10}, {100, 200}, {0, 5}, {1024, 2048}, {30, 40},
           {1970, 1980}}) {
    const auto terms = IntegersBetween(vocabulary, low, high);
    if (!terms.empty()) {
      classes.back().queries.push_back(
          Expanded(std::to_string(low) + " THRU " + std::to_string(high), terms));
    }
  }
  classes.push_back({"VFLD", "FTS5 column filter, Xapian field prefix", {}});
  for (const auto& [field, term] : std::vector<std::pair<int, std::string>>{
           {2, "software"}, {2, "license"}, {1, "file"}, {2, "debian"}, {1, "version"}, {2, "gnu"},
           {1, "copyright"}, {2, "manual"}})
    classes.back().queries.push_back(Field(field, term));
  return classes;
}

}  // namespace bench
