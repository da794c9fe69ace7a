// Writes a test's input file in one call.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>

namespace test_support {

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace test_support
