// The compiler's log: every problem with where it was found, then what was compiled. Warnings
// named in [WARNIGNORE], and all warnings below WARNING=2, are counted but not listed; the
// summary says how many were left out.
#pragma once

#include <string>
#include <vector>

namespace compiler {

enum class Severity { Fatal, Error, Warning };

class CompileLog {
 public:
  void SetWarningFilter(int level, std::vector<int> ignored);
  void Add(Severity severity, int number, const std::string& where, const std::string& message);
  void Line(const std::string& text) { summary_.push_back(text); }

  int errors() const { return errors_; }
  int warnings() const { return warnings_; }
  int fatals() const { return fatals_; }
  int hiddenWarnings() const { return hidden_; }
  // "Errors: N, warnings: M" (fatal errors count as errors), and how many warnings are hidden.
  std::string CountsLine() const;
  // The listed problems, one line each: "where: error 2004: message".
  const std::vector<std::string>& problems() const { return problems_; }
  std::string Render(const std::string& header) const;

 private:
  int level_ = 3;
  std::vector<int> ignored_;
  int errors_ = 0;
  int warnings_ = 0;
  int fatals_ = 0;
  int hidden_ = 0;
  std::vector<std::string> problems_;
  std::vector<std::string> summary_;
};

}  // namespace compiler
