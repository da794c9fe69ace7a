// Start-up and shutdown of the player, in the order the program runs them.
#pragma once

#include <memory>
#include <string>

#include "main_window.h"
#include "player.h"

namespace player {

// Where the program keeps its resource script: embedded in the program.
inline constexpr const char* kResourceScriptPath = ":/player/player.rc";

// Reads the resource script into the state; false (with the reason on stderr) when it is
// missing or damaged.
bool LoadPlayerResources(PlayerState& state, const std::string& path = kResourceScriptPath);

// Start-up over a running application, up to (not including) the message loop: tokens of the
// command line, the runtime's instance, the resources, the main window (shown) and, when the
// first token names one, the title. Null when the program is to end at once (exit code 0).
std::unique_ptr<MVAppClass> StartPlayer(PlayerState& state, const std::string& commandLine);

// The screenshot run: the laid-out main window's picture saved as a PNG file. 0 when the title
// was shown and the file written, else 1 (with the reason and every message on stderr).
int SaveScreenshot(PlayerState& state, const std::string& path);

}  // namespace player
