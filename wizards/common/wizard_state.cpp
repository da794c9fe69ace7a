#include "wizard_state.h"

#include <sstream>

namespace wizard {

void SetNewTitleDefaults(WizardState& state) {
  store::TitleSettings& settings = state.Settings;
  settings.SplashPageName.clear();
  settings.HasBrowse = true;
  settings.HasBack = true;
  settings.HasBookmark = true;
  settings.HasHistory = true;
  settings.HasSearch = true;
  settings.HasNavigation = true;
  settings.HasKeyword = true;
  settings.HasNotes = true;
  settings.HasSelect = true;
  settings.HasPrinting = true;
  settings.HasHelp = false;
  settings.HelpFileName.clear();
  settings.HasButtons = true;
  settings.HasMenus = true;
  settings.Icon = state.ResourcesDir + "Excard.ico";
  settings.ButtonLocation = 0;
}

std::string FormatWizardState(const WizardState& s) {
  std::ostringstream out;
  auto text = [&out](const char* key, const std::string& value) {
    out << key << '=' << value << '\n';
  };
  auto flag = [&out](const char* key, bool value) { out << key << '=' << (value ? 1 : 0) << '\n'; };
  auto number = [&out](const char* key, long long value) { out << key << '=' << value << '\n'; };
  text("ProgramName", s.ProgramName);
  text("InstallRoot", s.InstallRoot);
  text("ResourcesDir", s.ResourcesDir);
  text("WizardDir", s.WizardDir);
  text("ConfigurationFile", s.ConfigurationFile);
  text("ProjectFile", s.ProjectFile);
  text("TitleDir", s.TitleDir);
  text("ProjectStem", s.ProjectStem);
  text("TitleName", s.TitleName);
  text("PlayerDir", s.PlayerDir);
  text("PlayerProjectBase", s.PlayerProjectBase);
  text("PlayerExe", s.PlayerExe);
  flag("IsNewTitle", s.IsNewTitle);
  number("CentreX", s.Centre.x);
  number("CentreY", s.Centre.y);
  text("SplashPageName", s.Settings.SplashPageName);
  flag("HasBrowse", s.Settings.HasBrowse);
  flag("HasBack", s.Settings.HasBack);
  flag("HasBookmark", s.Settings.HasBookmark);
  flag("HasHistory", s.Settings.HasHistory);
  flag("HasSearch", s.Settings.HasSearch);
  flag("HasNavigation", s.Settings.HasNavigation);
  flag("HasKeyword", s.Settings.HasKeyword);
  flag("HasNotes", s.Settings.HasNotes);
  flag("HasSelect", s.Settings.HasSelect);
  flag("HasPrinting", s.Settings.HasPrinting);
  flag("HasHelp", s.Settings.HasHelp);
  text("HelpFileName", s.Settings.HelpFileName);
  flag("HasButtons", s.Settings.HasButtons);
  flag("HasMenus", s.Settings.HasMenus);
  text("Icon", s.Settings.Icon);
  number("ButtonLocation", s.Settings.ButtonLocation);
  return out.str();
}

}  // namespace wizard
