/*
 * Makes a project file by copying an empty template database and replacing its Wizard Info records
 * with a single new one. The owner fixes the wizard names in that record, and the shared new-title
 * settings fill the feature columns.
 */
#include "sample_project.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "authoring/store/title_settings.h"
#include "platform/base/ascii_case.h"
#include "platform/desktop/files.h"
#include "platform/jet/jet.h"

namespace wizard_tools {

namespace {

std::string ProgramStem(const std::string& exeName) {
  const std::size_t dot = exeName.rfind('.');
  return dot == std::string::npos ? exeName : exeName.substr(0, dot);
}

void WriteWizardInfo(jet::Database& database, const SampleOwner& owner,
                     const store::TitleSettings& settings) {
  // Clears whatever the copied template holds, so that the record added next is the only one.
  database.DeleteAll("Wizard Info");
  jet::TableCursor info = database.OpenTable("Wizard Info");
  info.AddNew();
  info.Set("Wizard Name", owner.wizardName);
  info.Set("Wizard EXE Name", owner.wizardExeName);
  info.Set("BMP Name", ProgramStem(owner.wizardExeName) + ".bmp");
  info.Set("Date Modified", jet::NowAsDate());
  info.Set("Home Page Name", std::string("HOME.RTF"));
  info.Set("Has TOC", jet::Bool(true));
  store::WriteTitleSettings(info, settings);
  info.Set("Import As Pages", jet::Bool(true));
  info.Update();
}

}  // namespace

SampleOwner OwnerOfProgram(const std::string& wizardExeName) {
  // The name is stored as typed; only the comparison ignores letter case.
  if (base::EqualsIgnoringCase(wizardExeName, "Corvex.exe")) return {"FreeForm", wizardExeName};
  return {"Document", wizardExeName};
}

std::string MakeSampleProject(const std::string& projectFile, const SampleOwner& owner,
                              const std::string& templateDatabase,
                              const std::string& resourcesDir) {
  try {
    // The copy comes first because the database opened next is the copy, which leaves the template
    // itself unchanged.
    desktop::CopyFileOver(templateDatabase, projectFile);
    jet::Database database = jet::Database::Open(projectFile);
    WriteWizardInfo(database, owner, store::NewTitleSettings(resourcesDir));
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

}  // namespace wizard_tools
