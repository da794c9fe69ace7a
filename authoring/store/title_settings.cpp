/*
 * Carries TitleSettings between new-title defaults, memory and a database record. The three
 * functions walk the same column table and branch on the kind of setting a row holds, reaching the
 * field through the row's member pointer. A new kind of setting needs a branch in each of them,
 * since an unmatched kind is passed over silently. Writing only sets columns: starting the record
 * and calling Update is left to the caller.
 */
#include "title_settings.h"

namespace store {

TitleSettings NewTitleSettings(const std::string& resourcesDir) {
  TitleSettings settings;
  for (const TitleSettingColumn& column : kTitleSettingColumns) {
    if (const auto* text = std::get_if<TextSetting>(&column.setting)) {
      // The names are simply joined: "Resources/" and "Excard.ico" give "Resources/Excard.ico".
      settings.*text->member =
          text->newTitleResourceFile ? resourcesDir + text->newTitleResourceFile : std::string();
    } else if (const auto* flag = std::get_if<FlagSetting>(&column.setting)) {
      settings.*flag->member = flag->newTitle;
    } else if (const auto* byte = std::get_if<ByteSetting>(&column.setting)) {
      settings.*byte->member = byte->newTitle;
    }
  }
  return settings;
}

void WriteTitleSettings(jet::TableCursor& record, const TitleSettings& settings) {
  for (const TitleSettingColumn& column : kTitleSettingColumns) {
    if (const auto* text = std::get_if<TextSetting>(&column.setting)) {
      record.Set(column.column, settings.*text->member);
    } else if (const auto* flag = std::get_if<FlagSetting>(&column.setting)) {
      record.Set(column.column, jet::Bool(settings.*flag->member));
    } else if (const auto* byte = std::get_if<ByteSetting>(&column.setting)) {
      record.Set(column.column, std::int64_t{settings.*byte->member});
    }
  }
}

void ReadTitleSettings(const jet::TableCursor& record, TitleSettings& settings) {
  for (const TitleSettingColumn& column : kTitleSettingColumns) {
    const jet::Value value = record.Get(column.column);
    // Skipped columns leave the field alone, so a caller who wants defaults for them must fill
    // settings before the call.
    if (jet::IsNull(value)) continue;
    if (const auto* text = std::get_if<TextSetting>(&column.setting)) {
      settings.*text->member = jet::AsText(value);
    } else if (const auto* flag = std::get_if<FlagSetting>(&column.setting)) {
      settings.*flag->member = jet::AsBool(value);
    } else if (const auto* byte = std::get_if<ByteSetting>(&column.setting)) {
      const std::int64_t number = jet::AsInteger(value);
      // The range is tested before the cast, which would otherwise wrap: 256 would become 0 and -1
      // would become 255.
      if (number >= 0 && number <= 255) settings.*byte->member = static_cast<std::uint8_t>(number);
    }
  }
}

}  // namespace store
