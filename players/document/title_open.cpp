/*
 * Opens a title, by name or from a handle already open, into a new main topic window and fills the
 * state that belongs to it. OpenTitle closes the topic windows in place, gets and lists the
 * handle, builds and lays out the window, then reads the group and keyword tables. Closing the
 * window empties those tables but leaves the handle open, so that history can return to it;
 * CloseOpenTitles closes the listed handles together. The file dialog path must record history
 * before it calls OpenTitle, which destroys the window the entry is taken from.
 */
#include "title_open.h"

#include <QApplication>
#include <QFileDialog>
#include <algorithm>
#include <array>

#include "command_line.h"
#include "commands.h"
#include "display_settings.h"
#include "main_window.h"
#include "navigation.h"
#include "topic_window.h"

namespace player {

namespace {

constexpr std::int32_t kMaxInfoIndex = 32767;  // n * 65536 must stay a 32-bit number

// The hourglass for as long as it lives.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { Restore(); }
  // Qt keeps override cursors on a stack, so each one set must be taken off exactly once. The flag
  // lets this be called early and again by the destructor.
  void Restore() {
    if (active_) QApplication::restoreOverrideCursor();
    active_ = false;
  }

 private:
  bool active_ = true;
};

// Stops at the first zero byte or at the end of the buffer, so text that fills the buffer without
// a terminator is not read past its end.
std::string BufferText(const char* buffer, std::size_t size) {
  return std::string(buffer, std::find(buffer, buffer + size, '\0'));
}

void EnterOpenTitle(PlayerState& state, HTITLE title) {
  // Each handle is listed once. A second entry would make CloseOpenTitles close the same title
  // twice.
  if (std::find(state.openTitles.begin(), state.openTitles.end(), title) ==
      state.openTitles.end()) {
    state.openTitles.push_back(title);
  }
}

}  // namespace

MVYieldCallback YieldCallbackOf(PlayerState& state) {
  // The state is captured by reference and must outlive the callback. Events handled here can run
  // other player code while a title is still opening. The flag is read after them, so a stop just
  // asked for counts at once.
  return [&state](std::int32_t) {
    QCoreApplication::processEvents();
    return state.stopFlag;
  };
}

std::optional<GroupEntry> ParseGroupEntry(const std::string& text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) return std::nullopt;
  // The search for quotes starts after the dot. In a.b "One" x the dot is at 1 and the quotes at 4
  // and 8, which gives the key a and the three characters from 5, One.
  const std::size_t open = text.find('"', dot + 1);
  if (open == std::string::npos) return std::nullopt;
  const std::size_t close = text.find('"', open + 1);
  if (close == std::string::npos || close == open + 1) return std::nullopt;
  return GroupEntry{text.substr(0, dot), text.substr(open + 1, close - open - 1)};
}

std::vector<GroupEntry> ReadGroupTable(HTITLE title) {
  std::vector<GroupEntry> groups;
  std::array<char, 256> buffer{};
  for (std::int32_t n = 0; n <= kMaxInfoIndex; ++n) {
    buffer.fill('\0');
    // Here -1 ends the table. An entry that does not parse is skipped and the loop goes on, so a
    // position in the result need not equal n.
    if (lMVTitleGetInfo(title, kMVInfoGroup, MVInfoEntry(n, 256), buffer) == -1) break;
    if (auto entry = ParseGroupEntry(BufferText(buffer.data(), buffer.size()))) {
      groups.push_back(std::move(*entry));
    }
  }
  return groups;
}

std::vector<KeywordIndexEntry> ReadKeywordIndexTable(HTITLE title) {
  std::vector<KeywordIndexEntry> indexes;
  std::array<char, 256> buffer{};
  for (std::int32_t n = 0; n <= kMaxInfoIndex; ++n) {
    buffer.fill('\0');
    const std::int32_t result = lMVTitleGetInfo(title, kMVInfoKeywordIndex, MVInfoEntry(n, 256), buffer);
    // This table ends at 0, not at -1 as the group table does.
    if (result == 0) break;
    // The result carries a character in its low byte: 0x0241 & 0xFF is 0x41, the letter A. The
    // name comes from the buffer.
    indexes.push_back({static_cast<char>(result & 0xFF), BufferText(buffer.data(), buffer.size())});
  }
  return indexes;
}

