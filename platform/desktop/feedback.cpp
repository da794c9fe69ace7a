/*
 * Provides the process-wide Feedback, which passes each call on to the desktop message box and
 * progress functions.
 */
#include "feedback.h"

#include "progress.h"

namespace desktop {

namespace {

class ProcessSeams : public Feedback {
 public:
  Answer Ask(const Message& message) override { return ShowMessageBox(message); }
  // The namespace qualifier is needed: an unqualified call would find this method and recurse.
  void ShowProgress(int maximum) override { desktop::ShowProgress(maximum); }
  void SetProgressText(const std::string& text) override { desktop::SetProgressText(text); }
  void StepProgress(int n) override { desktop::StepProgress(n); }
  void CloseProgress() override { desktop::CloseProgress(); }
};

}  // namespace

Feedback& ProcessFeedback() {
  static ProcessSeams seams;
  return seams;
}

}  // namespace desktop
