/*
 * Turns the form's menu nodes into a tree of Qt menus and actions by recursion: an entry is
 * checked, created under its parent, given its sub-entries, then its state, and last handed to the
 * registration callback. Sub-entries are therefore registered before the menu that holds them.
 * Faults go into the shared errors slot instead of a return value, so siblings are still visited
 * after one. ParseMenuShortcut turns the shortcut text of an entry into a key sequence.
 */
#include "menu_builder.h"

#include <QAction>
#include <QMenu>
#include <array>

#include "text_util.h"
#include "platform/base/ascii_case.h"

namespace forms::detail {
namespace {

bool IsMenu(const Node& node) {
  return node.Kind() == NodeKind::Control && base::EqualsIgnoringCase(node.ClassName(), "VB.Menu");
}

bool HasSubEntries(const Node& entry) {
  for (const Node* child : entry.Controls()) {
    if (IsMenu(*child)) return true;
  }
  return false;
}

void ApplyEntryState(QAction& action, const PropertyReader& entry) {
  action.setObjectName(QString::fromStdString(ObjectName(entry.node())));
  if (!entry.Boolean("Visible").value_or(true)) action.setVisible(false);
  if (!entry.Boolean("Enabled").value_or(true)) action.setEnabled(false);
  // A Checked of 0 still makes the entry checkable, just not ticked; without a value it stays a
  // plain action.
  if (auto checked = entry.Boolean("Checked")) {
    action.setCheckable(true);
    action.setChecked(*checked);
  }
  std::optional<std::string> shortcut = entry.Literal("Shortcut");
  if (!shortcut) return;
  std::optional<QKeySequence> keys = ParseMenuShortcut(*shortcut);
  if (!keys) {
    entry.Fail("unknown shortcut " + *shortcut + " of the menu entry " + entry.node().Name());
    return;
  }
  action.setShortcut(*keys);
}

void AddEntry(const Node& entry, QWidget& parent, const MenuRegistration& registration,
              std::optional<Error>& errors) {
  PropertyReader reader(entry, errors);
  // This check runs before anything is created, so a menu with another kind of control inside adds
  // no action and is not registered.
  for (const Node* child : entry.Controls()) {
    if (!IsMenu(*child)) {
      PropertyReader(*child, errors).Fail("only menu entries may sit in the menu " + entry.Name());
      return;
    }
  }
  QString caption = QString::fromStdString(reader.String("Caption").value_or(""));
  QAction* action = nullptr;
  std::vector<QObject*> objects;
  if (HasSubEntries(entry)) {
    auto* menu = new QMenu(caption, &parent);
    menu->setObjectName(QString::fromStdString(ObjectName(entry)));
    // The menu's own action stands for it in the parent, so the Visible and Enabled applied below
    // act on the whole submenu.
    action = menu->menuAction();
    parent.addAction(action);
    objects = {action, menu};
    for (const Node* child : entry.Controls()) AddEntry(*child, *menu, registration, errors);
  } else {
    action = new QAction(caption, &parent);
    // Only an entry without sub-entries can become a separator.
    action->setSeparator(caption == "-");
    parent.addAction(action);
    objects = {action};
  }
  ApplyEntryState(*action, reader);
  registration(entry, std::move(objects));
}

struct NamedKey {
  std::string_view name;
  Qt::Key key;
};

constexpr std::array<NamedKey, 7> kNamedKeys{{
    {"DEL", Qt::Key_Delete},
    {"DELETE", Qt::Key_Delete},
    {"INS", Qt::Key_Insert},
    {"INSERT", Qt::Key_Insert},
    {"BKSP", Qt::Key_Backspace},
    {"BACKSPACE", Qt::Key_Backspace},
    {"BS", Qt::Key_Backspace},
}};

std::optional<Qt::Key> KeyNamed(std::string_view name) {
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int number = 0;
    for (char c : name.substr(1)) {
      // Testing number before the next digit is added keeps it from overflowing: F24 passes (2,
      // then 24), while F30 stops at its second digit because 3 is over 2.
      if (c < '0' || c > '9' || number > 2) return std::nullopt;
      number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 24) return std::nullopt;
    return static_cast<Qt::Key>(Qt::Key_F1 + number - 1);
  }
  for (const NamedKey& named : kNamedKeys) {
    if (base::EqualsIgnoringCase(named.name, name)) return named.key;
  }
  return std::nullopt;
}

}  // namespace

std::optional<QKeySequence> ParseMenuShortcut(std::string_view text) {
  Qt::KeyboardModifiers modifiers;
  // For "^+{F2}" the loop collects Ctrl and Shift and leaves "{F2}". Text made of modifiers alone
  // ends up empty and gives no key.
  for (; !text.empty(); text.remove_prefix(1)) {
    if (text.front() == '^') {
      modifiers |= Qt::ControlModifier;
    } else if (text.front() == '+') {
      modifiers |= Qt::ShiftModifier;
    } else if (text.front() == '%') {
      modifiers |= Qt::AltModifier;
    } else {
      break;
    }
  }
  std::optional<Qt::Key> key;
  if (text.size() >= 3 && text.front() == '{' && text.back() == '}') {
    key = KeyNamed(text.substr(1, text.size() - 2));
  } else if (text.size() == 1 && IsIdentifierChar(text[0]) && text[0] != '_') {
    // Qt's key codes for letters and digits equal their upper-case ASCII codes, so c and C both
    // give Key_C and 5 passes unchanged.
    key = static_cast<Qt::Key>(base::AsciiLower(text[0]) >= 'a' && base::AsciiLower(text[0]) <= 'z'
                                   ? base::AsciiLower(text[0]) - 'a' + 'A'
                                   : text[0]);
  }
  if (!key) return std::nullopt;
  return QKeySequence(QKeyCombination(modifiers, *key));
}

void BuildMenus(const Node& form, QMenuBar& bar, const MenuRegistration& registration,
                std::optional<Error>& errors) {
  for (const Node* child : form.Controls()) {
    if (IsMenu(*child)) AddEntry(*child, bar, registration, errors);
  }
}

}  // namespace forms::detail
