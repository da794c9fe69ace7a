// What the player's widget tests share: the application, the compiled fixture title, a player
// started the way the program starts it, and finding and clicking hotspots in panes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "main_window.h"
#include "pane.h"
#include "platform/desktop/messages.h"
#include "player.h"

namespace player::testing {

void EnsureApplication();
// The fixture title compiled at build time (tests/data/fixture).
std::string FixtureTitle();

class PlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  void TearDown() override;

  // Starts the player as the program does with that command line; false when it would end.
  bool Start(const std::string& commandLine);
  bool StartWithFixture() { return Start(FixtureTitle()); }

  PlayerState state;
  std::unique_ptr<MVAppClass> window;
  desktop::ScriptedMessages messages;
};

// The client point at the middle of the hotspot whose target (or command text) is target;
// absent when the pane shows no such hotspot.
std::optional<QPoint> FindHotspot(MV14PaneClass* pane, const std::string& target);
// A client point over plain text, away from every hotspot.
std::optional<QPoint> FindText(MV14PaneClass* pane);

// Presses and releases the left button at the client point (events go to the pane's client).
void Click(MV14PaneClass* pane, QPoint point);
void Press(MV14PaneClass* pane, QPoint point);
void Release(MV14PaneClass* pane, QPoint point);

// The topic's title the pane shows, or "" when none.
std::string ShownName(MV14PaneClass* pane);

// Lets posted events and deferred deletions run.
void ProcessEvents();

}  // namespace player::testing
