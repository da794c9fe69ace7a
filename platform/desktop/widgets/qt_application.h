// Internal to the desktop widgets: whether widgets can be made in this process.
#pragma once

namespace desktop {

// True when the process's application object is a QApplication (not only a core or gui one).
bool HaveWidgetApplication();

}  // namespace desktop
