// The document player ("player", caption "Kestrin"): shows one compiled title at a time in a
// main window with a button bar, a topic window of two panes, popups and a secondary window.
// Uses the title runtime (platform/mediaview/runtime/mediaview.h) for layout, painting and
// hit tests, and the desktop services (platform/desktop) for message boxes, command lines and
// its resource script; Qt Widgets for the windows. Nothing else.
//
// The process-wide state is one PlayerState made by RunPlayer (or by a test). The three window
// kinds are the classes MVAppClass (main window), MV13TopicClass (topic window) and
// MV14PaneClass (pane); what each does with its events is written as plain functions over
// the state, one per message, in the files named after them.
#pragma once

#include <QColor>
#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/resource_script/resource_widgets.h"
#include "platform/mediaview/runtime/mediaview.h"
#include "player_ids.h"

namespace player {

class MVAppClass;
class FacePlateDlg;
class MV13TopicClass;
class MV14PaneClass;
struct PlayerState;

// Called when a hotspot is activated in a pane; true when it was handled.
using HotspotHandler = bool (*)(PlayerState& state, LPMV object, const HotspotRecord& hotspot);

// A topic window: two panes showing the two regions of one topic.
struct TopicWindow {
  bool alive = false;
  QPointer<MV13TopicClass> window;
  QPointer<MV14PaneClass> scrollingPane;     // pane kind 1
  QPointer<MV14PaneClass> nonScrollingPane;  // pane kind 0
  QPointer<MV14PaneClass> focusedPane;       // the pane clicked last
  QPointer<QWidget> owner;  // receives the topic-activated and topic-closed messages
};

// A screen rectangle as the window placement takes it: right and bottom are exclusive.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Group table entry (search and browse groups of the title).
struct GroupEntry {
  std::string key;
  std::string name;
};

// Keyword-index table entry.
struct KeywordIndexEntry {
  char id = 0;  // the index's identifying character
  std::string name;
};

// A remembered place: a history entry (in use) or a bookmark.
struct PositionRecord {
  bool inUse = false;
  VA address = vaNil;
  std::int32_t position = 0;
  bool hasName = false;
  std::string name;               // the topic's name when it has one
  std::int32_t topicNumber = -1;  // else its number
  HTITLE title = nullptr;
};

// The last 50 places the main topic window was moved away from, oldest first.
struct HistoryRing {
  static constexpr int kSize = 50;
  std::array<PositionRecord, kSize> entries;
  int top = -1;   // newest entry, -1 when empty
  int back = -1;  // where Back goes next, -1 for nowhere
};

// What the features still to come hang onto the moves of a topic window; empty ones do
// nothing (no marks, no highlights).
struct PlayerHooks {
  std::function<void(PlayerState&, LPMV)> removeAnnotationMarks;  // before the topic changes
  std::function<void(PlayerState&, LPMV)> insertAnnotationMarks;  // scrolling object, after
  std::function<void(PlayerState&, LPMV)> applySearchHighlights;
  std::function<void(PlayerState&, LPMV)> registerAnnotationCallback;
  std::function<void(PlayerState&)> titleClosed;  // word wheel, result list, annotation file
};

struct PlayerState {
  void* instance = nullptr;
  desktop::ResourceScript resources;
  std::string resourceDirectory;  // where the script's files (icon, cursor) are read from

  QPointer<MVAppClass> mainWindow;
  QPointer<FacePlateDlg> faceplate;
  std::shared_ptr<TopicWindow> mainTopic;  // child of the faceplate
  std::shared_ptr<TopicWindow> secondary;  // opened by window-jump commands
  QPointer<QWidget> activeTopic;           // the topic window clicked last

  std::vector<HTITLE> openTitles;  // every title opened in this run; closed at exit
  std::vector<GroupEntry> groups;  // of the shown title; empty when it has none
  std::vector<KeywordIndexEntry> keywordIndexes;
  int keywordIndexChoice = 0;
  ScreenRect secondaryRect{100, 200, 600, 500};

  // Panes: the innermost popup, and the drag selection in progress.
  QPointer<MV14PaneClass> currentPopup;
  bool selecting = false;
  QPointer<QWidget> captureBeforeDrag;
  QCursor handCursor;

  // Display settings of the main topic window.
  bool hotspotHighlighting = false;
  std::int32_t kerningChoice = 0;  // 0 leaves the boundary unchanged
  QColor highlightLook = Qt::white;

  std::int32_t stopFlag = 0;  // returned by the title's yield callback
  HistoryRing history;
  QPointer<QWidget> historyWindow;  // the modeless History window, while open
  PlayerHooks hooks;

  // File > Open's question; the file dialog unless a test sets another.
  std::function<std::optional<std::string>()> chooseTitleFile;
  // Ends the message loop with the exit code; the program sets it to end its application's loop.
  std::function<void(int)> postQuit;

  bool destroyed = false;  // the main window's cleanup has run
};

// The whole program: start-up, the message loop and shutdown; returns the exit code.
int RunPlayer(int argc, char** argv);

}  // namespace player
