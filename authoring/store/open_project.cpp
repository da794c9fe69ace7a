// Opening a project: the database, one cursor per table, then the lists, with every step shown
// in the progress window.
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/desktop/messages.h"
#include "platform/desktop/progress.h"
#include "project.h"

namespace store {
namespace {

constexpr int kOpeningSteps = 20;

std::vector<jet::TableCursor> OpenEveryTable(jet::Database& database) {
  std::vector<jet::TableCursor> cursors;
  cursors.reserve(kTableCount);
  for (Table table : AllTables()) {
    desktop::StepProgress(1);
    cursors.push_back(database.OpenTable(TableName(table)));
  }
  return cursors;
}

int LoadingSteps(OpenProjectState& project) {
  std::int64_t steps = 0;
  for (Table table : {Table::BrowseGroups, Table::SearchGroups, Table::KeywordGroups,
                      Table::TableOfContents, Table::PageInstances}) {
    steps += jet::RecordCount(project.Cursor(table));
  }
  return static_cast<int>(std::min<std::int64_t>(steps, std::numeric_limits<int>::max()));
}

void LoadLists(OpenProjectState& project) {
  desktop::SetProgressText("Loading Browse Groups");
  project.browseGroups = LoadGroupList(project, 0, true);
  desktop::SetProgressText("Loading Search Groups");
  project.searchGroups = LoadGroupList(project, 1, true);
  desktop::SetProgressText("Loading Keyword Groups");
  project.keywordGroups = LoadGroupList(project, 2, true);
  desktop::SetProgressText("Loading Pages");
  project.pages = LoadPageList(project);
  desktop::SetProgressText("Loading Table of Contents");
  project.contents = LoadContentsList(project);
  desktop::SetProgressText("Loading Media Elements");
  project.media = LoadMediaList(project);
}

}  // namespace

OpenProjectState& Project::Open() {
  if (!open_) throw std::logic_error("no project is open");
  return *open_;
}

OpenProjectResult OpenProject(Project& project, const std::string& stem) {
  project.open_.reset();
  try {
    jet::Database database = jet::Database::Open(stem + ".QTP");
    desktop::ShowProgress(kOpeningSteps);
    desktop::SetProgressText("Initializing Project Database");
    std::vector<jet::TableCursor> cursors = OpenEveryTable(database);
    OpenProjectState state{std::move(database), std::move(cursors), {}, {}, {}, {}, {}, {}};
    desktop::ShowProgress(LoadingSteps(state));
    LoadLists(state);
    project.open_.emplace(std::move(state));
    return OpenProjectResult::Opened;
  } catch (const std::exception&) {
    // A project that did not load completely is not opened at all.
    desktop::CloseProgress();
    desktop::ShowMessageBox({"Error Opening Project " + stem + ".", desktop::DefaultCaption(),
                             desktop::Buttons::Ok, desktop::Icon::Warning});
    return OpenProjectResult::Failed;
  }
}

}  // namespace store
