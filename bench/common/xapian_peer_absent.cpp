// Stands in for the Xapian peer when libxapian-dev was not found at configure time: the
// benchmarks say so in their tables instead of measuring it.
#include <cstdio>

#include "xapian_peer.h"

namespace bench {

bool XapianPeerBuilt() { return false; }

int IndexWithXapian(const std::string&, const std::string&) {
  std::fprintf(stderr, "built without Xapian (install libxapian-dev)\n");
  return 1;
}

std::unique_ptr<XapianSearch> OpenXapian(const std::string&) { return nullptr; }

}  // namespace bench
