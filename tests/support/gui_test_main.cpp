// The main of the widget tests: one QApplication made before the first test and destroyed after
// the last, on main's stack. One kept in a function-local static would be torn down after parts
// of Qt it still uses, which crashes at exit once a test has sent mouse or key events.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/desktop/widgets/widget_presenters.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  desktop::UseWidgetPresenters();  // as a program with windows does
  return RUN_ALL_TESTS();
}
