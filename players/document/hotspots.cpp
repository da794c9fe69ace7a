// What hotspots in topic windows and their popups do, the secondary window that window-jump
// commands open, and Tile Windows.
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cctype>

#include "clipboard.h"
#include "commands.h"
#include "main_window.h"
#include "navigation.h"
#include "pane.h"
#include "popups.h"
#include "topic_window.h"
#include "platform/base/ascii_case.h"

namespace player {

namespace {

// Reads up to the first zero byte or up to bufferSize, whichever comes first, so the buffer need
// not be terminated. The four bytes A, B, 0, C give "AB".
std::string HotspotText(const HotspotRecord& hotspot) {
  if (hotspot.buffer == nullptr || hotspot.bufferSize <= 0) return {};
  const char* end = std::find(hotspot.buffer, hotspot.buffer + hotspot.bufferSize, '\0');
  return std::string(static_cast<const char*>(hotspot.buffer), end);
}

// Opens the secondary window the first time a window-jump command runs.
TopicWindow* EnsureSecondaryWindow(PlayerState& state, HTITLE title) {
  if (state.secondary && state.secondary->alive) {
    // A window that is already open is reused and only restored when minimized; its place on the
    // screen is kept.
    if (state.secondary->window->isMinimized()) state.secondary->window->showNormal();
    return state.secondary.get();
  }
  std::shared_ptr<TopicWindow> secondary =
      CreateTopicWindow(state, title, state.mainWindow, false, HandleTopicHotspot);
  if (!secondary) return nullptr;
  state.secondary = secondary;
  // A copy, so that both calls below use the same rectangle even if showing the window changes the
  // stored one.
  const ScreenRect place = state.secondaryRect;
  SetWindowRect(secondary->window, place);
  secondary->window->show();
  SetWindowRect(secondary->window, place);  // again, now that its frame is known
  SetMenuCommandEnabled(state, kCmdTileWindows, true);
  return secondary.get();
}

}  // namespace

bool HandleTopicHotspot(PlayerState& state, LPMV object, const HotspotRecord& hotspot) {
  switch (hotspot.kind) {
    case kMVHotspotCommand:
      return RunHotspotCommand(state, object, HotspotText(hotspot));
    case kMVHotspotJump: {
      // A jump always shows its target in the main topic window.
      MV14PaneClass* under = CloseAllPopups(state, PaneOfObject(object));
      // The clicked object may have belonged to a popup that was just closed, so from here on the
      // title is taken from the pane that CloseAllPopups returned.
      if (under == nullptr || under->object() == nullptr || !state.mainTopic) return false;
      const VA address = vaMVConvertHash(hMVGetTitle(under->object()), hotspot.hash);
      // Pushed before the jump, while the main topic still shows the place to come back to.
      PushHistory(state, PrimaryObject(*state.mainTopic));
      return GoToAddress(state, nullptr, state.mainTopic.get(), address, 0) == 1;
    }
    case kMVHotspotPopup: {
      // The hotspot's right and bottom lie just outside it, while QRect takes its last point as
      // inside. With left 10 and right 50 the corner is at 49 and the width is 40.
      const QRect rect(QPoint(hotspot.left, hotspot.top),
                       QPoint(hotspot.right - 1, hotspot.bottom - 1));
      OpenPopup(state, object, rect, vaMVConvertHash(hMVGetTitle(object), hotspot.hash));
      return true;
    }
    default:
      return false;
  }
}

// Text without ">" is a plain command for the runtime or the secondary window; text with it, such
// as "intro>second", opens the context "intro" in the secondary window.
bool RunHotspotCommand(PlayerState& state, LPMV object, const std::string& text) {
  const std::size_t arrow = text.find('>');
  if (arrow == std::string::npos) {
    // This word must match exactly, while CopySelection is accepted in any case.
    if (text == "activate") MVActivate(object, 1);
    if (base::EqualsIgnoringCase(text, "CopySelection") && state.secondary && state.secondary->alive) {
      LPMV scrolling = ScrollingObject(*state.secondary);
      CopySelectionFormats(scrolling);
      MVError error;
      // The selection is cleared whether or not the copy found anything.
      fMVClearSelection(scrolling, &error);
    }
    // Unknown commands also count as handled.
    return true;
  }
  // "context>window": the topic in the secondary window; the window name is not used.
  HTITLE title = hMVGetTitle(object);
  const std::string context = text.substr(0, arrow);
  const std::optional<std::string> name = hMVGetName(object);  // where the hotspot was clicked
  TopicWindow* secondary = EnsureSecondaryWindow(state, title);
  if (secondary == nullptr) return false;
  GoToAddress(state, nullptr, secondary, vaMVConvertContextString(title, context.c_str()), 0);
  // The caption is the name read from the clicked object, not that of the topic just opened;
  // without a name it is empty.
  secondary->window->setWindowTitle(QString::fromStdString(name.value_or("")));
  secondary->window->activateWindow();
  if (secondary->scrollingPane) secondary->scrollingPane->setFocus();
  return true;
}

void TileWindows(PlayerState& state) {
  if (!state.secondary || !state.secondary->alive || !state.mainWindow) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int height = screen != nullptr ? screen->geometry().height() : 480;
  QWidget* main = state.mainWindow;
  QWidget* secondary = state.secondary->window;
  // Read before showNormal, so both windows take the left and right edges the main window had when
  // the command came.
  const ScreenRect mainRect = WindowRect(main);
  main->showNormal();
  SetWindowRect(main, {mainRect.left, 0, mainRect.right, height / 2});
  secondary->showNormal();
  // The two halves meet without a gap. A screen 1081 high gives 0 to 540 for the main window and
  // 540 to 1081 here, so an odd row goes to the lower window.
  SetWindowRect(secondary, {mainRect.left, height / 2, mainRect.right, height});
}

}  // namespace player
