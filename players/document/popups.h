// Popups: panes opened from popup hotspots as bordered windows near the hotspot, chained when
// a popup holds popup hotspots itself. The innermost popup holds the mouse capture, so a press
// anywhere first reaches it and is resolved against the chain.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include "pane.h"

namespace player {

// Where a popup goes: its top-left corner starts at the anchor (the hotspot's centre); the
// window is the laid-out size plus 4 each way. One that would cross the right or bottom
// screen edge opens to the left of or above the anchor; one that then starts off screen is
// centred on that axis.
QRect PlacePopup(QPoint anchor, QSize laidOut, QSize screen);

// Opens a popup showing the address, from the pane of the source object; the hotspot
// rectangle is in that pane's client coordinates.
void OpenPopup(PlayerState& state, LPMV source, const QRect& hotspot, VA address);
// Closes the popup; the capture goes to its owner when that is a popup, else is released.
// Returns the owner.
MV14PaneClass* ClosePopup(PlayerState& state, MV14PaneClass* popup);
// Closes every popup; returns the pane under the whole chain, or the pane given when no popup
// was open.
MV14PaneClass* CloseAllPopups(PlayerState& state, MV14PaneClass* pane);

// A press that reached a pane while a popup is open: the pane that takes it (with the point in
// its client coordinates), or none when the press was consumed.
struct PopupPress {
  MV14PaneClass* pane = nullptr;
  QPoint point;
};
PopupPress ResolvePopupPress(PlayerState& state, MV14PaneClass* receiver, QPoint point,
                             Qt::KeyboardModifiers modifiers);

}  // namespace player
