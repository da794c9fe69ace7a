/*
 * Keeps one progress state for the process and passes its changes on. Calls that alter it work in
 * the same order: the state first, then the presenter if one is set, then the observer, so both
 * see the finished change. Nothing is locked, so the calls belong on one thread.
 */
#include "progress.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>


namespace desktop {

namespace {

// The one progress window of the process and what it shows.
struct ProgressModule {
  ProgressState state;
  ProgressObserver* observer = nullptr;
  ProgressPresenter* presenter = nullptr;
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
  // At least 1, which keeps the range that StepProgress clamps to valid.
  module.state.maximum = maximum > 0 ? maximum : 1;
  module.state.value = 0;
  if (module.presenter != nullptr) module.presenter->Show(module.state);
  Notify();
}

void SetProgressText(const std::string& text) {
  ProgressModule& module = Module();
  module.state.actionText = text;
  if (module.presenter != nullptr) module.presenter->Update(module.state, true);
  Notify();
}

void StepProgress(int n) {
  ProgressModule& module = Module();
  ProgressState& state = module.state;
  state.barVisible = true;
  // Added in 64 bits so that a large n cannot overflow; with maximum 10, value 8 and n 5 the sum
  // 13 is cut to 10.
  const std::int64_t grown = static_cast<std::int64_t>(state.value) + n;
  state.value = static_cast<int>(std::clamp<std::int64_t>(grown, 0, state.maximum));
  if (module.presenter != nullptr) module.presenter->Update(state, false);
  Notify();
}

void CloseProgress() {
  ProgressModule& module = Module();
  module.state.visible = false;
  module.state.barVisible = false;
  if (module.presenter != nullptr) module.presenter->Close();
  // Runs after the state is cleared, so a handler started here finds the window closed.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
  Notify();
}

void SetProgressPresenter(ProgressPresenter* presenter) { Module().presenter = presenter; }

const ProgressState& CurrentProgress() { return Module().state; }

// Nested scopes must end in reverse order, as each puts back the observer it found.
ScopedProgressObserver::ScopedProgressObserver(ProgressObserver* observer)
    : previous_(Module().observer) {
  Module().observer = observer;
}

ScopedProgressObserver::~ScopedProgressObserver() { Module().observer = previous_; }

}  // namespace desktop
