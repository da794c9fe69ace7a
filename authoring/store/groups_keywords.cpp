/*
 * Answers questions about a page's search groups, keywords, entry commands and browse group from
 * the project's tables, partly as strings in the form the title build emits. Most answers come
 * from selections of their own, but KeywordString and PageBrowseGroup move the project's shared
 * table cursors, which matters to a caller looping over the same table.
 */
#include "groups_keywords.h"

#include "lookups.h"

namespace store {
namespace {

jet::Condition PageIs(std::int32_t pageId) {
  return jet::Condition::Equals("Page ID", std::int64_t{pageId});
}

}  // namespace

NameIdList SearchGroupsOfPage(OpenProjectState& project, std::int32_t pageId) {
  NameIdList groups;
  // The lookup table links pages to groups; a link whose group has no SearchGroups row adds
  // nothing.
  const jet::Condition ofPage = jet::Condition::In("Group ID", TableName(Table::SearchGroupLookup),
                                                   "Group ID", PageIs(pageId));
  for (jet::Selection rows = project.database.Select(TableName(Table::SearchGroups), ofPage);
       !rows.Eof(); rows.MoveNext()) {
    groups.names.push_back(jet::AsText(rows.Get("Group Name")));
    groups.ids.push_back(IdOf(rows, "Group ID"));
  }
  groups.count = static_cast<std::int32_t>(groups.ids.size());
  return groups;
}

// Each id is followed by a semicolon, the last one too: "3;8;". No groups give an empty string,
// which EmitTopicFile tests for.
std::string SearchGroupIdList(OpenProjectState& project, std::int32_t pageId) {
  std::string list;
  for (const std::int32_t id : SearchGroupsOfPage(project, pageId).ids) {
    list += std::to_string(id) + ";";
  }
  return list;
}

bool KeywordGroupInUse(OpenProjectState& project, std::int32_t groupId) {
  return !SelectEqual(project, Table::KeywordLookup, "Group ID", std::int64_t{groupId}).Empty();
}

std::string KeywordGroupTag(OpenProjectState& project, std::int32_t groupId) {
  // Zero or less means no group and needs no query; an unknown group also gives an empty tag.
  if (groupId <= 0) return {};
  const jet::Selection group =
      SelectEqual(project, Table::KeywordGroups, "Group ID", std::int64_t{groupId});
  return group.Empty() ? std::string() : jet::AsText(group.Get("MVTag"));
}

// Joins the page's keywords by group, in primary key order. Tag "KW" with a and b, then tag "IX"
// with c, gives "KW:a;b;|IX:c;".
std::string KeywordString(OpenProjectState& project, std::int32_t pageId) {
  jet::TableCursor& groups = project.Cursor(Table::KeywordGroups);
  groups.SetIndex("PrimaryKey");
  if (jet::RecordCount(groups) <= 0) return {};
  std::string text;
  for (groups.MoveFirst(); !groups.Eof(); groups.MoveNext()) {
    const jet::Condition where =
        PageIs(pageId).And(jet::Condition::Equals("Group ID", groups.Get("Group ID")));
    jet::Selection keywords = project.database.Select(TableName(Table::KeywordLookup), where);
    if (keywords.Empty()) continue;
    // Testing the text, not the group's position, avoids a leading "|" when the first groups have
    // no keywords for this page.
    if (!text.empty()) text += "|";
    text += jet::AsText(groups.Get("MVTag")) + ":";
    for (; !keywords.Eof(); keywords.MoveNext()) text += jet::AsText(keywords.Get("Keyword")) + ";";
  }
  return text;
}

NameIdList EntryCommands(OpenProjectState& project, std::int32_t pageId) {
  NameIdList commands;
  for (jet::Selection rows =
           project.database.Select(TableName(Table::OnEntryCommands), PageIs(pageId));
       !rows.Eof(); rows.MoveNext()) {
    commands.names.push_back(jet::AsText(rows.Get("Command")));
    // These are the rows' Page IDs, so they all equal pageId and do not tell the commands apart.
    commands.ids.push_back(IdOf(rows, "Page ID"));
  }
  commands.count = static_cast<std::int32_t>(commands.ids.size());
  return commands;
}

// Leaves the PageInstances cursor on pageId when the page exists; 0 is returned for an unknown
// page.
std::int32_t PageBrowseGroup(OpenProjectState& project, std::int32_t pageId) {
  if (!SeekPrimaryKey(project, Table::PageInstances, pageId)) return 0;
  return IdOf(project.Cursor(Table::PageInstances), "Browse Group ID");
}

}  // namespace store
