/*
 * Picks the error lines out of a compiler log and words the message the author gets after a build
 * with errors. ErrorLinesOfLog cuts the log into lines and lets IsErrorLine decide which to keep.
 * BuildErrorsMessage works from a finished BuildOutcome: it chooses its first sentence by how far
 * the build got, then lists the problems up to a fixed limit.
 */
#include "compile_report.h"

#include <cctype>
#include <cstddef>

namespace titlebuild {
namespace {

// Enough lines to see what kind of trouble the title has; the rest are in the log.
constexpr std::size_t kLinesShown = 10;

// ": error 2001:" or ": fatal error 1002:" after the place, as the compiler writes its problems.
bool IsErrorLine(const std::string& line) {
  for (const std::string kind : {": error ", ": fatal error "}) {
    const std::size_t at = line.find(kind);
    if (at == std::string::npos) continue;
    std::size_t digit = at + kind.size();
    const std::size_t first = digit;
    while (digit < line.size() && std::isdigit(static_cast<unsigned char>(line[digit]))) ++digit;
    // At least one digit with a colon right after it is needed: "a.rtf: error 2001: x" counts,
    // "a.rtf: error in x" does not.
    if (digit > first && digit < line.size() && line[digit] == ':') return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> ErrorLinesOfLog(const std::string& logText) {
  std::vector<std::string> errors;
  for (std::size_t start = 0; start < logText.size();) {
    std::size_t end = logText.find('\n', start);
    if (end == std::string::npos) end = logText.size();
    std::string line = logText.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsErrorLine(line)) errors.push_back(line);
    // Without a final newline end is the log's size, so start passes it and the loop stops.
    start = end + 1;
  }
  return errors;
}

std::string BuildErrorsMessage(const std::string& titleName, const BuildOutcome& outcome) {
  const int count = outcome.ErrorCount();
  const std::string errors = std::to_string(count) + (count == 1 ? " error" : " errors");
  std::string text;
  if (outcome.titleWritten) {
    text = "The title " + titleName + " was built with " + errors + "; it lacks what they name:";
  } else if (outcome.compilerRan) {
    // With a count of 0 only the exit status stands in the parentheses, and a full stop replaces
    // the colon.
    text = "No title was written for " + titleName + " (" + (count > 0 ? errors + ", " : "") +
           "the compiler's exit status " + std::to_string(outcome.compilerExitStatus) + ")" +
           (count > 0 ? ":" : ".");
  } else {
    text = "The compiler input of " + titleName + " was written with " + errors + ":";
  }
  std::vector<std::string> lines;
  for (const std::string& topic : outcome.topicsNotWritten) {
    lines.push_back("the utility library did not write the topic " + topic +
                    "; it is left out of the title");
  }
  // Log lines go last, so they are the first to fall past the limit.
  lines.insert(lines.end(), outcome.dummyTopicsMissing.begin(), outcome.dummyTopicsMissing.end());
  lines.insert(lines.end(), outcome.logErrors.begin(), outcome.logErrors.end());
  text += "\r\n";
  for (std::size_t i = 0; i < lines.size() && i < kLinesShown; ++i) text += "\r\n" + lines[i];
  // With 13 lines, ten are shown and this adds "... and 3 more".
  if (lines.size() > kLinesShown) {
    text += "\r\n... and " + std::to_string(lines.size() - kLinesShown) + " more";
  }
  if (!outcome.logFile.empty()) text += "\r\n\r\nThe compiler's log: " + outcome.logFile;
  return text;
}

}  // namespace titlebuild