std::shared_ptr<TopicWindow> OpenTitle(PlayerState& state, const std::optional<std::string>& name,
                                       HTITLE handle) {
  if (state.secondary && state.secondary->alive && state.secondary->window) {
    state.secondary->window->close();  // as its close box does
  }
  // The old window goes before the new title is tried, so after a failed opening there is no main
  // topic window.
  if (state.mainTopic && state.mainTopic->alive) CloseTitleWindow(state);

  WaitCursor wait;
  if (handle == nullptr) {
    const std::string title = name.value_or("");
    // Titles named through the driver are opened without a callback.
    const bool viaDriver = title.find('[') != std::string::npos;
    MVError error;
    handle = hMVTitleOpenEx(title.c_str(), viaDriver ? nullptr : YieldCallbackOf(state), &error);
    if (handle == nullptr) {
      // The box must not come up under the hourglass. The destructor then finds nothing left to
      // restore.
      wait.Restore();
      // The name first, as the box always had it, then why the runtime refused it.
      ShowMessage(state, error.text.empty() ? title : title + "\n" + error.text,
                  "MVTitleOpenEx fails");
      return nullptr;
    }
  }
  // Listed before the window is made, so that the handle is still closed at exit if the window
  // cannot be created.
  EnterOpenTitle(state, handle);

  std::shared_ptr<TopicWindow> window =
      CreateTopicWindow(state, handle, state.faceplate, true, HandleTopicHotspot);
  if (!window) return nullptr;
  state.mainTopic = window;
  state.activeTopic = window->window;

  ApplyDisplaySettings(state, NonScrollingObject(*window));
  ApplyDisplaySettings(state, ScrollingObject(*window));
  LayoutMainWindow(state);
  window->window->show();  // shown once it has its place, so it is laid out once

  const HTITLE shown = hMVGetTitle(PrimaryObject(*window));
  state.groups = ReadGroupTable(shown);
  state.keywordIndexes = ReadKeywordIndexTable(shown);
  state.keywordIndexChoice = 0;

  std::array<char, 259> caption{};
  if (state.mainWindow) {
    const bool named = lMVTitleGetInfo(handle, kMVInfoTitleName, 259, caption) != -1;
    state.mainWindow->setWindowTitle(
        named ? QString::fromStdString(BufferText(caption.data(), caption.size()))
              : QStringLiteral("Kestrin"));
  }
  LPMV primary = PrimaryObject(*window);
  // The last argument keeps Contents disabled, since a new window starts on its contents topic.
  UpdateNavigationControls(state, addrMVGetPrev(primary) != -1, addrMVGetNext(primary) != -1,
                           false);
  return window;
}

void CloseTitleWindow(PlayerState& state) {
  if (state.mainTopic) DestroyTopicWindow(state, *state.mainTopic);
  state.mainTopic.reset();
  state.groups.clear();
  state.keywordIndexes.clear();
  state.keywordIndexChoice = 0;
  // Called last, when the window is gone and the tables are already empty.
  if (state.hooks.titleClosed) state.hooks.titleClosed(state);
}

void CloseOpenTitles(PlayerState& state) {
  for (HTITLE title : state.openTitles) MVTitleClose(title);
  state.openTitles.clear();
}

std::optional<std::string> ChooseTitleFileWithDialog(QWidget* owner) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({"MediaView 1.4 (*.M14)", "All Files (*.*)"});
  dialog.setDefaultSuffix("M14");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

void OpenTitleFromFileDialog(PlayerState& state) {
  const std::optional<std::string> path =
      state.chooseTitleFile ? state.chooseTitleFile() : ChooseTitleFileWithDialog(state.mainWindow);
  // Cancelling leaves the title, the history and the buttons as they were.
  if (!path) return;
  if (state.mainTopic && state.mainTopic->alive) {
    PushHistory(state, PrimaryObject(*state.mainTopic));
  }
  std::optional<std::string> name = path;
  if (path->find('[') != std::string::npos) name = BuildDriverTitleName(*path);
  const bool opened = name && OpenTitle(state, name, nullptr) != nullptr;
  for (int button : {kBtnIndex, kBtnSearch, kBtnContents}) {
    SetFaceplateButtonEnabled(state, button, opened);
  }
  SetTitleCommandsEnabled(state, opened);
}

}  // namespace player
