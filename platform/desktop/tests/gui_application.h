// The one QApplication of the widget tests, made by the first test that needs it.
#pragma once

#include <QApplication>

namespace desktop::testing {

inline QApplication& GuiApplication() {
  static int argc = 1;
  static char name[] = "desktop_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
  return application;
}

}  // namespace desktop::testing
