// Opening a title into the main topic window, closing it, File > Open, the list of titles
// opened in this run, and the per-title group and keyword-index tables.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "player.h"

class QWidget;

namespace player {

// Shows the title in a new main topic window: opened by name, or the already open handle
// (which history and Back use). Null when it cannot be opened (the user was told) or shown.
std::shared_ptr<TopicWindow> OpenTitle(PlayerState& state, const std::optional<std::string>& name,
                                       HTITLE handle);
// Destroys the main topic window and frees the per-title tables.
void CloseTitleWindow(PlayerState& state);
// Command 107: asks for a title file and opens it; the buttons and commands follow the result.
void OpenTitleFromFileDialog(PlayerState& state);
std::optional<std::string> ChooseTitleFileWithDialog(QWidget* owner);
// Closes every title of the open-title list (at exit).
void CloseOpenTitles(PlayerState& state);

// The callback titles are opened with: waiting events run, and the stop flag is the answer.
MVYieldCallback YieldCallbackOf(PlayerState& state);

// One entry of title information item 13, "key.rest "Name" ...": the key before the first
// ".", the name between the next two double quotes. Absent without a "." or a non-empty name.
std::optional<GroupEntry> ParseGroupEntry(const std::string& text);
std::vector<GroupEntry> ReadGroupTable(HTITLE title);
std::vector<KeywordIndexEntry> ReadKeywordIndexTable(HTITLE title);

}  // namespace player
