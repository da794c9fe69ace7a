/*
 * Answers which value an absent property line stands for by scanning a fixed table for the first
 * row whose property name matches and whose class rule admits the class. Values are kept as form
 * text spells them, so an empty string is a pair of quotes and true is -1.
 */
#include "property_defaults.h"

#include <array>

#include "text_util.h"
#include "platform/base/ascii_case.h"

namespace forms {
namespace {

enum class Applies { All, AllButMenu, Focusable, Only };

struct DefaultRow {
  std::string_view property;
  std::string_view value;
  Applies applies;
  std::array<std::string_view, 3> classes;  // for Applies::Only
};

// The size is written out, so a new row needs the 12 raised with it.
constexpr std::array<DefaultRow, 12> kDefaults{{
    {"Visible", "-1", Applies::All, {}},
    {"Enabled", "-1", Applies::All, {}},
    {"Tag", "\"\"", Applies::All, {}},
    {"Left", "0", Applies::AllButMenu, {}},
    {"Top", "0", Applies::AllButMenu, {}},
    {"TabStop", "-1", Applies::Focusable, {}},
    {"Default", "0", Applies::Only, {"VB.CommandButton"}},
    {"Cancel", "0", Applies::Only, {"VB.CommandButton"}},
    {"Value", "0", Applies::Only, {"VB.CheckBox", "VB.OptionButton", "ComctlLib.ProgressBar"}},
    {"MultiLine", "0", Applies::Only, {"VB.TextBox", "RichTextLib.RichTextBox"}},
    {"Checked", "0", Applies::Only, {"VB.Menu"}},
    {"Interval", "0", Applies::Only, {"VB.Timer"}},
}};

bool IsOneOf(std::string_view className, std::initializer_list<std::string_view> classes) {
  for (std::string_view c : classes) {
    if (base::EqualsIgnoringCase(className, c)) return true;
  }
  return false;
}

bool RowApplies(const DefaultRow& row, std::string_view className) {
  switch (row.applies) {
    case Applies::All:
      return true;
    case Applies::AllButMenu:
      return !base::EqualsIgnoringCase(className, "VB.Menu");
    case Applies::Focusable:
      return !IsOneOf(className, {"VB.Menu", "VB.Timer", "VB.Label", "VB.Frame", "VB.Image"});
    case Applies::Only:
      for (std::string_view c : row.classes) {
        // Unused slots are empty views; skipping them keeps an empty class name from matching.
        if (!c.empty() && base::EqualsIgnoringCase(className, c)) return true;
      }
      return false;
  }
  return false;
}

}  // namespace

std::optional<std::string_view> DefaultPropertyValue(std::string_view className,
                                                     std::string_view property) {
  // A row with the right property but the wrong class is passed over: Value gives 0 for
  // vb.checkbox and nothing for VB.TextBox.
  for (const DefaultRow& row : kDefaults) {
    if (base::EqualsIgnoringCase(row.property, property) && RowApplies(row, className)) {
      return row.value;
    }
  }
  return std::nullopt;
}

}  // namespace forms
