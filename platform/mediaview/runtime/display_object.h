// Helpers shared by the display-object routines: loading a topic's region, making its layout,
// and handing settings to it.
#pragma once

#include "runtime_state.h"

// The object's layout when it shows a region, else null (and the error recorded).
topiclayout::TopicLayout* LayoutOf(MV& object, MVError* error);
// Loads the object's topic and region and makes a new layout; false when the region is absent.
bool ShowRegion(MV& object, std::uint32_t topic, std::int32_t region, std::int32_t position,
                MVError* error);
// Hands changed layout settings to the layout, keeping its place.
void ApplySettings(MV& object);
// Puts the object's search hits for the topic and region it shows into its paint settings.
void ApplyHighlights(MV& object);
// Asks the window to paint again (selection, focus, appearance changed).
void Repaint(MV& object);
// How an embedded window of the object's title shows.
topiclayout::WindowLook LookOf(const TitleData& title, const titlefile::EmbeddedWindow& window);
