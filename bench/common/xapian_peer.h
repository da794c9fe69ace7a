// Xapian as an optional peer of the benchmarks. CMake picks xapian_peer.cpp when libxapian-dev
// is found and xapian_peer_absent.cpp otherwise, so the benchmarks' own code is the same, and
// compiles the same, either way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// Whether this build has the Xapian peer.
bool XapianPeerBuilt();

// Indexes the plain-text topics of `text` into a new Xapian database at dbPath; 0 on success.
// The title is indexed with the prefix S, the heading with XN, the body without one.
int IndexWithXapian(const std::string& text, const std::string& dbPath);

// Queries an index IndexWithXapian wrote. Query text is Xapian's (boolean operators, phrases,
// NEAR/n, prefix wildcards; `title:` and `nsr:` select the prefixed fields).
class XapianSearch {
 public:
  virtual ~XapianSearch() = default;
  // The ten best topics (document ids) and the exact count of all matches; false on failure.
  virtual bool Run(const std::string& query, std::vector<std::uint64_t>& top,
                   std::uint64_t& count) = 0;
};

// Null when the database cannot be opened or the peer is not built.
std::unique_ptr<XapianSearch> OpenXapian(const std::string& dbPath);

}  // namespace bench
