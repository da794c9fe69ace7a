// The desktop's widgets: a program with windows calls UseWidgetPresenters once it has made its
// QApplication, and from then on message boxes (desktop/messages.h) and the progress window
// (desktop/progress.h) are real windows. Programs without windows never link this library and
// show messages on stderr.
#pragma once

namespace desktop {

void UseWidgetPresenters();

}  // namespace desktop
