// The name lists of the open project, each rebuilt by walking its table from the first record
// in the cursor's current order.
#include <functional>

#include "project.h"

namespace store {
namespace {

// Calls `append` for each record of the table in walk order, stepping the progress when asked.
void Walk(OpenProjectState& project, Table table, bool step, const std::function<void()>& append) {
  jet::TableCursor& cursor = project.Cursor(table);
  if (jet::RecordCount(cursor) <= 0) return;
  // The callback must leave the cursor on the record it was called for, because MoveNext continues
  // from there.
  for (cursor.MoveFirst(); !cursor.Eof();) {
    append();
    cursor.MoveNext();
    if (step) project.feedback->StepProgress(1);
  }
}

NameIdList LoadNameIdList(OpenProjectState& project, Table table, const std::string& nameColumn,
                          const std::string& idColumn, bool step) {
  NameIdList list;
  jet::TableCursor& cursor = project.Cursor(table);
  // Cursor returns a reference to the table's single cursor, so this is the one Walk moves, and
  // each call reads the record the walk stands on. Both arrays grow together, which keeps entry i
  // of one matched to entry i of the other.
  Walk(project, table, step, [&] {
    list.names.push_back(jet::AsText(cursor.Get(nameColumn)));
    list.ids.push_back(jet::AsLong(cursor.Get(idColumn)));
  });
  list.count = static_cast<std::int32_t>(list.names.size());
  return list;
}

std::uint8_t AsIndent(const jet::Value& value) {
  const std::int64_t indent = jet::AsInteger(value);
  // The range is checked before the cast, which would otherwise wrap silently: 256 would become 0
  // and 300 would become 44. The exception abandons the whole load.
  if (indent < 0 || indent > 255) {
    throw jet::Error("contents indent " + std::to_string(indent) + " is not a byte");
  }
  return static_cast<std::uint8_t>(indent);
}

}  // namespace

NameIdList LoadGroupList(OpenProjectState& project, int kind, bool step) {
  static constexpr Table kGroupTables[] = {Table::BrowseGroups, Table::SearchGroups,
                                           Table::KeywordGroups};
  // Guards the array index below; the order of kGroupTables is what gives kinds 0, 1 and 2 their
  // meaning.
  if (kind < 0 || kind > 2) return {};
  return LoadNameIdList(project, kGroupTables[kind], "Group Name", "Group ID", step);
}

NameIdList LoadPageList(OpenProjectState& project) {
  return LoadNameIdList(project, Table::PageInstances, "Title", "Page ID", true);
}

ContentsList LoadContentsList(OpenProjectState& project) {
  ContentsList list;
  jet::TableCursor& cursor = project.Cursor(Table::TableOfContents);
  Walk(project, Table::TableOfContents, true, [&] {
    list.texts.push_back(jet::AsText(cursor.Get("TOC Text")));
    list.pageIds.push_back(jet::AsText(cursor.Get("Page ID")));
    list.indents.push_back(AsIndent(cursor.Get("Indent")));
  });
  list.count = static_cast<std::int32_t>(list.texts.size());
  return list;
}

// Passes false for step because LoadingSteps leaves this table out of the progress total.
NameIdList LoadMediaList(OpenProjectState& project) {
  return LoadNameIdList(project, Table::MediaElements, "File Name", "ID", false);
}

}  // namespace store
