// Every message box, question and beep of the suite goes through this seam. Tests install a
// scripted seam that answers and records; whole programs read scripted answers from the file that
// TITLESUITE_ANSWERS names and append every message shown to the file TITLESUITE_MESSAGE_LOG
// names. Without those variables real dialogs are shown.
//
// Who answers, in this order: the installed seam (a ScriptedMessages while it lives); else, when
// TITLESUITE_ANSWERS names a file, the next answer of that file; else the presenter, a real
// message box, which a program with windows sets (desktop/widgets/widget_presenters.h); else
// the message on stderr and the box's first button.
//
// The answer file: one answer name per line, as AnswerName writes them ("Ok", "Cancel", "Yes",
// "No", "Retry", "Abort", "Ignore"; letter case and blanks around the name do not matter). Empty
// lines and lines starting with "#" are skipped. Each message box takes the next answer; when the
// file is exhausted, or the answer is unknown or not a button of the box, the box's first button
// is taken (the last two are reported on stderr). The file is read once per process, at the first
// message box; a program started from another reads it again from its first line. At most 1 MiB.
//
// The message log: when TITLESUITE_MESSAGE_LOG names a file, one line is appended per message box
// and per beep, whoever answers:
//   message<TAB>caption<TAB>text<TAB>buttons<TAB>icon<TAB>answer
//   beep
// buttons, icon and answer are the names of ButtonsName, IconName and AnswerName. In caption and
// text a backslash is written "\\", a line feed "\n", a carriage return "\r" and a tab "\t".
// ParseMessageLogLine reads a line back.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Information, Warning, Critical, Question };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct Message {
  std::string text;
  std::string caption;
  Buttons buttons = Buttons::Ok;
  Icon icon = Icon::None;
};

class MessageSeam {
 public:
  virtual ~MessageSeam() = default;
  virtual Answer Show(const Message& message) = 0;
  virtual void Beep() = 0;
};

// Shows the message (or hands it to the installed seam) and returns the answer. An empty caption
// becomes DefaultCaption() before anyone sees the message.
Answer ShowMessageBox(const Message& message);
void Beep();

// Sets the seam that shows messages for real (null: stderr and the first button).
void SetMessagePresenter(MessageSeam* presenter);

// Forgets the file-driven seam so that the next message box reads TITLESUITE_ANSWERS afresh.
void ResetMessageSeamForTests();

// The caption a message box takes when its caller names none: the program's name.
std::string DefaultCaption();

// A seam that answers from a queue (the first button when the queue is empty) and keeps every
// message shown. Installing it replaces the current seam until it is destroyed.
class ScriptedMessages : public MessageSeam {
 public:
  explicit ScriptedMessages(std::vector<Answer> answers = {});
  ~ScriptedMessages() override;
  ScriptedMessages(const ScriptedMessages&) = delete;
  ScriptedMessages& operator=(const ScriptedMessages&) = delete;

  Answer Show(const Message& message) override;
  void Beep() override;

  const std::vector<Message>& shown() const { return shown_; }
  int beeps() const { return beeps_; }

 private:
  std::deque<Answer> answers_;
  std::vector<Message> shown_;
  int beeps_ = 0;
  MessageSeam* previous_;
};

// Text forms used by the answer file and the message log ("Yes", "No", "Ok", ...).
std::string AnswerName(Answer answer);
bool ParseAnswer(const std::string& name, Answer* answer);
std::string ButtonsName(Buttons buttons);
std::string IconName(Icon icon);

// The answers a box offers, in the order of its buttons; the first is the default.
std::vector<Answer> AnswersOf(Buttons buttons);

// One line of the message log (without the line end), and reading it back.
struct LoggedEvent {
  bool beep = false;
  Message message;  // of a message line
  Answer answer = Answer::Ok;
};
std::string MessageLogLine(const Message& message, Answer answer);
std::string BeepLogLine();
std::optional<LoggedEvent> ParseMessageLogLine(const std::string& line);

}  // namespace desktop
