// The title compiler: reads an .MVP project and everything it names and writes Name.M14 and
// Name.LOG beside it (Name is the MVP file's base name). The title is written to a temporary
// file and renamed into place only when complete, so a failed compile leaves no partial title
// (and an older title of the same name stands).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace compiler {

struct CompileOptions {
  std::size_t postingBudgetBytes = 64u << 20;  // see titlefile::FullTextOptions
  // Tests fail steps on purpose: called before each write step of the title writer (see
  // titlefile::FaultPoint) and before the rename ("rename"); true makes that step fail.
  std::function<bool(std::string_view step)> faultPoint;
};

// The program's exit statuses (docs/title-compiler.md).
inline constexpr int kExitClean = 0;          // title written, the log lists no errors
inline constexpr int kExitWithErrors = 1;     // title written; what the log's errors name is missing
inline constexpr int kExitNoTitle = 2;        // no title written (a fatal error)
inline constexpr int kExitUsage = 3;          // wrong command line; no log written

struct CompileResult {
  bool written = false;  // the title file is in place
  bool logWritten = false;  // false only when the project file could not be read
  std::filesystem::path titlePath;
  std::filesystem::path logPath;
  int errors = 0;  // fatal ones included
  int warnings = 0;
  int exitStatus() const {
    if (!written) return kExitNoTitle;
    return errors > 0 ? kExitWithErrors : kExitClean;
  }
};

CompileResult CompileTitle(const std::filesystem::path& mvpPath,
                           const CompileOptions& options = {});

}  // namespace compiler
