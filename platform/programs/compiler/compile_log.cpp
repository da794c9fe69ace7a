/*
 * Collects problems and summary lines, then renders them as the log text. Each problem is counted
 * before the warning filter decides whether to list it, so filtering never changes the totals. The
 * filter works only as warnings are added; setting it later does not remove lines already listed.
 */
#include "compile_log.h"

#include <algorithm>

namespace compiler {

void CompileLog::SetWarningFilter(int level, std::vector<int> ignored) {
  level_ = level;
  ignored_ = std::move(ignored);
}

void CompileLog::Add(Severity severity, int number, const std::string& where,
                     const std::string& message) {
  const char* kind = "error";
  if (severity == Severity::Fatal) {
    ++fatals_;
    kind = "fatal error";
  } else if (severity == Severity::Error) {
    ++errors_;
  } else {
    ++warnings_;
    kind = "warning";
    // Below level 2 the ignore list no longer matters, since every warning is hidden.
    if (level_ < 2 || std::find(ignored_.begin(), ignored_.end(), number) != ignored_.end()) {
      ++hidden_;
      return;
    }
  }
  problems_.push_back(where + ": " + kind + " " + std::to_string(number) + ": " + message);
}

std::string CompileLog::CountsLine() const {
  // Two errors and one fatal error print as "Errors: 3".
  std::string line = "Errors: " + std::to_string(errors_ + fatals_) +
                     ", warnings: " + std::to_string(warnings_);
  if (hidden_ > 0) {
    line += " (" + std::to_string(hidden_) + " not listed: [WARNIGNORE] or WARNING level)";
  }
  return line;
}

std::string CompileLog::Render(const std::string& header) const {
  std::string text = header;
  for (const std::string& line : problems_) text += line + "\r\n";
  if (!problems_.empty()) text += "\r\n";
  for (const std::string& line : summary_) text += line + "\r\n";
  return text;
}

}  // namespace compiler
