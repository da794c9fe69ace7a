// Every message box, question and beep of the suite goes through this seam. Tests install a
// scripted seam that answers and records; whole programs read scripted answers from the file that
// TITLESUITE_ANSWERS names and append every message shown to the file TITLESUITE_MESSAGE_LOG
// names. Without those variables real dialogs are shown.
#pragma once

#include <deque>
#include <memory>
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

// Shows the message (or hands it to the installed seam) and returns the answer.
Answer ShowMessageBox(const Message& message);
void Beep();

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

}  // namespace desktop
