/*
 * Shows a message in a modal QMessageBox and turns the clicked button back into an Answer. One
 * mapping from Answer to Qt button serves both directions: it adds the buttons, and it is then
 * searched for the one that was clicked. Both entry points first ask whether a widget application
 * exists, since no widget may be created without one.
 */
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include "message_box_qt.h"
#include "message_seams.h"
#include "qt_application.h"

namespace desktop {

namespace {

QMessageBox::StandardButton StandardButtonOf(Answer answer) {
  switch (answer) {
    case Answer::Ok:
      return QMessageBox::Ok;
    case Answer::Cancel:
      return QMessageBox::Cancel;
    case Answer::Yes:
      return QMessageBox::Yes;
    case Answer::No:
      return QMessageBox::No;
    case Answer::Retry:
      return QMessageBox::Retry;
    case Answer::Abort:
      return QMessageBox::Abort;
    case Answer::Ignore:
      return QMessageBox::Ignore;
  }
  // Reached only by a value outside the enumerators listed above.
  return QMessageBox::Ok;
}

QMessageBox::Icon QtIconOf(Icon icon) {
  switch (icon) {
    case Icon::None:
      return QMessageBox::NoIcon;
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Warning:
      return QMessageBox::Warning;
    case Icon::Critical:
      return QMessageBox::Critical;
    case Icon::Question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

Answer RealMessageBoxes::Show(const Message& message) {
  // The application may be gone already (or not made yet) when a message is shown.
  if (!HaveWidgetApplication()) return AnswerOnStderr(message);
  const std::vector<Answer> offered = AnswersOf(message.buttons);
  QMessageBox box(QtIconOf(message.icon), QString::fromStdString(message.caption),
                  QString::fromStdString(message.text));
  for (const Answer answer : offered) box.addButton(StandardButtonOf(answer));
  // The first offered button is the one the Enter key picks, the same button that is taken when
  // nobody can be asked.
  box.setDefaultButton(StandardButtonOf(offered.front()));
  // Blocks in an event loop of its own until the box is closed, so other events of the program can
  // be handled meanwhile.
  const int clicked = box.exec();
  for (const Answer answer : offered) {
    if (clicked == StandardButtonOf(answer)) return answer;
  }
  // A result that matches none of the offered buttons counts as the first one, so the caller gets
  // only answers that belong to its box.
  return offered.front();
}

void RealMessageBoxes::Beep() {
  if (HaveWidgetApplication()) QApplication::beep();
}

}  // namespace desktop
