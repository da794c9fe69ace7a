// Inside the title build: the 8-bit text files it writes, every line ended by CR LF.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace titlebuild {

class CrLfTextFile {
 public:
  // Creates the file or empties it; throws std::runtime_error naming it when it cannot.
  explicit CrLfTextFile(std::string path);

  void Line(std::string_view text);
  // Flushes and closes; throws std::runtime_error when anything could not be written.
  void Close();

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::string path_;
  std::unique_ptr<std::FILE, Closer> file_;
};

// The text with every CR and LF made a blank, so that a stored value can never start a line of
// its own in a line-based file.
std::string OneLine(std::string text);

// Creates an empty file (or empties it); throws std::runtime_error when it cannot.
void WriteEmptyFile(const std::string& path);

// Deletes the file where it exists; a file that cannot be deleted is left.
void DeleteIfPresent(const std::string& path);

}  // namespace titlebuild
