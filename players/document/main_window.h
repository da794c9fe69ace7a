// The main window (window kind MVAppClass, caption "Kestrin", 640 x 480) with its menu and
// accelerators, and the faceplate: the child dialog of eight buttons and the frame that holds
// the main topic window.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <memory>

#include "player.h"

namespace player {

class MVAppClass : public QMainWindow {
  Q_OBJECT

 public:
  explicit MVAppClass(PlayerState& state);

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  PlayerState& state_;
};

// The faceplate (FacePlateDlg, resource FACEPLATEDLG).
class FacePlateDlg : public QWidget {
  Q_OBJECT

 public:
  FacePlateDlg(PlayerState& state, QWidget* parent, const desktop::ResourceDialog& resource);

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  PlayerState& state_;
};

// Creates the main window (hidden) with its menu, accelerators and faceplate, grays the
// title-dependent commands and loads the cursor; null when the resources lack a part of it.
std::unique_ptr<MVAppClass> CreateMainWindow(PlayerState& state);

// Places the faceplate over the client area, its frame under the buttons and the main topic
// window inside the frame.
void LayoutMainWindow(PlayerState& state);

// What destroying the main window does: closes the title and every open title, clears the
// history, removes the faceplate and ends the message loop with 0. Runs once.
void DestroyMainWindow(PlayerState& state);

// The program's icon (myicon) and the hand cursor (HAND) from the resource script's files.
QIcon PlayerIcon(const PlayerState& state);
QCursor HandCursor(const PlayerState& state);

}  // namespace player
