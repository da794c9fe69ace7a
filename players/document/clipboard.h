// Copying from panes and topic windows to the clipboard.
#pragma once

#include "player.h"

namespace player {

// Puts the object's selection on the clipboard in every format the runtime offers. 1 when
// something was copied, 0 when nothing is selected or nothing is offered.
int CopySelectionFormats(LPMV object);
// Both regions of the topic window as one plain text (non-scrolling text first).
void CopyTopicText(const TopicWindow& window);
// Edit > Copy Selection: the active topic window (else the main one), scrolling region first.
void CopySelection(PlayerState& state);

}  // namespace player
