// The main window's commands: dispatching them by id, the title-dependent set and its graying
// rules, the navigation buttons, and the message box every message of the player goes through.
#pragma once

#include <string>

#include "player.h"

namespace player {

// Carries out a command as the main window does when it receives it; returns 1 for Tile
// Windows and 0 for everything else. Commands that work on the main topic window do nothing
// while there is none.
int HandleCommand(PlayerState& state, int command);

// The menu item of the command (when it has one) and the faceplate button with the id.
void SetMenuCommandEnabled(PlayerState& state, int command, bool enabled);
void SetFaceplateButtonEnabled(PlayerState& state, int id, bool enabled);
bool IsMenuCommandEnabled(const PlayerState& state, int command);

// Enables or grays the 20 title-dependent commands; Tile Windows ends up grayed either way.
void SetTitleCommandsEnabled(PlayerState& state, bool enabled);

// "<<" and Prev, ">>" and Next, "Contents" and Contents, then History and Back from the ring.
void UpdateNavigationControls(PlayerState& state, bool hasPrevious, bool hasNext,
                              bool notAtContents);
void UpdateHistoryControls(PlayerState& state);

// An information box owned by the main window; an open popup gets the mouse capture back.
void ShowMessage(PlayerState& state, const std::string& text, const std::string& caption);

// The About box (ABOUTDLG); returns when it is closed.
void ShowAbout(PlayerState& state);

}  // namespace player
