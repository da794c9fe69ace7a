// Physical lines of a text file, kept with their own line ends so that a text can be written back
// byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace forms {

// Limits every reader applies before it interprets anything.
inline constexpr std::size_t kMaxTextBytes = 16u * 1024 * 1024;
inline constexpr std::size_t kMaxLineBytes = 64u * 1024;

struct Line {
  std::string text;  // without the line end
  std::string end;   // "\r\n", "\n", or "" for a last line that has no line end
};

// Splits at "\n"; a "\r" right before it belongs to the line end. Fails on a text larger than
// kMaxTextBytes or a line longer than kMaxLineBytes.
Result<std::vector<Line>> SplitLines(std::string_view bytes);

// The lines joined again.
std::string JoinLines(const std::vector<Line>& lines);

// The line end new lines get: that of the first line that has one, else CR LF.
std::string DominantLineEnd(const std::vector<Line>& lines);

}  // namespace forms
