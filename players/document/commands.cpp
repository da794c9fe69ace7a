/*
 * Receives command ids from the menu, the accelerators and the faceplate buttons and passes each
 * to the function that does the work. A single check at the top of the dispatcher turns away
 * commands that need a live main topic window. The other half keeps menu items and faceplate
 * buttons in step: a navigation command is enabled or grayed in both places together, with the
 * history part read from the shared ring. Messages and the About box are shown from here too.
 */
#include "commands.h"

#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>

#include "clipboard.h"
#include "display_settings.h"
#include "main_window.h"
#include "navigation.h"
#include "pane.h"
#include "platform/desktop/messages.h"
#include "title_open.h"
#include "topic_window.h"

namespace player {

namespace {

// The same list drives SetTitleCommandsEnabled, so a command added to it is both grayed without a
// title and refused by HandleCommand without a main topic window.
bool IsTitleCommand(int command) {
  return std::find(kTitleCommands.begin(), kTitleCommands.end(), command) != kTitleCommands.end();
}

// Commands that work on the main topic window.
bool NeedsMainTopicWindow(int command) {
  if (IsTitleCommand(command)) return true;
  if (command >= kCmdFirstBookmark && command <= kCmdLastBookmark) return true;
  switch (command) {
    case kCmdBack:
    case kCmdHistory:
    case kCmdNext:
    case kCmdPrev:
    case kCmdAddAnnotation:
    case kCmdNextHighlight:
      return true;
    default:
      return false;
  }
}

QMenuBar* MenuBarOf(const PlayerState& state) {
  return state.mainWindow ? state.mainWindow->menuBar() : nullptr;
}

}  // namespace

int HandleCommand(PlayerState& state, int command) {
  // The record can still be held after its window is gone, so the alive flag is tested as well as
  // the pointer. Graying alone is not relied on here.
  if (NeedsMainTopicWindow(command) && !(state.mainTopic && state.mainTopic->alive)) return 0;
  switch (command) {
    case kCmdOpen:
      OpenTitleFromFileDialog(state);
      return 0;
    case kCmdExit:
      // Closing leads through MVAppClass::closeEvent to DestroyMainWindow, so Exit and the close
      // box share one teardown.
      if (state.mainWindow) state.mainWindow->close();
      return 0;
    case kCmdCopyTopicText:
      if (const TopicWindow* window = ActiveOrMainTopicWindow(state)) CopyTopicText(*window);
      return 0;
    case kCmdCopySelection:
      CopySelection(state);
      return 0;
    case kCmdContents:
      ShowContents(state);
      return 0;
    case kCmdNext:
      BrowseNext(state);
      return 0;
    case kCmdPrev:
      BrowsePrevious(state);
      return 0;
    case kCmdBack:
      GoBack(state);
      return 0;
    case kCmdHistory:
      ShowHistoryWindow(state);
      return 0;
    case kCmdTileWindows:
      TileWindows(state);
      return 1;
    case kCmdAbout:
      ShowAbout(state);
      return 0;
    case kCmdHotspotHighlighting:
      ToggleHotspotHighlighting(state);
      return 0;
    default:
      // Search, index, bookmarks, printing, annotations and the remaining display settings
      // are not part of this player yet.
      return 0;
  }
}

void SetMenuCommandEnabled(PlayerState& state, int command, bool enabled) {
  if (QAction* action = desktop::FindMenuCommand(MenuBarOf(state), command)) {
    action->setEnabled(enabled);
  }
}

bool IsMenuCommandEnabled(const PlayerState& state, int command) {
  const QAction* action = desktop::FindMenuCommand(MenuBarOf(state), command);
  // A command without a menu item counts as not enabled.
  return action != nullptr && action->isEnabled();
}

void SetFaceplateButtonEnabled(PlayerState& state, int id, bool enabled) {
  if (QWidget* button = desktop::FindControl(state.faceplate, id)) button->setEnabled(enabled);
}

void SetTitleCommandsEnabled(PlayerState& state, bool enabled) {
  for (int command : kTitleCommands) SetMenuCommandEnabled(state, command, enabled);
  // Tile Windows is enabled only while a secondary window exists.
  SetMenuCommandEnabled(state, kCmdTileWindows, false);
}

void UpdateHistoryControls(PlayerState& state) {
  // An index of -1 means there is none. The two are tested separately: with top at 2 and back at
  // -1, History is enabled while Back is grayed.
  const bool hasHistory = state.history.top != -1;
  const bool canGoBack = state.history.back != -1;
  SetFaceplateButtonEnabled(state, kBtnHistory, hasHistory);
  SetMenuCommandEnabled(state, kCmdHistory, hasHistory);
  SetFaceplateButtonEnabled(state, kBtnBack, canGoBack);
  SetMenuCommandEnabled(state, kCmdBack, canGoBack);
}

void UpdateNavigationControls(PlayerState& state, bool hasPrevious, bool hasNext,
                              bool notAtContents) {
  SetFaceplateButtonEnabled(state, kBtnPrev, hasPrevious);
  SetMenuCommandEnabled(state, kCmdPrev, hasPrevious);
  SetFaceplateButtonEnabled(state, kBtnNext, hasNext);
  SetMenuCommandEnabled(state, kCmdNext, hasNext);
  SetFaceplateButtonEnabled(state, kBtnContents, notAtContents);
  SetMenuCommandEnabled(state, kCmdContents, notAtContents);
  // The history buttons take their state from the ring and not from the arguments, so a change to
  // the ring alone needs only UpdateHistoryControls.
  UpdateHistoryControls(state);
}

void ShowMessage(PlayerState& state, const std::string& text, const std::string& caption) {
  desktop::ShowMessageBox({text, caption, desktop::Buttons::Ok, desktop::Icon::Information});
  // An open popup works with the mouse grabbed to its client; without a new grab, clicks outside
  // it would no longer reach it.
  if (state.currentPopup) state.currentPopup->client()->grabMouse();
}

void ShowAbout(PlayerState& state) {
  const desktop::ResourceDialog* resource = state.resources.Dialog("ABOUTDLG");
  if (resource == nullptr) return;
  // The dialog can live on the stack because exec runs its own event loop and returns only after
  // the dialog is closed.
  QDialog dialog(state.mainWindow);
  desktop::BuildDialogControls(&dialog, *resource);
  const QIcon icon = PlayerIcon(state);
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    // The label that shows the program icon is recognized by the name of its resource image,
    // whatever its case; other labels keep what the resource gave them.
    if (label->property("resourceImage").toString().compare("myicon", Qt::CaseInsensitive) == 0) {
      label->setPixmap(icon.pixmap(32, 32));
      label->adjustSize();  // an icon control takes the size of its icon
    }
  }
  if (auto* ok = desktop::FindControlAs<QPushButton>(&dialog, kIdOk)) {
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  }
  dialog.exec();
}

}  // namespace player
