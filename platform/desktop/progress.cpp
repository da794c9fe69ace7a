#include "progress.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>

#include "progress_window.h"
#include "qt_application.h"

namespace desktop {

namespace {

// The one progress window of the process and what it shows.
struct ProgressModule {
  ProgressState state;
  ProgressObserver* observer = nullptr;
  ProgressWindow window;
};

ProgressModule& Module() {
  static ProgressModule module;
  return module;
}

void Notify() {
  const ProgressModule& module = Module();
  if (module.observer != nullptr) module.observer->Changed(module.state);
}

}  // namespace

void ShowProgress(int maximum) {
  ProgressModule& module = Module();
  module.state.visible = true;
  module.state.actionText.clear();
  module.state.maximum = maximum > 0 ? maximum : 1;
  module.state.value = 0;
  if (HaveWidgetApplication()) module.window.Show(module.state);
  Notify();
}

void SetProgressText(const std::string& text) {
  ProgressModule& module = Module();
  module.state.actionText = text;
  if (HaveWidgetApplication()) module.window.Update(module.state, true);
  Notify();
}

void StepProgress(int n) {
  ProgressModule& module = Module();
  ProgressState& state = module.state;
  state.barVisible = true;
  const std::int64_t grown = static_cast<std::int64_t>(state.value) + n;
  state.value = static_cast<int>(std::clamp<std::int64_t>(grown, 0, state.maximum));
  if (HaveWidgetApplication()) module.window.Update(state, false);
  Notify();
}

void CloseProgress() {
  ProgressModule& module = Module();
  module.state.visible = false;
  module.state.barVisible = false;
  if (HaveWidgetApplication()) module.window.Close();
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
  Notify();
}

const ProgressState& CurrentProgress() { return Module().state; }

ScopedProgressObserver::ScopedProgressObserver(ProgressObserver* observer)
    : previous_(Module().observer) {
  Module().observer = observer;
}

ScopedProgressObserver::~ScopedProgressObserver() { Module().observer = previous_; }

}  // namespace desktop
