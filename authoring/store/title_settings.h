// The title's feature settings: what the wizards edit and the Wizard Info record keeps, one
// column each. The one table below ties every column to its TitleSettings member and its
// new-title default; wizard start-up, project initialisation, the sample project and the
// wizards' state dump all walk it, so a setting is added in one place.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "platform/jet/jet.h"

namespace store {

// The feature settings written to Wizard Info, named after its columns.
struct TitleSettings {
  std::string SplashPageName;
  bool HasBrowse = false;
  bool HasBack = false;
  bool HasBookmark = false;
  bool HasHistory = false;
  bool HasSearch = false;
  bool HasNavigation = false;
  bool HasKeyword = false;
  bool HasNotes = false;
  bool HasSelect = false;
  bool HasPrinting = false;
  bool HasHelp = false;
  std::string HelpFileName;
  bool HasButtons = false;
  bool HasMenus = false;
  std::string Icon;
  std::uint8_t ButtonLocation = 0;
};

// A text setting; a new title gets the file of that name in ResourcesDir, or empty text when
// no file is named.
struct TextSetting {
  std::string TitleSettings::*member;
  const char* newTitleResourceFile;
};
struct FlagSetting {
  bool TitleSettings::*member;
  bool newTitle;
};
struct ByteSetting {
  std::uint8_t TitleSettings::*member;
  std::uint8_t newTitle;
};

struct TitleSettingColumn {
  const char* column;  // as Wizard Info spells it
  std::variant<TextSetting, FlagSetting, ByteSetting> setting;
};

// Every setting, in the order the wizards list them.
inline constexpr std::array<TitleSettingColumn, 17> kTitleSettingColumns = {{
    {"Splash Page Name", TextSetting{&TitleSettings::SplashPageName, nullptr}},
    {"Has Browse", FlagSetting{&TitleSettings::HasBrowse, true}},
    {"Has Back", FlagSetting{&TitleSettings::HasBack, true}},
    {"Has Bookmark", FlagSetting{&TitleSettings::HasBookmark, true}},
    {"Has History", FlagSetting{&TitleSettings::HasHistory, true}},
    {"Has Search", FlagSetting{&TitleSettings::HasSearch, true}},
    {"Has Navigation", FlagSetting{&TitleSettings::HasNavigation, true}},
    {"Has Keyword", FlagSetting{&TitleSettings::HasKeyword, true}},
    {"Has Notes", FlagSetting{&TitleSettings::HasNotes, true}},
    {"Has Select", FlagSetting{&TitleSettings::HasSelect, true}},
    {"Has Printing", FlagSetting{&TitleSettings::HasPrinting, true}},
    {"Has Help", FlagSetting{&TitleSettings::HasHelp, false}},
    {"Help File Name", TextSetting{&TitleSettings::HelpFileName, nullptr}},
    {"Has Buttons", FlagSetting{&TitleSettings::HasButtons, true}},
    {"Has Menus", FlagSetting{&TitleSettings::HasMenus, true}},
    {"Icon", TextSetting{&TitleSettings::Icon, "Excard.ico"}},
    {"Button Location", ByteSetting{&TitleSettings::ButtonLocation, 0}},
}};

// The settings a new title starts with (resourcesDir ends with a separator).
TitleSettings NewTitleSettings(const std::string& resourcesDir);

// Sets every setting's column of the record being added or edited (flags as yes/no).
void WriteTitleSettings(jet::TableCursor& record, const TitleSettings& settings);

// Reads every setting's column of the current record into settings. A null column, and a
// Button Location outside 0..255, keeps the value settings already holds. Throws jet::Error for
// a column that cannot be read.
void ReadTitleSettings(const jet::TableCursor& record, TitleSettings& settings);

}  // namespace store
