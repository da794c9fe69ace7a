// The numbers the player shares with its resource script (resources/player/player.rc) and the
// fixed numbers of its private window messages.
#pragma once

#include <array>

#include "platform/mediaview/runtime/mediaview.h"

namespace player {

// Menu and other commands of the main window.
enum Command : int {
  kCmdOpen = 107,
  kCmdPrintTopic = 108,
  kCmdPrintMarked = 109,
  kCmdExit = 110,
  kCmdCopyTopicText = 111,
  kCmdCopySelection = 112,
  kCmdSearch = 113,
  kCmdDefineBookmark = 114,
  kCmdContents = 116,
  kCmdIndex = 117,
  kCmdHistory = 118,
  kCmdNext = 119,
  kCmdPrev = 120,
  kCmdMarkTopics = 121,
  kCmdClearHighlights = 122,
  kCmdTileWindows = 123,
  kCmdAbout = 124,
  kCmdTextColour = 127,
  kCmdHotspotHighlighting = 128,
  kCmdSearchResults = 129,
  kCmdHighlightColour = 130,
  kCmdBack = 132,
  kCmdPrintAll = 141,
  kCmdMagnify = 142,
  kCmdCharacterStyles = 144,
  kCmdAddAnnotation = 145,
  kCmdNextHighlight = 146,
  kCmdKerning = 147,
  kCmdSelectionColour = 148,
  kCmdFirstBookmark = 900,
  kCmdLastBookmark = 909,
};

// Grayed while no title is shown and enabled when one opens, in this order.
inline constexpr std::array<int, 20> kTitleCommands{
    kCmdPrintTopic,      kCmdPrintMarked,     kCmdPrintAll,
    kCmdCopyTopicText,   kCmdCopySelection,   kCmdSearch,
    kCmdCharacterStyles, kCmdDefineBookmark,  kCmdContents,
    kCmdIndex,           kCmdMarkTopics,      kCmdSearchResults,
    kCmdTileWindows,     kCmdClearHighlights, kCmdHotspotHighlighting,
    kCmdTextColour,      kCmdHighlightColour, kCmdMagnify,
    kCmdKerning,         kCmdSelectionColour,
};

// Faceplate controls.
enum FaceplateControl : int {
  kBtnNextHighlight = 1033,
  kBtnBack = 1034,
  kBtnHistory = 1035,
  kBtnNext = 1036,  // ">>"
  kBtnPrev = 1037,  // "<<"
  kBtnSearch = 1038,
  kBtnIndex = 1039,
  kBtnContents = 1040,
  kFaceplateFrame = 1078,
};

// Dialog buttons.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Pane kinds (also the region a pane shows, except popups).
inline constexpr int kPaneNonScrolling = kMVRegionNonScrolling;
inline constexpr int kPaneScrolling = kMVRegionScrolling;
inline constexpr int kPanePopup = 2001;

// Private window messages: custom event types of these fixed numbers.
inline constexpr int kMsgPaneClicked = 3024;
inline constexpr int kMsgTopicActivated = 4024;
inline constexpr int kMsgTopicClosed = 4025;

}  // namespace player
