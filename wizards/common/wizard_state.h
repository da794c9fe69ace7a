// The wizards' shared core: the one state record both wizard programs fill at start-up and edit
// on their pages, the start-up routine, the title paths derived from a project file, the reader
// of the wizard configuration file and Finish's project initialisation. Uses authoring/store,
// platform/desktop, platform/jet and the Bramblet binding; shows no window itself (the programs'
// shells in this folder do).
#pragma once

#include <string>

#include "authoring/store/title_settings.h"
#include "platform/desktop/twips.h"

namespace wizard {

// Directories are held without a trailing separator, except ResourcesDir, which has one so that
// ResourcesDir + a file name names a file in it.
struct WizardState {
  // Directories.
  std::string InstallRoot;
  std::string ResourcesDir;
  std::string WizardDir;

  // The title's paths; all empty until the project file is known.
  std::string ProjectFile;
  std::string TitleDir;
  std::string ProjectStem;
  std::string TitleName;
  std::string PlayerDir;
  std::string PlayerProjectBase;
  std::string PlayerExe;

  bool IsNewTitle = false;

  // Pages are centred on this point (twips) when they load.
  desktop::TwipsPoint Centre;

  // The running program: its executable's name without directory and extension, its
  // configuration file, and how wide it reads a pane's Project Wide ID.
  std::string ProgramName;
  std::string ConfigurationFile;
  int ProjectWideIdBits = 32;

  // Feature settings, named after their Wizard Info columns (store::kTitleSettingColumns).
  store::TitleSettings Settings;
};

// The feature settings a new title starts with (Icon needs ResourcesDir to be set).
void SetNewTitleDefaults(WizardState& state);

// The state as "Key=value" lines, one per field, booleans as 1 or 0 (for unattended runs).
std::string FormatWizardState(const WizardState& state);

}  // namespace wizard
