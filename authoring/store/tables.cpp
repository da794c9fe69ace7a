// The project file's table names, spelled as the file has them.
#include "project.h"

namespace store {

const std::string& TableName(Table table) {
  // Indexed by the enum's numeric value, so the order here must be the order of the enumerators.
  // The array is built on the first call and lives until exit, so the returned reference stays
  // valid.
  static const std::array<std::string, kTableCount> names = {
      "Browse Groups",
      "Search Groups",
      "Keyword Groups",
      "Page Instances",
      "Search Group Lookup",
      "Keyword Lookup",
      "Table of Contents",
      "Template Panes",
      "Templates",
      "Panes",
      "Topics",
      "On Entry Commands",
      "AutoLink Data",
      "Baggage Files",
      "Media Elements",
      "Word Wheels",
      "Project Info",
      "Wizard Info",
  };
  // The index is not checked: the value must be below kTableCount.
  return names[static_cast<std::size_t>(table)];
}

const std::array<Table, kTableCount>& AllTables() {
  // Same order as the names above. A new table needs an entry in both.
  static constexpr std::array<Table, kTableCount> tables = {
      Table::BrowseGroups,
      Table::SearchGroups,
      Table::KeywordGroups,
      Table::PageInstances,
      Table::SearchGroupLookup,
      Table::KeywordLookup,
      Table::TableOfContents,
      Table::TemplatePanes,
      Table::Templates,
      Table::Panes,
      Table::Topics,
      Table::OnEntryCommands,
      Table::AutoLinkData,
      Table::BaggageFiles,
      Table::MediaElements,
      Table::WordWheels,
      Table::ProjectInfo,
      Table::WizardInfo,
  };
  return tables;
}

}  // namespace store
