// The real message box: its buttons, icon and texts, and the answer of the button pressed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "messages.h"

namespace desktop {
namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMessageSeamForTests(); }
};

// Values copied out of the box while it is open, so that the test can check them after
// ShowMessageBox has returned.
struct SeenBox {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Presses the button of the box that opens next, once it is up, and notes what it showed.
void PressWhenShown(QMessageBox::StandardButton press, SeenBox* seen) {
  // ShowMessageBox blocks in the box's own event loop, so the press is queued before the call and
  // the zero timer fires once events are processed.
  QTimer::singleShot(0, [press, seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // No message box is modal yet, so try again on a later pass of the event loop.
    if (box == nullptr) {
      PressWhenShown(press, seen);
      return;
    }
    // Everything is read before the click, because the click ends the box.
    seen->caption = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    seen->buttons = box->standardButtons();
    seen->defaultButton = box->standardButton(box->defaultButton());
    // The button must be in the box's set, since button() returns null for one the box lacks.
    box->button(press)->click();
  });
}

TEST_F(MessageBoxTest, ShowsTheBoxAndReturnsTheButtonPressed) {
  SeenBox seen;
  // The timer writes through this pointer while ShowMessageBox blocks, so the struct has to live
  // until that call returns.
  PressWhenShown(QMessageBox::No, &seen);
  const Answer answer = ShowMessageBox({"Directory C:\\T does not exist. Create now ?",
                                        "Create Directory", Buttons::YesNo, Icon::Question});
  EXPECT_EQ(answer, Answer::No);
  EXPECT_EQ(seen.caption, "Create Directory");
  EXPECT_EQ(seen.text, "Directory C:\\T does not exist. Create now ?");
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
}

TEST_F(MessageBoxTest, EveryButtonSetMapsBack) {
  struct Row {
    Buttons buttons;
    QMessageBox::StandardButton press;
    Answer expected;
  };
  // One press for each set; Cancel is pressed in two of them, so its answer is shown not to depend
  // on the set. YesNo is covered by the test above.
  for (const Row& row : {Row{Buttons::Ok, QMessageBox::Ok, Answer::Ok},
                         Row{Buttons::OkCancel, QMessageBox::Cancel, Answer::Cancel},
                         Row{Buttons::YesNoCancel, QMessageBox::Cancel, Answer::Cancel},
                         Row{Buttons::RetryCancel, QMessageBox::Retry, Answer::Retry},
                         Row{Buttons::AbortRetryIgnore, QMessageBox::Ignore, Answer::Ignore}}) {
    // Names the button set in a failure's output, since the rows share the same expectations.
    SCOPED_TRACE(ButtonsName(row.buttons));
    SeenBox seen;
    PressWhenShown(row.press, &seen);
    EXPECT_EQ(ShowMessageBox({"text", "caption", row.buttons, Icon::Warning}), row.expected);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
  }
}

TEST_F(MessageBoxTest, DefaultCaptionIsTheProgramName) {
  // The expected text is the test program's own name, so renaming the program means changing it
  // here.
  EXPECT_EQ(DefaultCaption(), "desktop_widgets_tests");
}

}  // namespace
}  // namespace desktop
