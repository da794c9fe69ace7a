#include "sample_project.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/base/ascii_case.h"
#include "platform/desktop/files.h"
#include "platform/jet/jet.h"
#include "wizards/common/wizard_state.h"

namespace wizard_tools {

namespace {

std::string ProgramStem(const std::string& exeName) {
  const std::size_t dot = exeName.rfind('.');
  return dot == std::string::npos ? exeName : exeName.substr(0, dot);
}

void WriteWizardInfo(jet::Database& database, const SampleOwner& owner,
                     const store::TitleSettings& settings) {
  database.DeleteAll("Wizard Info");
  jet::TableCursor info = database.OpenTable("Wizard Info");
  info.AddNew();
  info.Set("Wizard Name", owner.wizardName);
  info.Set("Wizard EXE Name", owner.wizardExeName);
  info.Set("BMP Name", ProgramStem(owner.wizardExeName) + ".bmp");
  info.Set("Date Modified", jet::NowAsDate());
  info.Set("Home Page Name", std::string("HOME.RTF"));
  info.Set("Splash Page Name", settings.SplashPageName);
  info.Set("Has TOC", jet::Bool(true));
  info.Set("Has Browse", jet::Bool(settings.HasBrowse));
  info.Set("Has Back", jet::Bool(settings.HasBack));
  info.Set("Has Bookmark", jet::Bool(settings.HasBookmark));
  info.Set("Has History", jet::Bool(settings.HasHistory));
  info.Set("Has Search", jet::Bool(settings.HasSearch));
  info.Set("Has Navigation", jet::Bool(settings.HasNavigation));
  info.Set("Has Keyword", jet::Bool(settings.HasKeyword));
  info.Set("Has Notes", jet::Bool(settings.HasNotes));
  info.Set("Has Select", jet::Bool(settings.HasSelect));
  info.Set("Has Printing", jet::Bool(settings.HasPrinting));
  info.Set("Has Buttons", jet::Bool(settings.HasButtons));
  info.Set("Has Menus", jet::Bool(settings.HasMenus));
  info.Set("Has Help", jet::Bool(settings.HasHelp));
  info.Set("Help File Name", settings.HelpFileName);
  info.Set("Button Location", static_cast<std::int64_t>(settings.ButtonLocation));
  info.Set("Icon", settings.Icon);
  info.Set("Import As Pages", jet::Bool(true));
  info.Update();
}

}  // namespace

SampleOwner OwnerOfProgram(const std::string& wizardExeName) {
  if (base::EqualsIgnoringCase(wizardExeName, "Corvex.exe")) return {"FreeForm", wizardExeName};
  return {"Document", wizardExeName};
}

std::string MakeSampleProject(const std::string& projectFile, const SampleOwner& owner,
                              const std::string& templateDatabase,
                              const std::string& resourcesDir) {
  try {
    desktop::CopyFileOver(templateDatabase, projectFile);
    jet::Database database = jet::Database::Open(projectFile);
    wizard::WizardState state;
    state.ResourcesDir = resourcesDir;
    wizard::SetNewTitleDefaults(state);
    WriteWizardInfo(database, owner, state.Settings);
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

}  // namespace wizard_tools
