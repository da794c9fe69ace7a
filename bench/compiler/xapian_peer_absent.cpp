// Stands in for the Xapian peer when libxapian-dev was not found at configure time: the benchmark
// says so in its table instead of measuring it.
#include "xapian_peer.h"

#include <cstdio>

namespace bench {

bool XapianPeerBuilt() { return false; }

int IndexWithXapian(const std::string&, const std::string&) {
  std::fprintf(stderr, "compiler_bench: built without Xapian (install libxapian-dev)\n");
  return 1;
}

}  // namespace bench
