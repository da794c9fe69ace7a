/*
 * Fills a state's feature settings with the new-title defaults and prints a state as text. The
 * paths and other plain fields are written one by one, while the settings are driven by
 * store::kTitleSettingColumns, so their order and keys follow that table.
 */
#include "wizard_state.h"

#include <sstream>

namespace wizard {

// Replaces Settings as a whole, so earlier edits to it are lost.
void SetNewTitleDefaults(WizardState& state) {
  state.Settings = store::NewTitleSettings(state.ResourcesDir);
}

namespace {

// A setting's key in the dump: its column name without the blanks ("Has Browse" -> HasBrowse).
std::string DumpKey(const char* column) {
  std::string key;
  for (const char* c = column; *c; ++c) {
    if (*c != ' ') key += *c;
  }
  return key;
}

}  // namespace

std::string FormatWizardState(const WizardState& s) {
  std::ostringstream out;
  auto text = [&out](const char* key, const std::string& value) {
    out << key << '=' << value << '\n';
  };
  auto flag = [&out](const char* key, bool value) { out << key << '=' << (value ? 1 : 0) << '\n'; };
  // Taking long long makes a byte setting print as a number; streamed directly, an unsigned char
  // would come out as a character.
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
  for (const store::TitleSettingColumn& column : store::kTitleSettingColumns) {
    const std::string key = DumpKey(column.column);
    // Each column holds one kind of setting, and its member pointer picks the matching field of
    // Settings; the kind decides whether it prints as text, as 1 or 0, or as a number.
    if (const auto* setting = std::get_if<store::TextSetting>(&column.setting)) {
      text(key.c_str(), s.Settings.*setting->member);
    } else if (const auto* flagSetting = std::get_if<store::FlagSetting>(&column.setting)) {
      flag(key.c_str(), s.Settings.*flagSetting->member);
    } else if (const auto* byte = std::get_if<store::ByteSetting>(&column.setting)) {
      number(key.c_str(), s.Settings.*byte->member);
    }
  }
  return out.str();
}

}  // namespace wizard
