/*
 * Shows a progress state in a small window that stays on top. The window is built by the first
 * Show that finds a widget application, brought up to date by Update and destroyed by Close.
 * Update finds the label and the bar by object name instead of keeping pointers to them. Each
 * method does nothing without a widget application.
 */
#include "progress_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "placement.h"
#include "qt_application.h"

namespace desktop {

namespace {

constexpr double kWidthTwips = 4800;
constexpr double kHeightTwips = 1300;

QWidget* MakeWindow() {
  auto* window =
      new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  window->setObjectName("frmProgress");
  window->setWindowTitle("Scrivane");
  // The cast drops the fraction: at 15 twips per pixel the window is 320 pixels wide and 86 high,
  // from 86.67.
  window->setFixedSize(static_cast<int>(kWidthTwips / TwipsPerPixelX()),
                       static_cast<int>(kHeightTwips / TwipsPerPixelY()));

  auto* action = new QLabel(window);
  // Update looks up this name and the bar's name and uses the results unchecked, so a rename must
  // be made in both places.
  action->setObjectName("lblAction");
  action->setWordWrap(true);
  action->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* bar = new QProgressBar(window);
  bar->setObjectName("ProgressBar2");
  bar->setOrientation(Qt::Horizontal);
  bar->setTextVisible(false);
  // Hidden until a state asks for the bar; the label has the stretch factor and takes the
  // remaining space.
  bar->setVisible(false);

  auto* layout = new QVBoxLayout(window);
  layout->addWidget(action, 1);
  layout->addWidget(bar);
  return window;
}

}  // namespace

void ProgressWindow::Show(const ProgressState& state) {
  if (!HaveWidgetApplication()) return;
  if (!window_) window_ = MakeWindow();
  // Fills in the state before the window is shown, so it does not appear with old or empty
  // contents.
  Update(state, false);
  if (!window_->isVisible()) {
    window_->show();
    CentreOnScreen(window_);  // now that the frame around it is known
  }
  window_->raise();
}

void ProgressWindow::Update(const ProgressState& state, bool repaintNow) {
  if (!window_ || !HaveWidgetApplication()) return;
  auto* action = window_->findChild<QLabel*>("lblAction");
  auto* bar = window_->findChild<QProgressBar*>("ProgressBar2");
  action->setText(QString::fromStdString(state.actionText));
  bar->setRange(0, state.maximum);
  bar->setValue(state.value);
  bar->setVisible(state.barVisible);
  // repaint() draws the label at once instead of waiting for the event loop, which may not run
  // while the caller is busy.
  if (repaintNow && window_->isVisible()) action->repaint();
}

void ProgressWindow::Close() {
  if (!window_ || !HaveWidgetApplication()) return;
  window_->close();
  // Deleting the window also deletes the label, the bar and the layout, which are its children.
  delete window_.data();
}

}  // namespace desktop
