// Internal to the desktop folder: the seams behind ShowMessageBox that are not installed by a
// caller: the answers of the TITLESUITE_ANSWERS file and, without a presenter, stderr.
#pragma once

#include <deque>
#include <string>

#include "messages.h"

namespace desktop {

// Answers from a file read once; see messages.h for the format.
class FileAnswers : public MessageSeam {
 public:
  explicit FileAnswers(const std::string& path);
  Answer Show(const Message& message) override;
  void Beep() override {}

 private:
  struct Line {
    int number;
    std::string text;
  };
  std::string path_;
  std::deque<Line> lines_;
};

// Writes the message to stderr and takes the box's first button: what a program without windows
// does with a message box.
Answer AnswerOnStderr(const Message& message);

// Appends one line to the file TITLESUITE_MESSAGE_LOG names, when it names one.
void AppendToMessageLog(const std::string& line);

}  // namespace desktop
