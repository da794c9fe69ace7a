// The query language of the title runtime's full-text search: a query text is parsed into a tree
// of operators over index terms, ready for the evaluator (search.h). The language is described
// for title authors in docs/query-language.md; the parser matches words exactly as the title
// compiler indexed them (fulltext.h), so what a query names is what the index holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mediaview/format/fulltext.h"
#include "platform/mediaview/format/title_writer.h"

namespace mvsearch {

// Error numbers a query can end with (0 = none); the players show the runtime's text for each.
enum SearchError : std::uint16_t {
  kSearchOk = 0,
  kSearchWordTooLong = 2006,
  kSearchReadFailed = 2013,
  kSearchStopped = 2014,
  kSearchInvalidValue = 2015,
  kSearchNoPositions = 2018,
  kSearchTooManyMatches = 2019,
  kSearchEmpty = 2200,
  kSearchOperatorAtEdge = 2201,
  kSearchMissingQuote = 2203,
  kSearchMissingLeftParenthesis = 2204,
  kSearchMissingRightParenthesis = 2205,
  kSearchTooDeep = 2206,
  kSearchTooManyTerms = 2207,
  kSearchBadTypedFormat = 2208,
  kSearchBadTypedValue = 2209,
  kSearchThruTypesDiffer = 2210,
  kSearchNoDataType = 2211,
  kSearchThruSubexpression = 2212,
  kSearchOnlyWildcards = 2213,
  kSearchWildcardNotText = 2215,
};

// What an error number means, in the words the players show; empty for another number.
std::string_view SearchErrorText(std::uint16_t error);

// The language version docs/query-language.md describes.
inline constexpr int kQueryLanguageVersion = 1;
// Parentheses nest at most this deep.
inline constexpr int kMaxNesting = 5;
// Terms (words, wildcards, range ends) in one query at most.
inline constexpr std::size_t kMaxQueryTerms = 64;
// Index terms one wildcard or THRU range may stand for; more is kSearchTooManyMatches.
inline constexpr std::size_t kMaxExpandedTerms = 5000;
inline constexpr std::int32_t kDefaultNearDistance = 8;

// What the parser needs to know of the title's index.
struct IndexTraits {
  std::vector<titlefile::FullTextType> types;
  std::vector<std::string> stopWords;  // folded, sorted
  bool stemming = false;
  bool positions = true;
};

struct QueryNode {
  enum class Kind : std::uint8_t {
    Term,      // key: an index key (word or typed value)
    Wildcard,  // pattern: folded text with * and ?; key: the literal prefix before the first
    Range,     // key .. high: index keys, both ends included
    Phrase,    // children in order; offsets: each child's position after the first's
    And,
    Or,
    Not,       // left and not right
    Near,      // within distance words
    Field,     // child searched in one field only
  };
  Kind kind = Kind::Term;
  std::string key;
  std::string high;
  std::string pattern;
  bool typed = false;  // Term and Range over typed values
  std::uint8_t field = 0;
  std::vector<std::uint32_t> offsets;
  std::vector<std::unique_ptr<QueryNode>> children;
};

struct ParsedQuery {
  std::unique_ptr<QueryNode> root;  // null on error
  std::uint16_t error = kSearchOk;
};

struct ParseOptions {
  bool anyWord = false;  // several terms without an operator: any of them (OR), else all (AND)
};

ParsedQuery ParseQuery(std::string_view query, const IndexTraits& traits,
                       const ParseOptions& options = {});

// True when the folded word matches the wildcard pattern (* any run, ? one character).
bool MatchesWildcard(std::string_view pattern, std::string_view word);

}  // namespace mvsearch
