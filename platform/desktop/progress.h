// The progress window of long authoring steps: a small topmost, non-blocking window captioned
// "Scrivane" with an action text (lblAction) above a progress bar (ProgressBar2). What it shows is
// also reported to an observer so tests can follow the steps without looking at pixels.
#pragma once

#include <string>

namespace desktop {

struct ProgressState {
  bool visible = false;
  std::string actionText;
  int maximum = 1;
  int value = 0;
};

class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;
  virtual void Changed(const ProgressState& state) = 0;
};

// Shows the window (or keeps it shown), clears the action text, raises it to the top, sets the
// maximum (1 when not above 0) and the value 0.
void ShowProgress(int maximum);
// Sets the action text and repaints it at once.
void SetProgressText(const std::string& text);
// Grows the value by n, never past the maximum.
void StepProgress(int n);
// Closes the window and lets pending events run.
void CloseProgress();

const ProgressState& CurrentProgress();

// Installs an observer for the lifetime of the returned scope (tests).
class ScopedProgressObserver {
 public:
  explicit ScopedProgressObserver(ProgressObserver* observer);
  ~ScopedProgressObserver();
  ScopedProgressObserver(const ScopedProgressObserver&) = delete;
  ScopedProgressObserver& operator=(const ScopedProgressObserver&) = delete;

 private:
  ProgressObserver* previous_;
};

}  // namespace desktop
