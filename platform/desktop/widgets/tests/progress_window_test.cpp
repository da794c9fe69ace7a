/*
 * Drives the progress functions and inspects the real window they lead to, finding it and its
 * children by object name. A presenter that makes widgets has to be in place before these tests
 * run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include "progress.h"

namespace desktop {
namespace {

// Searches afresh on each call, because closing deletes the window and a kept pointer would
// dangle; null when there is none.
QWidget* ProgressWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "frmProgress") return widget;
  }
  return nullptr;
}

class ProgressWindowTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so the next test does not inherit a window.
  void TearDown() override { CloseProgress(); }
};

TEST_F(ProgressWindowTest, IsATopmostScrivaneWindowWithActionTextAndBar) {
  ShowProgress(5);
  QWidget* window = ProgressWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->windowTitle(), "Scrivane");
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());  // a fixed border

  auto* action = window->findChild<QLabel*>("lblAction");
  auto* bar = window->findChild<QProgressBar*>("ProgressBar2");
  ASSERT_NE(action, nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(action->wordWrap());
  EXPECT_EQ(bar->orientation(), Qt::Horizontal);

  // The label and bar were fetched before these calls, so the updates must change the existing
  // widgets and not replace them.
  SetProgressText("Loading Browse Groups");
  StepProgress(2);
  EXPECT_EQ(action->text(), "Loading Browse Groups");
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->maximum(), 5);
  EXPECT_EQ(bar->value(), 2);

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // One pixel of slack, because QRect::center() rounds down on even sizes: 0 to 1919 has its
  // centre at 959.
  EXPECT_NEAR(window->frameGeometry().center().x(), screen.center().x(), 1);
  EXPECT_NEAR(window->frameGeometry().center().y(), screen.center().y(), 1);
}

TEST_F(ProgressWindowTest, ShowingAgainKeepsOneWindowAndClosingRemovesIt) {
  ShowProgress(3);
  SetProgressText("Loading Pages");
  // Shown again without a close in between: the old text must go and the bar must take the new
  // maximum.
  ShowProgress(8);
  QWidget* window = ProgressWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->findChild<QLabel*>("lblAction")->text(), "");
  EXPECT_EQ(window->findChild<QProgressBar*>("ProgressBar2")->maximum(), 8);
  // ProgressWindow() stops at the first match, so only a count reveals a second window.
  int windows = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "frmProgress") ++windows;
  }
  EXPECT_EQ(windows, 1);

  CloseProgress();
  // No events are processed in between, so the window must be gone when CloseProgress returns.
  EXPECT_EQ(ProgressWindow(), nullptr);
}

}  // namespace
}  // namespace desktop
