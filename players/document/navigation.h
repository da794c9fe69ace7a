// Moving the main topic window the way the reader asks: the history ring every user-caused
// move is recorded in, the History window, Back, Contents, and Next and Prev along the browse
// sequence.
#pragma once

#include "player.h"

namespace player {

// Records where the object is (topic, scroll position, name or number, title).
void PushHistory(PlayerState& state, LPMV object);
void ClearHistory(PlayerState& state);

void GoBack(PlayerState& state);          // command 132
void ShowContents(PlayerState& state);    // command 116
void BrowseNext(PlayerState& state);      // command 119
void BrowsePrevious(PlayerState& state);  // command 120

// Command 118: opens the History window (HISTORYDLG), or raises it when it is open. Its list
// shows the ring newest first; Go To (or a double click) moves the main topic window there.
void ShowHistoryWindow(PlayerState& state);
// Refills the History window's list from the ring, when the window is open.
void RefillHistoryWindow(PlayerState& state);
// The list line of an entry: its topic's name, or "Topic #n".
std::string HistoryLine(const PositionRecord& entry);

}  // namespace player
