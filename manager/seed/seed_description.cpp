/*
 * Writes a parsed description into a project, either one that is open or a new file made from a
 * template database. The description is parsed in full before the project is touched, and its
 * records are then written in one transaction. Its own numbers and names are turned into database
 * ids on the way: media, templates and topics go first and hand back their ids, pages use these,
 * and the table of contents uses the ids of the pages. Failures come back as text, and an empty
 * optional means success.
 */
#include "seed_description.h"

#include <exception>
#include <filesystem>
#include <map>
#include <random>
#include <system_error>

#include "authoring/store/lookups.h"
#include "authoring/store/project_file_in_use.h"
#include "authoring/store/topics.h"
#include "description_parser.h"
#include "platform/desktop/feedback.h"
#include "platform/desktop/files.h"

namespace seed {
namespace {

using store::OpenProjectState;
using store::Table;

// Leaves the nested writing steps at once; WriteWhole turns it into the returned text.
class SeedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

jet::Value Long(std::int64_t value) { return jet::Value(value); }

// Uses the project's cursor for the table, and fill runs between AddNew and Update, so it should
// just set fields and not move that cursor. The result serves as the new record's id where other
// records refer to it.
template <typename Fill>
std::int32_t AddRecord(OpenProjectState& project, Table table, Fill fill) {
  jet::TableCursor& cursor = project.Cursor(table);
  cursor.AddNew();
  fill(cursor);
  cursor.Update();
  return static_cast<std::int32_t>(cursor.LastModified());
}

// Serves three tables of groups; the tag is set for keyword groups alone.
void AddGroups(OpenProjectState& project, Table table, const std::vector<Group>& groups) {
  for (const Group& group : groups) {
    AddRecord(project, table, [&](jet::TableCursor& row) {
      row.Set("Group ID", Long(group.id));
      row.Set("Group Name", group.name);
      if (table == Table::KeywordGroups) row.Set("MVTag", group.tag);
    });
  }
}

// The ids keep the order of the description, so media element 1 is at index 0.
std::vector<std::int32_t> AddMedia(OpenProjectState& project, const std::vector<Media>& media) {
  std::vector<std::int32_t> ids;
  for (const Media& element : media) {
    ids.push_back(AddRecord(project, Table::MediaElements, [&](jet::TableCursor& row) {
      row.Set("File Name", element.fileName);
      row.Set("Path", element.path);
      row.Set("In Baggage", jet::Bool(element.inBaggage));
      row.Set("MCI", jet::Bool(element.mci));
    }));
  }
  return ids;
}

struct AddedTemplate {
  std::int32_t id = 0;
  std::vector<std::int32_t> paneInfoIds;  // in pane order
};

// The pane ids are read back from the database after the template is added. AddPanesOfPage pairs
// them with the definition's panes by position, so both must be in the same order.
std::vector<AddedTemplate> AddTemplates(OpenProjectState& project,
                                        const std::vector<store::TemplateDefinition>& templates) {
  std::vector<AddedTemplate> added;
  for (const store::TemplateDefinition& definition : templates) {
    AddedTemplate entry{store::AddTemplate(project, definition), {}};
    for (jet::Selection panes =
             store::SelectEqual(project, Table::TemplatePanes, "Template ID", Long(entry.id));
         !panes.Eof(); panes.MoveNext()) {
      entry.paneInfoIds.push_back(store::IdOf(panes, "Pane Info ID"));
    }
    added.push_back(std::move(entry));
  }
  return added;
}

std::map<std::string, std::int32_t> AddTopics(OpenProjectState& project,
                                              const std::vector<Topic>& topics) {
  std::map<std::string, std::int32_t> ids;
  for (const Topic& topic : topics) {
    const std::int32_t id = store::AddTopic(project, topic.name, topic.contextString,
                                            topic.searchable, topic.text, topic.nsrPosition);
    // These two results are codes for a clash and not ids, so they must be caught before the value
    // is stored. The exception also abandons what was written before this topic.
    if (id == store::kContextStringInUse || id == store::kTopicNameInUse) {
      throw SeedError("line " + std::to_string(topic.line) + ": the topic's " +
                      (id == store::kContextStringInUse ? "context string " + topic.contextString
                                                        : "name " + topic.name) +
                      " is in use");
    }
    ids[topic.name] = id;
  }
  return ids;
}

// Translates the description's references into database ids: media and templates by position,
// topics by name.
struct Ids {
  std::vector<std::int32_t> media;
  std::vector<AddedTemplate> templates;
  std::map<std::string, std::int32_t> topics;
};

// Writes one record for each pane of the template, including those the page has no line for. With
// three panes and a single show 2 line, three records are added and just the second gets a topic.
void AddPanesOfPage(OpenProjectState& project, const Page& page, std::int32_t pageId,
                    const store::TemplateDefinition& definition, const AddedTemplate& added,
                    const Ids& ids) {
  for (std::size_t i = 0; i < definition.Panes.size(); ++i) {
    const int pageIndex = static_cast<int>(i + 1);
    AddRecord(project, Table::Panes, [&](jet::TableCursor& row) {
      row.Set("Page ID", Long(pageId));
      row.Set("Pane Info ID", Long(added.paneInfoIds.at(i)));
      row.Set("Page Index", Long(pageIndex));
      row.Set("Pane Type", Long(definition.Panes[i].Type));
      row.Set("Name", definition.Panes[i].DefaultName);
      // Lines for the same pane share one record. They are applied in order, so a later line
      // overwrites the fields it sets and leaves the others.
      for (const PaneContent& content : page.panes) {
        if (content.pageIndex != pageIndex) continue;
        if (!content.dummy) {
          row.Set("Topic ID", Long(ids.topics.at(content.topicName)));
          continue;
        }
        // Zero means none and leaves the field unset; media element 1 is found at index 0.
        if (content.mediaNumber > 0) {
          row.Set("Media Element ID", Long(ids.media.at(content.mediaNumber - 1)));
        }
        row.Set("EWString", content.embeddedWindowText);
        row.Set("Non-Scrolling", jet::Bool(content.nonScrolling));
      }
    });
  }
}

// The page's own record comes first, because its panes, search groups, keywords and commands all
// store its id.
std::int32_t AddPage(OpenProjectState& project, const Page& page, const Description& description,
                     const Ids& ids) {
  // Template 2 is at index 1, both here and in the description's own list, since the two have the
  // same order.
  const AddedTemplate& added = ids.templates.at(page.templateNumber - 1);
  const std::int32_t pageId = AddRecord(project, Table::PageInstances, [&](jet::TableCursor& row) {
    row.Set("Context String", page.contextString);
    row.Set("Title", page.title);
    row.Set("Template ID", Long(added.id));
    row.Set("Is Home Page", jet::Bool(page.home));
    row.Set("Browse Group ID", Long(page.browseGroup));
    row.Set("Browse Group Position", jet::Value(page.browsePosition));
  });
  AddPanesOfPage(project, page, pageId, description.templates.at(page.templateNumber - 1), added,
                 ids);
  for (const std::int32_t group : page.searchGroups) {
    AddRecord(project, Table::SearchGroupLookup, [&](jet::TableCursor& row) {
      row.Set("Group ID", Long(group));
      row.Set("Page ID", Long(pageId));
    });
  }
  for (const Keyword& keyword : page.keywords) {
    AddRecord(project, Table::KeywordLookup, [&](jet::TableCursor& row) {
      row.Set("Group ID", Long(keyword.groupId));
      row.Set("Page ID", Long(pageId));
      row.Set("Keyword", keyword.keyword);
    });
  }
  for (const std::string& command : page.commands) {
    AddRecord(project, Table::OnEntryCommands, [&](jet::TableCursor& row) {
      row.Set("Page ID", Long(pageId));
      row.Set("Command", command);
    });
  }
  return pageId;
}

// Changes the first record if there is one, so its other fields are kept, and adds a record to an
// empty table.
void SetPopupColour(OpenProjectState& project, std::int64_t colour) {
  jet::TableCursor& info = project.Cursor(Table::ProjectInfo);
  info.MoveFirst();
  if (info.Eof()) {
    info.AddNew();
  } else {
    info.Edit();
  }
  info.Set("Popup BackColor", Long(colour));
  info.Update();
}

// Existing records are deleted first, so just this one remains.
void SetWizard(OpenProjectState& project, const std::string& name, bool hasTableOfContents) {
  project.database.DeleteAll(store::TableName(Table::WizardInfo));
  AddRecord(project, Table::WizardInfo, [&](jet::TableCursor& row) {
    row.Set("Wizard Name", name);
    row.Set("Has TOC", jet::Bool(hasTableOfContents));
  });
}

// The order matters from the media onwards: pages need the ids of media, templates and topics, and
// contents entries need those of the pages.
void Write(OpenProjectState& project, const Description& description) {
  AddGroups(project, Table::BrowseGroups, description.browseGroups);
  AddGroups(project, Table::SearchGroups, description.searchGroups);
  AddGroups(project, Table::KeywordGroups, description.keywordGroups);
  Ids ids;
  ids.media = AddMedia(project, description.media);
  ids.templates = AddTemplates(project, description.templates);
  ids.topics = AddTopics(project, description.topics);
  std::vector<std::int32_t> pageIds;
  for (const Page& page : description.pages) {
    pageIds.push_back(AddPage(project, page, description, ids));
  }
  for (const ContentsEntry& entry : description.contents) {
    AddRecord(project, Table::TableOfContents, [&](jet::TableCursor& row) {
      row.Set("TOC Text", entry.text);
      // Page numbers count from 1, so an entry for page 3 takes the id at index 2.
      row.Set("Page ID", Long(pageIds.at(entry.pageNumber - 1)));
      row.Set("Indent", Long(entry.indent));
    });
  }
  // A setting that the description leaves out stays as the project has it.
  if (description.popupColour) SetPopupColour(project, *description.popupColour);
  if (description.wizardName) {
    SetWizard(project, *description.wizardName, description.hasTableOfContents);
  }
}

// All of the description in one transaction: kept whole, or not at all.
std::optional<std::string> WriteWhole(OpenProjectState& project, const Description& description) {
  // An exception from Write skips Commit, and the transaction object is destroyed before the
  // handler runs.
  try {
    jet::Transaction transaction = project.database.BeginTransaction();
    Write(project, description);
    transaction.Commit();
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> SeedProject(OpenProjectState& project, std::string_view description,
                                       const std::string& textDirectory) {
  ParsedDescription parsed = ParseDescription(description, textDirectory);
  // Returns before a transaction is begun, so a faulty description leaves the open project alone.
  if (!parsed.ok()) return parsed.error;
  return WriteWhole(project, parsed.description);
}

// The stem is the target's path without its extension. The template database is copied and the
// copy is filled, so the template itself is not written to.
std::optional<std::string> SeedProjectFile(const std::string& templateDatabase,
                                           const std::string& stem, std::string_view description,
                                           const std::string& textDirectory,
                                           desktop::Feedback& feedback) {
  ParsedDescription parsed = ParseDescription(description, textDirectory);
  if (!parsed.ok()) return parsed.error;
  // Built beside the target and renamed over it only when whole, so a refused description or a
  // failed write leaves an existing project as it was. Each run builds under a name of its own:
  // concurrent runs do not meet, and the journal of a run that crashed is never replayed.
  const std::string buildingStem = stem + ".seeding-" + std::to_string(std::random_device()());
  const std::string building = buildingStem + ".QTP";
  // Errors are ignored here so that they cannot hide the failure being reported. A file that is
  // already gone is not an error.
  const auto removeBuilding = [&] {
    std::error_code ignored;
    std::filesystem::remove(building, ignored);
    std::filesystem::remove(building + "-journal", ignored);
  };
  try {
    desktop::CopyFileOver(templateDatabase, building);
    {
      store::Project project;
      if (store::OpenProject(project, buildingStem, feedback) != store::OpenProjectResult::Opened) {
        removeBuilding();
        // Names the stem the caller gave, not the temporary one.
        return "Error Opening Project " + stem + ".";
      }
      feedback.CloseProgress();
      if (auto failed = WriteWhole(project.Open(), parsed.description)) {
        // The project would otherwise stay open until the end of the block, after the attempt to
        // delete its file; assigning an empty one lets go of it first.
        project = store::Project();
        removeBuilding();
        return failed;
      }
    }  // closed before it is renamed into place
    // Reached just when the whole description was written, so an existing project is left in place
    // until then.
    store::ClearWayForProjectFile(stem + ".QTP");
    std::filesystem::rename(building, stem + ".QTP");
    // The template's lock file has the same name with the extension LDB. It is optional, and is
    // copied under the new project's stem if it is there.
    const std::string lockFile = desktop::StripExtension(templateDatabase) + ".LDB";
    std::error_code ignored;
    if (std::filesystem::is_regular_file(lockFile, ignored)) {
      desktop::CopyFileOver(lockFile, stem + ".LDB");
    }
  } catch (const std::exception& error) {
    // May also run after the rename, when the temporary name no longer exists; the removal then
    // does nothing.
    removeBuilding();
    return std::string(error.what());
  }
  return std::nullopt;
}

}  // namespace seed
