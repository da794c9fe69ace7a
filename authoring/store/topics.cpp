/*
 * Adds topics and answers where they are shown. AddTopic runs both uniqueness checks before its
 * first write, so a refusal leaves no half-made record. The placement questions all start from the
 * same selection of Panes rows, and those that need one pane take its first row, so they agree on
 * which pane counts. Several functions move the project's shared Topics or Page Instances cursor,
 * so callers must not count on its position across a call.
 */
#include "topics.h"

#include "lookups.h"
#include "pages_panes_templates.h"

namespace store {
namespace {

// No sort order is requested here, so "first pane" means the first row this selection returns.
jet::Selection PanesShowing(OpenProjectState& project, std::int32_t topicId) {
  return SelectEqual(project, Table::Panes, "Topic ID", std::int64_t{topicId});
}

bool NoRowHasContextString(OpenProjectState& project, Table table, const std::string& text) {
  return project.database
      .Select(TableName(table), jet::Condition::EqualsNoCase("Context String", text))
      .Empty();
}

}  // namespace

std::int32_t AddTopic(OpenProjectState& project, const std::string& topicName,
                      const std::string& contextString, bool searchable, const std::string& text,
                      std::int32_t nsrPosition) {
  // When both the context string and the name are taken, this order decides which refusal the
  // caller sees.
  if (!ContextStringIsFree(project, contextString)) return kContextStringInUse;
  if (!TopicNameIsFree(project, topicName)) return kTopicNameInUse;
  jet::TableCursor& topics = project.Cursor(Table::Topics);
  topics.AddNew();
  topics.Set("Topic Name", topicName);
  topics.Set("Context String", contextString);
  topics.Set("Type", std::int64_t{1});
  topics.Set("Searchable", jet::Bool(searchable));
  topics.Set("Text", text);
  topics.Set("NSR Position", std::int64_t{nsrPosition});
  topics.Update();
  // IdOf reads the current record, so the cursor has to be moved to the row just written before
  // the ID is taken.
  topics.SetBookmark(topics.LastModified());
  return IdOf(topics, "Topic ID");
}

bool ContextStringIsFree(OpenProjectState& project, const std::string& contextString) {
  return NoRowHasContextString(project, Table::Topics, contextString) &&
         NoRowHasContextString(project, Table::PageInstances, contextString);
}

bool TopicNameIsFree(OpenProjectState& project, const std::string& topicName) {
  jet::TableCursor& topics = project.Cursor(Table::Topics);
  topics.SetIndex("Topic Name");
  const bool found = topics.Seek(jet::Value(topicName));
  // The cursor is shared, and seeks by Topic ID expect the primary key, so the index is put back
  // on both outcomes before returning.
  topics.SetIndex("PrimaryKey");
  return !found;
}

bool TopicIsSearchable(OpenProjectState& project, std::int32_t topicId) {
  // A successful seek also leaves the shared cursor on the topic, which is the record the
  // Searchable read below uses.
  if (!SeekPrimaryKey(project, Table::Topics, topicId)) {
    project.feedback->Ask({"Topic Association Error", "Error"});
    return false;
  }
  return jet::AsBool(project.Cursor(Table::Topics).Get("Searchable"));
}

NameIdList PagesShowingTopic(OpenProjectState& project, std::int32_t topicId) {
  NameIdList pages;
  jet::TableCursor& pageCursor = project.Cursor(Table::PageInstances);
  for (jet::Selection panes = PanesShowing(project, topicId); !panes.Eof(); panes.MoveNext()) {
    const std::int32_t pageId = IdOf(panes, "Page ID");
    const bool found = SeekPrimaryKey(project, Table::PageInstances, pageId);
    // A pane whose page is missing still gets an entry, with an empty name, so names and ids stay
    // in step. Entries are per pane: a topic in two panes of one page lists that page twice.
    pages.names.push_back(found ? jet::AsText(pageCursor.Get("Title")) : std::string());
    pages.ids.push_back(pageId);
  }
  pages.count = static_cast<std::int32_t>(pages.ids.size());
  return pages;
}

bool TopicIsUnplaced(OpenProjectState& project, std::int32_t topicId) {
  // The same answer as an empty PagesShowingTopic, without moving the Page Instances cursor.
  return PanesShowing(project, topicId).Empty();
}

std::int32_t PageOfTopic(OpenProjectState& project, std::int32_t topicId) {
  const jet::Selection panes = PanesShowing(project, topicId);
  return panes.Empty() ? 0 : IdOf(panes, "Page ID");
}

bool TopicInMasterPane(OpenProjectState& project, std::int32_t topicId) {
  const jet::Selection panes = PanesShowing(project, topicId);
  // Only the first pane is asked. A topic shown first in a side pane and then in a master pane
  // gives false. The empty test must come first, as there is no row to read an ID from otherwise.
  return !panes.Empty() && PaneIsMaster(project, IdOf(panes, "Pane ID"));
}

}  // namespace store
