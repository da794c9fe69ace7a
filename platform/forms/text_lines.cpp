/*
 * Cuts a text into lines that each keep their own line end, and joins them again to the same bytes
 * even where LF and CR LF are mixed. The line end for added lines is chosen from the same list of
 * lines.
 */
#include "text_lines.h"

namespace forms {

Result<std::vector<Line>> SplitLines(std::string_view bytes) {
  if (bytes.size() > kMaxTextBytes) {
    return Error{"the text is larger than " + std::to_string(kMaxTextBytes / (1024 * 1024)) +
                 " MiB"};
  }
  std::vector<Line> lines;
  std::size_t start = 0;
  // A final newline adds no empty line: "a\n" and "a" both give one line, differing only in `end`.
  // An empty text gives none.
  while (start < bytes.size()) {
    std::size_t newline = bytes.find('\n', start);
    std::size_t stop = newline == std::string_view::npos ? bytes.size() : newline;
    Line line;
    std::size_t textEnd = stop;
    if (newline != std::string_view::npos) {
      // In an empty line the byte before the newline is not part of the line, and at index 0 there
      // is none.
      bool crlf = stop > start && bytes[stop - 1] == '\r';
      textEnd = crlf ? stop - 1 : stop;
      line.end = crlf ? "\r\n" : "\n";
    }
    // The line end does not count towards the limit.
    if (textEnd - start > kMaxLineBytes) {
      return Error{"the line is longer than " + std::to_string(kMaxLineBytes) + " bytes",
                   static_cast<int>(lines.size() + 1)};
    }
    line.text.assign(bytes.substr(start, textEnd - start));
    lines.push_back(std::move(line));
    start = newline == std::string_view::npos ? bytes.size() : newline + 1;
  }
  return lines;
}

std::string JoinLines(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& line : lines) {
    out += line.text;
    out += line.end;
  }
  return out;
}

std::string DominantLineEnd(const std::vector<Line>& lines) {
  for (const Line& line : lines) {
    if (!line.end.empty()) return line.end;
  }
  return "\r\n";
}

}  // namespace forms
