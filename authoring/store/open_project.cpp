// Opening a project: the database, one cursor per table, then the lists, with every step shown
// in the progress window.
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "project.h"

namespace store {
namespace {

// Length of the progress bar while the tables are opened. OpenEveryTable steps it once per table,
// 18 times, and OpenProject then starts a new bar for the lists.
constexpr int kOpeningSteps = 20;

std::vector<jet::TableCursor> OpenEveryTable(jet::Database& database,
                                             desktop::Feedback& feedback) {
  std::vector<jet::TableCursor> cursors;
  cursors.reserve(kTableCount);
  for (Table table : AllTables()) {
    feedback.StepProgress(1);
    // OpenProjectState::Cursor uses the enum value as index into this vector, so AllTables must
    // give the tables in enum order.
    cursors.push_back(database.OpenTable(TableName(table)));
  }
  return cursors;
}

// Adds up the records of the five tables whose loaders step the bar; media elements are loaded
// without steps. With 2, 1 and 0 groups, 5 contents entries and 10 pages the total is 18. The sum
// is 64-bit and capped at the largest int.
int LoadingSteps(OpenProjectState& project) {
  std::int64_t steps = 0;
  for (Table table : {Table::BrowseGroups, Table::SearchGroups, Table::KeywordGroups,
                      Table::TableOfContents, Table::PageInstances}) {
    steps += jet::RecordCount(project.Cursor(table));
  }
  return static_cast<int>(std::min<std::int64_t>(steps, std::numeric_limits<int>::max()));
}

void LoadLists(OpenProjectState& project) {
  project.feedback->SetProgressText("Loading Browse Groups");
  project.browseGroups = LoadGroupList(project, 0, true);
  project.feedback->SetProgressText("Loading Search Groups");
  project.searchGroups = LoadGroupList(project, 1, true);
  project.feedback->SetProgressText("Loading Keyword Groups");
  project.keywordGroups = LoadGroupList(project, 2, true);
  project.feedback->SetProgressText("Loading Pages");
  project.pages = LoadPageList(project);
  project.feedback->SetProgressText("Loading Table of Contents");
  project.contents = LoadContentsList(project);
  project.feedback->SetProgressText("Loading Media Elements");
  project.media = LoadMediaList(project);
}

}  // namespace

OpenProjectState& Project::Open() {
  if (!open_) throw std::logic_error("no project is open");
  return *open_;
}

OpenProjectResult OpenProject(Project& project, const std::string& stem,
                              desktop::Feedback& feedback) {
  // Closes any project already open before trying the new one, so a failure leaves none open.
  project.open_.reset();
  try {
    jet::Database database = jet::Database::Open(stem + ".QTP");
    feedback.ShowProgress(kOpeningSteps);
    feedback.SetProgressText("Initializing Project Database");
    std::vector<jet::TableCursor> cursors = OpenEveryTable(database, feedback);
    // The state keeps a pointer to the feedback, which must therefore outlive the open project.
    OpenProjectState state{
        std::move(database), std::move(cursors), &feedback, {}, {}, {}, {}, {}, {}};
    feedback.ShowProgress(LoadingSteps(state));
    LoadLists(state);
    // Comes last, so an exception in any step above leaves open_ empty and no half-loaded project
    // can be reached.
    project.open_.emplace(std::move(state));
    return OpenProjectResult::Opened;
  } catch (const std::exception& error) {
    // A project that did not load completely is not opened at all; the reason goes on its own
    // line below the fixed text.
    feedback.CloseProgress();
    feedback.Ask({"Error Opening Project " + stem + ".\n" + error.what(), desktop::DefaultCaption(),
                  desktop::Buttons::Ok, desktop::Icon::Warning});
    return OpenProjectResult::Failed;
  }
}

}  // namespace store
