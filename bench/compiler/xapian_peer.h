// Xapian as an optional peer of the compiler benchmark. CMake picks xapian_peer.cpp when
// libxapian-dev is found and xapian_peer_absent.cpp otherwise, so the benchmark's own code is the
// same, and compiles the same, either way.
#pragma once

#include <string>

namespace bench {

// Whether this build has the Xapian peer.
bool XapianPeerBuilt();

// Indexes the plain-text topics of `text` into a new Xapian database at dbPath; 0 on success.
int IndexWithXapian(const std::string& text, const std::string& dbPath);

}  // namespace bench
