// The progress window of long authoring steps: a small topmost, non-blocking window captioned
// "Scrivane" with an action text (lblAction) above a progress bar (ProgressBar2). This keeps its
// state and reports it to an observer, so tests can follow the steps without looking at pixels;
// a presenter draws it (desktop/widgets/widget_presenters.h sets one in programs with windows).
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

// Draws the window; told of every change, with what kind of change it was.
class ProgressPresenter {
 public:
  virtual ~ProgressPresenter() = default;
  // The window is shown (or shown again): make it when needed and raise it above the others.
  virtual void Show(const ProgressState& state) = 0;
  // The text or the bar changed; with repaintNow the action text is painted before this returns.
  virtual void Update(const ProgressState& state, bool repaintNow) = 0;
  virtual void Close() = 0;
};

// Sets the presenter (null: only the state is kept and reported).
void SetProgressPresenter(ProgressPresenter* presenter);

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
// state after every call above.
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
