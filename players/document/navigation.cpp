/*
 * Records where the main topic window stands, then moves it back, along the browse sequence or to
 * the contents. These moves do nothing without a main topic. PushHistory must run before the move,
 * because Push reads the object's current address. In the ring, top is the newest entry and back
 * the one GoBack visits next, -1 meaning none.
 */
#include "navigation.h"

#include "commands.h"
#include "topic_window.h"

namespace player {

namespace {

// Steps 1 and 2 of a push; true when the oldest entry had to go.
bool Push(HistoryRing& ring, LPMV object) {
  bool dropped = false;
  // A full ring shifts down one slot, so an index saved earlier is then one too high; the result
  // lets GoBack correct its own.
  if (ring.top == HistoryRing::kSize - 1) {
    for (int i = 1; i < HistoryRing::kSize; ++i) ring.entries[i - 1] = ring.entries[i];
    dropped = true;
  } else {
    ++ring.top;
  }
  PositionRecord& entry = ring.entries[ring.top];
  const MVAddress place = MVGetAddress(object);
  entry = PositionRecord{};
  entry.inUse = true;
  entry.address = place.address;
  entry.position = place.position;
  if (const auto name = hMVGetName(object)) {
    entry.hasName = true;
    entry.name = *name;
  } else {
    entry.topicNumber = lMVTopicNumber(object);
  }
  entry.title = hMVGetTitle(object, 0);
  ring.back = ring.top;
  return dropped;
}

void Browse(PlayerState& state, bool next) {
  if (!state.mainTopic) return;
  LPMV object = PrimaryObject(*state.mainTopic);
  const ADDR neighbour = next ? addrMVGetNext(object) : addrMVGetPrev(object);
  if (neighbour == -1) return;
  PushHistory(state, object);
  GoToAddress(state, nullptr, state.mainTopic.get(),
              vaMVConvertAddr(hMVGetTitle(object), neighbour), 0);
}

}  // namespace

void PushHistory(PlayerState& state, LPMV object) {
  if (object == nullptr) return;
  Push(state.history, object);
  RefillHistoryWindow(state);
}

void ClearHistory(PlayerState& state) { state.history = HistoryRing{}; }

void GoBack(PlayerState& state) {
  HistoryRing& ring = state.history;
  if (!state.mainTopic || ring.back == -1) return;
  // Copied, since Push may shift the slots.
  const PositionRecord entry = ring.entries[ring.back];
  const int cursor = ring.back - 1;
  const bool dropped = Push(ring, PrimaryObject(*state.mainTopic));
  // Undoes the reset Push made to back. With A and B stored and C on screen, Back pushes C but
  // leaves back at 0, so the next Back shows A.
  ring.back = cursor;
  GoToAddress(state, entry.title, state.mainTopic.get(), entry.address, entry.position);
  if (dropped) {
    ring.back = std::max(-1, ring.back - 1);
    UpdateHistoryControls(state);
  }
}

void ShowContents(PlayerState& state) {
  if (!state.mainTopic) return;
  LPMV object = PrimaryObject(*state.mainTopic);
  PushHistory(state, object);
  GoToContents(*state.mainTopic);
  LayoutTopicWindow(state.mainTopic.get());
  LPMV shown = PrimaryObject(*state.mainTopic);
  UpdateNavigationControls(state, addrMVGetPrev(shown) != -1, addrMVGetNext(shown) != -1, false);
}

void BrowseNext(PlayerState& state) { Browse(state, true); }
void BrowsePrevious(PlayerState& state) { Browse(state, false); }

}  // namespace player
