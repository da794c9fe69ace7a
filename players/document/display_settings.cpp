/*
 * Passes the player's display choices on to viewer objects. One function gives a single object the
 * full set, the other flips the shared highlighting flag and sends it to both regions of the main
 * topic window, so objects set up later receive the same value.
 */
#include "display_settings.h"

#include "topic_window.h"

namespace player {

void ApplyDisplaySettings(PlayerState& state, LPMV object) {
  MVError error;
  fMVHighlightHotspots(object, state.hotspotHighlighting ? 1 : 0, &error);
  if (state.kerningChoice != 0) MVSetKerningBoundary(object, state.kerningChoice);
  MVHidePartialLines(object, 1);
  if (state.hooks.registerAnnotationCallback) state.hooks.registerAnnotationCallback(state, object);
}

void ToggleHotspotHighlighting(PlayerState& state) {
  // Without a main topic the flag stays as it was.
  if (!state.mainTopic) return;
  state.hotspotHighlighting = !state.hotspotHighlighting;
  MVError error;
  const std::int32_t on = state.hotspotHighlighting ? 1 : 0;
  fMVHighlightHotspots(ScrollingObject(*state.mainTopic), on, &error);
  fMVHighlightHotspots(NonScrollingObject(*state.mainTopic), on, &error);
}

}  // namespace player
