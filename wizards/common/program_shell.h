// The part of main that both wizard programs share: the application, the start-up routine, the
// message that ends a failed start, and the first page. Uses Qt Widgets and platform/desktop.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "wizard_state.h"

namespace wizard {

struct WizardProgram {
  int projectWideIdBits = 32;
  // Builds, sizes and places the program's first page for the started state.
  std::function<std::unique_ptr<QWidget>(const WizardState&)> firstPage;
};

// Runs the program; returns its exit status. When TITLESUITE_EXIT_AFTER_START is set, the
// started state is printed as "Key=value" lines (and FirstPage=<form name>) once the first page
// is shown, and the program ends with status 0.
int RunWizardProgram(int argc, char** argv, const WizardProgram& program);

// A fixed-size top-level page window with no minimise or maximise box (sizes in twips).
std::unique_ptr<QWidget> MakePageWindow(const char* formName, const char* caption, int widthTwips,
                                        int heightTwips, bool toolWindow = false);

}  // namespace wizard
