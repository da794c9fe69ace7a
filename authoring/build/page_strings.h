// The strings a page's topic carries: the page-entry string (the template Tag with its pane
// markers expanded, then the page's entry commands), the browse string ("_4:00010;2;5;") and the
// keyword string. Markers of a Tag, n naming a pane by its Page Index:
//   %1 .. %9   the pane's topic's Context String, or "__<Pane ID>_<Media Element ID>" for a
//              dummy-topic pane
//   %An %Bn    "&H" + the NSRColor / SRColor of the pane's template pane, upper-case hex
//   %Cn        the Background Bitmap of the pane's template pane
//   %Dx        "&H" + the Popup BackColor of Project Info (x: any one character)
#pragma once

#include <cstdint>
#include <string>

#include "authoring/store/project.h"
#include "topic_output.h"

namespace titlebuild {

// "&H" + the colour's upper-case hexadecimal digits without leading zeros (12648447: &HC0FFFF);
// a negative value gives its 32-bit two's complement.
std::string HexColour(std::int64_t colour);

// The Tag of the template with every marker replaced; the scan starts again at each replacement
// so that inserted text is expanded as well. A marker naming no pane shows "Pane Substitution
// string error - no matches" and stays as it is, as does a "%" that starts no marker; several
// panes with one index show "... - too many matches" and the first (digit) or last (letter) is
// used. The Topics cursor is put back on the record it stood on.
std::string ExpandPaneSubstitution(store::OpenProjectState& project, std::int32_t pageId,
                                   std::int32_t templateId);

// ExpandPaneSubstitution of the page's template followed by ";" + each entry command.
std::string PageEntryString(store::OpenProjectState& project, std::int32_t pageId);

// The browse part (for a page in a browse group "_" + group, then ":" + 5 x position with at
// least five digits when withPosition), then ";" + the search group list when there is one.
std::string BrowseString(store::OpenProjectState& project, std::int32_t pageId, bool withPosition);

// The strings of a page's own topic: its context string, its Title (or none), page-entry,
// keyword and browse strings. Computed afresh on every call.
TopicStrings PageTopicStrings(store::OpenProjectState& project, std::int32_t pageId, bool withTitle,
                              bool browsePosition);

}  // namespace titlebuild
