// Groups, keywords and entry commands of pages in the text forms the title build writes: the
// search group list ("3;12;"), the keyword string ("K:red;blue;|A:cars;") and a page's browse
// group. The wizards never add groups, keywords or commands; the title manager does.
#pragma once

#include <cstdint>
#include <string>

#include "project.h"

namespace store {

// (Group Name, Group ID) of the search groups the page belongs to, in stored order.
NameIdList SearchGroupsOfPage(OpenProjectState& project, std::int32_t pageId);
// Each search group id of the page in decimal followed by ";"; empty for none.
std::string SearchGroupIdList(OpenProjectState& project, std::int32_t pageId);
// True when any Keyword Lookup row names the group.
bool KeywordGroupInUse(OpenProjectState& project, std::int32_t groupId);
// The group's MVTag; empty for an id of 0 or below and for a group that does not exist.
std::string KeywordGroupTag(OpenProjectState& project, std::int32_t groupId);
// Per keyword group (in Group ID order) with keywords on the page: MVTag + ":" + each keyword
// followed by ";"; the groups' parts joined by "|". Empty when the page has no keywords.
std::string KeywordString(OpenProjectState& project, std::int32_t pageId);
// (Command, Page ID) of the page's entry commands, in the order the selection returns them.
NameIdList EntryCommands(OpenProjectState& project, std::int32_t pageId);
// The page's Browse Group ID (0 = none, also for a page that does not exist); the Page Instances
// cursor is left on the page.
std::int32_t PageBrowseGroup(OpenProjectState& project, std::int32_t pageId);

}  // namespace store
