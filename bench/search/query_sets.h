// The search benchmark's fixed query sets, one per class, each query written in the three
// dialects: the title's query language, FTS5's MATCH syntax and Xapian's query parser.
#pragma once

#include <string>
#include <vector>

#include "fts5_peer.h"

namespace bench {

struct BenchQuery {
  std::string ours, fts5, xapian;
};

struct QueryClass {
  std::string name;
  std::string peerForm;  // what the peers were given where their syntax has no equal
  std::vector<BenchQuery> queries;
};

// Rare terms are drawn from the index's vocabulary (terms in 2 to 5 topics, evenly spread in
// alphabetical order); `?` patterns and THRU ranges are given to the peers as the OR of the
// index terms they stand for, expanded here, before any timing.
std::vector<QueryClass> MakeQueryClasses(Fts5Search& vocabulary);

}  // namespace bench
