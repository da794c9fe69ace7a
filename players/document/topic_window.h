// Topic windows (window kind MV13TopicClass): the main topic window inside the faceplate's
// frame and the secondary window, each two panes over one topic (non-scrolling region above,
// scrolling region below), and the routine every navigation ends in, GoToAddress.
#pragma once

#include <QWidget>
#include <memory>

#include "player.h"

namespace player {

class MV13TopicClass : public QWidget {
  Q_OBJECT

 public:
  MV13TopicClass(PlayerState& state, QWidget* parent, bool child);

  TopicWindow* record() const { return record_; }
  void setRecord(TopicWindow* record) { record_ = record; }

 protected:
  bool event(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void RememberSecondaryPlace();

  PlayerState& state_;
  TopicWindow* record_ = nullptr;
};

// The scrolling pane's object when its topic has a scrolling region, else the non-scrolling
// pane's object: the one that answers for the current topic.
LPMV PrimaryObject(const TopicWindow& window);
LPMV ScrollingObject(const TopicWindow& window);
LPMV NonScrollingObject(const TopicWindow& window);
// The record of a topic window of the state (main or secondary), or null.
std::shared_ptr<TopicWindow> RecordOfWindow(const PlayerState& state, const QWidget* window);
// The active topic window's record, else the main topic window's, else null.
TopicWindow* ActiveOrMainTopicWindow(const PlayerState& state);

// A topic window showing the title's contents topic; child is the main topic window's style,
// otherwise an overlapped window owned by parent; either is left hidden, for the caller to place
// and show. Null when its panes cannot be made.
std::shared_ptr<TopicWindow> CreateTopicWindow(PlayerState& state, HTITLE title, QWidget* parent,
                                               bool child, HotspotHandler handler);
void DestroyTopicWindow(PlayerState& state, TopicWindow& window);

// Realizes and places the two panes; 2001 when the record is none or not alive.
int LayoutTopicWindow(TopicWindow* window);
// Moves the topic window to the address (title 0: the title shown); 1 when shown, 0 when not.
int GoToAddress(PlayerState& state, HTITLE title, TopicWindow* window, VA address,
                std::int32_t position);
// Both panes to the address (nothing for -1); 1 when moved. A region that cannot be read is
// reported (ReportUnreadableTopic), never shown as an empty pane without a word.
int SetPanesAddress(TopicWindow& window, VA address, std::int32_t position);
// 0, or the runtime's error number; *error, when given, receives the runtime's record.
int SetPaneAddress(MV14PaneClass* pane, VA address, std::int32_t position,
                   MVError* error = nullptr);
// Tells the reader why a topic cannot be shown ("MVSetAddress fails"); false, and no message,
// when the error is none or only says the topic lacks the region.
bool ReportUnreadableTopic(PlayerState& state, const MVError& error);
void GoToContents(TopicWindow& window);

// The selection hand-over when a topic window becomes the active one (in the main window and
// the faceplate, the two owners).
void HandleTopicActivated(PlayerState& state, QWidget* topicWindow);

// The hotspot handler of every pane of a topic window.
bool HandleTopicHotspot(PlayerState& state, LPMV object, const HotspotRecord& hotspot);
// A command hotspot's text: "activate", "CopySelection" or "context>window".
bool RunHotspotCommand(PlayerState& state, LPMV object, const std::string& text);
// Stacks the main window over the secondary window, half the screen each.
void TileWindows(PlayerState& state);

// The outer rectangle of a window as the window placement sets it (frame included).
void SetWindowRect(QWidget* window, const ScreenRect& rect);
ScreenRect WindowRect(const QWidget* window);

}  // namespace player
