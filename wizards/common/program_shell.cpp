/*
 * Takes a wizard from main's arguments to its exit status: StartUp fills the state, then either
 * its message is shown and the program ends with 1, or the first page opens and the event loop
 * runs. The application object comes first because message boxes and pages need it. The page is
 * declared after the state and the application, so it is destroyed before them.
 */
#include "program_shell.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/bramblet/binding.h"
#include "platform/desktop/messages.h"
#include "platform/desktop/process.h"
#include "platform/desktop/widgets/placement.h"
#include "platform/desktop/widgets/widget_presenters.h"
#include "startup.h"

namespace wizard {

namespace {

// Only the variable's presence counts; a value of "0" switches it on too.
bool ExitAfterStart() { return std::getenv("TITLESUITE_EXIT_AFTER_START") != nullptr; }

}  // namespace

std::unique_ptr<QWidget> MakePageWindow(const char* formName, const char* caption, int widthTwips,
                                        int heightTwips, bool toolWindow) {
  // CustomizeWindowHint turns off the default title bar buttons, so only the hints listed here
  // appear.
  Qt::WindowFlags flags = (toolWindow ? Qt::Tool : Qt::Window) | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  auto page = std::make_unique<QWidget>(nullptr, flags);
  page->setObjectName(formName);
  page->setWindowTitle(caption);
  // At 96 dots per inch a pixel is 15 twips, so a width of 8130 gives 542 pixels.
  page->setFixedSize(static_cast<int>(std::lround(widthTwips / desktop::TwipsPerPixelX())),
                     static_cast<int>(std::lround(heightTwips / desktop::TwipsPerPixelY())));
  return page;
}

int RunWizardProgram(int argc, char** argv, const WizardProgram& program) {
  QApplication application(argc, argv);
  desktop::UseWidgetPresenters();

  StartUpInputs inputs;
  inputs.arguments.assign(argv + 1, argv + argc);
  inputs.programPath = desktop::OwnExecutablePath();
  inputs.projectWideIdBits = program.projectWideIdBits;
  inputs.screenCentre = desktop::ScreenCentreTwips;

  WizardState state;  // the program's one state record, alive until main returns
  const StartUpResult started = StartUp(inputs, bramblet::Call(), state);
  if (!started.ok) {
    desktop::ShowMessageBox(started.message);
    return 1;
  }

  std::unique_ptr<QWidget> page = program.firstPage(state);
  page->show();
  if (ExitAfterStart()) {
    // The timer fires once exec() runs; calling exit() before that would have no effect.
    QTimer::singleShot(0, &application, [&] {
      if (!page->isVisible()) {
        std::cerr << "The first page did not show.\n";
        application.exit(1);
        return;
      }
      std::cout << FormatWizardState(state) << "FirstPage=" << page->objectName().toStdString()
                << '\n'
                << std::flush;
      application.exit(0);
    });
  }
  return application.exec();
}

}  // namespace wizard
