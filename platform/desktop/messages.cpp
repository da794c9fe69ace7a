/*
 * Routes message boxes and beeps to the seam that answers them and logs the outcome.
 * ShowMessageBox fills in the caption, lets the seam chosen by AnsweringSeam answer, and only then
 * writes the log line, which includes that answer. The choice rests on one process-wide SeamState,
 * which ScriptedMessages, SetMessagePresenter and ResetMessageSeamForTests change.
 */
#include "messages.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <iostream>

#include "message_seams.h"
#include "paths.h"
#include "process.h"

namespace desktop {

namespace {

// The raw pointers are borrowed: an installed seam or presenter must stay alive for as long as it
// is registered here.
struct SeamState {
  MessageSeam* installed = nullptr;
  bool answerFileLooked = false;
  std::unique_ptr<FileAnswers> answerFile;  // when TITLESUITE_ANSWERS names a file
  MessageSeam* presenter = nullptr;          // real message boxes, in a program with windows
};

class StderrMessages : public MessageSeam {
 public:
  Answer Show(const Message& message) override { return AnswerOnStderr(message); }
  void Beep() override {}
};

SeamState& State() {
  static SeamState state;
  return state;
}

MessageSeam& AnsweringSeam() {
  SeamState& state = State();
  if (state.installed != nullptr) return *state.installed;
  if (!state.answerFileLooked) {
    // Set before the variable is read, so its absence is remembered too and later boxes do not
    // look again.
    state.answerFileLooked = true;
    const char* path = std::getenv("TITLESUITE_ANSWERS");
    if (path != nullptr && *path != '\0') state.answerFile = std::make_unique<FileAnswers>(path);
  }
  // Once the variable names a file, this seam answers even with an empty queue, so the presenter
  // is not reached.
  if (state.answerFile) return *state.answerFile;
  if (state.presenter != nullptr) return *state.presenter;
  static StderrMessages onStderr;
  return onStderr;
}

}  // namespace

Answer ShowMessageBox(const Message& message) {
  Message shown = message;
  if (shown.caption.empty()) shown.caption = DefaultCaption();
  const Answer answer = AnsweringSeam().Show(shown);
  AppendToMessageLog(MessageLogLine(shown, answer));
  return answer;
}

void Beep() {
  AnsweringSeam().Beep();
  AppendToMessageLog(BeepLogLine());
}

Answer AnswerOnStderr(const Message& message) {
  const Answer first = AnswersOf(message.buttons).front();
  std::cerr << message.caption << ": " << message.text << " [" << AnswerName(first) << "]\n";
  return first;
}

void SetMessagePresenter(MessageSeam* presenter) { State().presenter = presenter; }

void ResetMessageSeamForTests() {
  SeamState& state = State();
  state.answerFileLooked = false;
  state.answerFile.reset();
}

std::string DefaultCaption() {
  const std::string own = FileNamePart(OwnExecutablePath());
  const std::string name = QCoreApplication::applicationName().toStdString();
  if (name.empty()) return StripExtension(own);
  // Unless a program sets its name, Qt takes the file name it was started under, extension and all.
  std::string startedAs;
  if (QCoreApplication::instance() != nullptr && !QCoreApplication::arguments().isEmpty()) {
    startedAs = FileNamePart(QCoreApplication::arguments().front().toStdString());
  }
  // Only a name taken from the file loses its extension: "wizard.exe" becomes "wizard", while a
  // name the program set, such as "Title 2.0", stays whole.
  if (name == own || name == startedAs) return StripExtension(name);
  return name;
}

// previous_ is saved before this seam goes in, so nested instances must be destroyed in reverse
// order for each to restore the right one.
ScriptedMessages::ScriptedMessages(std::vector<Answer> answers)
    : answers_(answers.begin(), answers.end()), previous_(State().installed) {
  State().installed = this;
}

ScriptedMessages::~ScriptedMessages() { State().installed = previous_; }

Answer ScriptedMessages::Show(const Message& message) {
  shown_.push_back(message);
  if (answers_.empty()) return AnswersOf(message.buttons).front();
  const Answer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void ScriptedMessages::Beep() { ++beeps_; }

}  // namespace desktop
