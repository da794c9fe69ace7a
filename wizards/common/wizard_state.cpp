#include "wizard_state.h"

#include <sstream>

namespace wizard {

void SetNewTitleDefaults(WizardState& state) {
  state.SplashPageName.clear();
  state.HasBrowse = true;
  state.HasBack = true;
  state.HasBookmark = true;
  state.HasHistory = true;
  state.HasSearch = true;
  state.HasNavigation = true;
  state.HasKeyword = true;
  state.HasNotes = true;
  state.HasSelect = true;
  state.HasPrinting = true;
  state.HasHelp = false;
  state.HelpFileName.clear();
  state.HasButtons = true;
  state.HasMenus = true;
  state.Icon = state.ResourcesDir + "Excard.ico";
  state.ButtonLocation = 0;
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
  text("SplashPageName", s.SplashPageName);
  flag("HasBrowse", s.HasBrowse);
  flag("HasBack", s.HasBack);
  flag("HasBookmark", s.HasBookmark);
  flag("HasHistory", s.HasHistory);
  flag("HasSearch", s.HasSearch);
  flag("HasNavigation", s.HasNavigation);
  flag("HasKeyword", s.HasKeyword);
  flag("HasNotes", s.HasNotes);
  flag("HasSelect", s.HasSelect);
  flag("HasPrinting", s.HasPrinting);
  flag("HasHelp", s.HasHelp);
  text("HelpFileName", s.HelpFileName);
  flag("HasButtons", s.HasButtons);
  flag("HasMenus", s.HasMenus);
  text("Icon", s.Icon);
  number("ButtonLocation", s.ButtonLocation);
  return out.str();
}

}  // namespace wizard
