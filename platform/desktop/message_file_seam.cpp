/*
 * Supplies message box answers from a text file and appends lines to the message log. The
 * FileAnswers constructor reads the file once into a queue of numbered lines, and Show takes one
 * line off the front for each box. When the file cannot be read the queue stays empty, which Show
 * treats like a used-up file. AppendToMessageLog shares no state with the queue and opens the log
 * anew for each line.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "file_handle.h"
#include "message_seams.h"
#include "platform/base/whole_file.h"

namespace desktop {

namespace {

constexpr std::size_t kMaxAnswerFileBytes = 1 << 20;

// A carriage return counts as blank, so an empty line of a CRLF file is skipped, and so is an
// indented "#" line.
bool IsSkipped(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  return first == std::string::npos || line[first] == '#';
}

}  // namespace

FileAnswers::FileAnswers(const std::string& path) : path_(path) {
  const base::Result<std::string> content = base::ReadWholeFile(path, kMaxAnswerFileBytes);
  if (!content) {
    std::cerr << "TITLESUITE_ANSWERS: " << content.error().message
              << "; every box takes its first button\n";
    return;
  }
  std::istringstream stream(*content);
  std::string text;
  // The number also counts skipped lines, so a warning points at the line as an editor numbers it.
  for (int number = 1; std::getline(stream, text); ++number) {
    if (!IsSkipped(text)) lines_.push_back({number, text});
  }
}

Answer FileAnswers::Show(const Message& message) {
  const std::vector<Answer> offered = AnswersOf(message.buttons);
  if (lines_.empty()) return offered.front();
  const Line line = lines_.front();
  // Removed before it is checked, so a bad line uses up one box and the next box still gets the
  // line meant for it.
  lines_.pop_front();
  Answer answer;
  if (!ParseAnswer(line.text, &answer)) {
    std::cerr << path_ << ':' << line.number << ": unknown answer \"" << line.text << "\"; taking "
              << AnswerName(offered.front()) << '\n';
    return offered.front();
  }
  if (std::find(offered.begin(), offered.end(), answer) == offered.end()) {
    std::cerr << path_ << ':' << line.number << ": " << AnswerName(answer)
              << " is not a button of a " << ButtonsName(message.buttons) << " box; taking "
              << AnswerName(offered.front()) << '\n';
    return offered.front();
  }
  return answer;
}

void AppendToMessageLog(const std::string& line) {
  const char* path = std::getenv("TITLESUITE_MESSAGE_LOG");
  if (path == nullptr || *path == '\0') return;
  // One write per line in append mode, so the lines of programs started from each other interleave
  // whole.
  const FileHandle log(std::fopen(path, "ab"));
  if (!log) {
    std::cerr << "TITLESUITE_MESSAGE_LOG: cannot append to " << path << '\n';
    return;
  }
  const std::string whole = line + '\n';
  std::fwrite(whole.data(), 1, whole.size(), log.get());
}

}  // namespace desktop
