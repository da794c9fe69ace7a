// How the store and the title build ask the author and show their progress: through a Feedback
// they are handed, so that their caller decides who answers. ProcessFeedback() is the process's
// own: message boxes through ShowMessageBox (with its scripted, answer-file and real forms) and
// the process's progress window, so a ScriptedMessages or a ScopedProgressObserver sees what
// goes through it.
#pragma once

#include <string>

#include "messages.h"

namespace desktop {

class Feedback {
 public:
  virtual ~Feedback() = default;
  // Shows the message and returns the button chosen; an empty caption becomes DefaultCaption().
  virtual Answer Ask(const Message& message) = 0;
  // The progress window's calls, as progress.h describes them.
  virtual void ShowProgress(int maximum) = 0;
  virtual void SetProgressText(const std::string& text) = 0;
  virtual void StepProgress(int n) = 0;
  virtual void CloseProgress() = 0;
};

Feedback& ProcessFeedback();

}  // namespace desktop
