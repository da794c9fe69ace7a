// The progress window of long authoring steps: a small topmost, non-blocking window captioned
// "Scrivane" with an action text (lblAction) above a progress bar (ProgressBar2). What it shows is
// also reported to an observer so tests can follow the steps without looking at pixels.
#pragma once

#include <string>

namespace desktop {

struct ProgressState {
  bool visible = false;     // the window
  bool barVisible = false;  // the bar appears with the first step after the window opens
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
// Makes the bar visible and grows the value by n, never past the maximum (nor below 0).
void StepProgress(int n);
// Closes the window and lets pending events run; the next ShowProgress opens it afresh.
void CloseProgress();

const ProgressState& CurrentProgress();

// Installs an observer for the lifetime of the returned scope (tests). The observer is told the
// state after every call above. Without a QApplication only the state is kept and reported.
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
