// The form's VB.Menu entries as a QMenuBar of QMenus and QActions (internal to platform/forms).
#pragma once

#include <QKeySequence>
#include <QMenuBar>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "widget_support.h"

namespace forms::detail {

// Called for each entry with the objects that stand for it (its QAction, and its QMenu when it
// has sub-entries).
using MenuRegistration = std::function<void(const Node& entry, std::vector<QObject*> objects)>;

// Adds every VB.Menu directly in the form to the bar, with its sub-entries. Caption "-" makes a
// separator; Visible, Enabled, Checked (a checkable entry) and Shortcut are applied.
void BuildMenus(const Node& form, QMenuBar& bar, const MenuRegistration& registration,
                std::optional<Error>& errors);

// A menu shortcut as form text writes it: "^C" (Ctrl+C), "{F1}", "+{DEL}" (Shift), "%{BKSP}"
// (Alt), "^+{F2}". Nothing for anything else.
std::optional<QKeySequence> ParseMenuShortcut(std::string_view text);

}  // namespace forms::detail
