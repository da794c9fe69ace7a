// A fresh directory of its own for one test (or one test program), removed with everything in it
// when it goes; the current directory, should the test change it, is put back as it was. Named by
// mkdtemp, so concurrent builds and test runs never share one.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {

class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& prefix = "suite_test")
      : previousDirectory_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot make a scratch directory");
    // The real path, so paths a program reports back compare equal to ours.
    path_ = std::filesystem::canonical(buffer.data());
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previousDirectory_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path previousDirectory_;
  std::filesystem::path path_;
};

}  // namespace test_support
