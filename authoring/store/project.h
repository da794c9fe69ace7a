// The title project store: the project database of one title (ProjectStem + ".QTP"), opened with
// one table cursor per table and the title's name lists loaded into memory. Built on the database
// engine (platform/jet), the Bramblet binding (to import the home topic) and, for the progress
// window and message boxes, the desktop::Feedback it is handed when the project opens; it shows
// no widget of its own. One Project value
// per wizard process, owned by the wizard's main. The operations: pages_panes_templates.h,
// topics.h, groups_keywords.h, initialise_project.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/feedback.h"
#include "platform/jet/jet.h"

namespace store {

// The tables of a project file, in the order in which a project is opened.
enum class Table : std::uint8_t {
  BrowseGroups,
  SearchGroups,
  KeywordGroups,
  PageInstances,
  SearchGroupLookup,
  KeywordLookup,
  TableOfContents,
  TemplatePanes,
  Templates,
  Panes,
  Topics,
  OnEntryCommands,
  AutoLinkData,
  BaggageFiles,
  MediaElements,
  WordWheels,
  ProjectInfo,
  WizardInfo,
};
inline constexpr std::size_t kTableCount = 18;

// The table's name as the project file spells it ("Page Instances", "Wizard Info", ...).
const std::string& TableName(Table table);
// Every table in opening order.
const std::array<Table, kTableCount>& AllTables();

// Names with their 32-bit ids; entry i of both arrays belongs together, in table-walk order.
struct NameIdList {
  std::vector<std::string> names;
  std::vector<std::int32_t> ids;
  std::int32_t count = 0;
};

// The table of contents: entry texts, their pages' ids as text, and their indents.
struct ContentsList {
  std::vector<std::string> texts;
  std::vector<std::string> pageIds;
  std::vector<std::uint8_t> indents;
  std::int32_t count = 0;
};

// The open project: the database, a cursor on each table, the feedback it was opened with, and
// the lists loaded when it opened. Lookups that seek a cursor leave it on the record found; table
// walks rely on that.
struct OpenProjectState {
  jet::Database database;
  std::vector<jet::TableCursor> cursors;  // one per Table, in Table order
  desktop::Feedback* feedback;  // never null; every operation asks and shows progress with it

  NameIdList browseGroups;
  NameIdList searchGroups;
  NameIdList keywordGroups;
  NameIdList pages;
  ContentsList contents;
  NameIdList media;

  jet::TableCursor& Cursor(Table table) { return cursors[static_cast<std::size_t>(table)]; }
};

enum class OpenProjectResult { Opened, Failed };

// The one project a wizard keeps open; it stays open until the wizard ends.
class Project {
 public:
  bool IsOpen() const { return open_.has_value(); }
  // The open project; throws std::logic_error when no project is open.
  OpenProjectState& Open();

 private:
  friend OpenProjectResult OpenProject(Project& project, const std::string& stem,
                                       desktop::Feedback& feedback);
  std::optional<OpenProjectState> open_;
};

// Copies resourcesDir + "BLANK.$$$" over projectFile and resourcesDir + "BLANK.LDB" over
// projectStem + ".LDB" (resourcesDir ends with a separator). A project file in use
// (project_file_in_use.h) is left as it is, and that and a failed copy throw std::runtime_error
// to the caller.
void CreateProjectFile(const std::string& resourcesDir, const std::string& projectFile,
                       const std::string& projectStem);

// Opens stem + ".QTP" with a cursor on every table and loads the lists, showing its steps in the
// feedback's progress window, which it leaves open for the caller to close. On failure it closes
// the progress window, shows "Error Opening Project <stem>." and leaves the project not open. The
// open project keeps the feedback for the operations that follow.
OpenProjectResult OpenProject(Project& project, const std::string& stem,
                              desktop::Feedback& feedback);

// kind 0 = "Browse Groups", 1 = "Search Groups", 2 = "Keyword Groups"; any other kind gives an
// empty list. With `step`, the progress bar steps by 1 after each entry.
NameIdList LoadGroupList(OpenProjectState& project, int kind, bool step);
NameIdList LoadPageList(OpenProjectState& project);        // steps by 1 per page
ContentsList LoadContentsList(OpenProjectState& project);  // steps by 1 per entry
NameIdList LoadMediaList(OpenProjectState& project);       // no steps

}  // namespace store
