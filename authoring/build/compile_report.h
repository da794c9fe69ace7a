// Inside the title build: what the author is told about a build with errors, from the compiler's
// log and from the topics the utility library did not write.
#pragma once

#include <string>
#include <vector>

#include "title_build.h"

namespace titlebuild {

// The problem lines of a compiler log that are errors ("where: error 2001: ..." and
// "where: fatal error 1002: ..."), in log order; warnings are left out.
std::vector<std::string> ErrorLinesOfLog(const std::string& logText);

// The message for a build whose outcome HasErrors(): how many errors, the first of them, and
// where the log is.
std::string BuildErrorsMessage(const std::string& titleName, const BuildOutcome& outcome);

}  // namespace titlebuild
