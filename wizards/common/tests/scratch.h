// Test support: a fresh directory per test and project files made from the real schema script.
#pragma once

#include <filesystem>
#include <string>

namespace wizard_testing {

// A new empty directory under the system's temporary directory, removed with everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The whole file as bytes (empty when it cannot be read).
std::string FileBytes(const std::filesystem::path& file);

// Writes the empty template database made from resources/schema/blank.sql.
void MakeTemplateDatabase(const std::filesystem::path& file);

}  // namespace wizard_testing
