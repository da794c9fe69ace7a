// How the main topic window shows its topic: the settings every new title's objects receive,
// and hotspot highlighting (Ctrl+Tab).
#pragma once

#include "player.h"

namespace player {

// Hotspot highlighting, the kerning choice (when not 0), partial lines hidden, and the
// annotation callback when one is hooked in.
void ApplyDisplaySettings(PlayerState& state, LPMV object);
// Command 128: switches hotspot highlighting for both objects of the main topic window.
void ToggleHotspotHighlighting(PlayerState& state);

}  // namespace player
