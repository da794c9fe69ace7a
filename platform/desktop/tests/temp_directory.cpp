/*
 * Helpers that change something outside the test and undo it in their destructors: a scratch
 * directory with the current directory, and an environment variable. Setting up throws when it
 * fails, while cleaning up the directory ignores errors, because a destructor must not throw.
 */
#include "temp_directory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace desktop::testing {

namespace fs = std::filesystem;

TempDirectory::TempDirectory() : previousDirectory_(fs::current_path().string()) {
  std::string pattern = (fs::temp_directory_path() / "desktop_test_XXXXXX").string();
  // mkdtemp overwrites the X characters in place, so it needs a writable buffer that ends in a
  // zero byte.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  // Goes back before deleting, in case the test moved into the directory that is about to be
  // removed.
  fs::current_path(previousDirectory_, ignored);
  fs::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  if (!file) throw std::runtime_error("cannot write " + path);
}

// hadValue_ tells an unset variable from one set to an empty text, so that the destructor can
// remove the first and restore the second.
ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value)
    : name_(name), hadValue_(std::getenv(name) != nullptr) {
  if (hadValue_) oldValue_ = std::getenv(name);
  setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (hadValue_) {
    setenv(name_.c_str(), oldValue_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace desktop::testing
