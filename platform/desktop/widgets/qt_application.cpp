/*
 * Checks by a cast that also yields null when no application object exists.
 */
#include "qt_application.h"

#include <QApplication>

namespace desktop {

bool HaveWidgetApplication() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace desktop
