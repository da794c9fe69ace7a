// Builds Qt menus, shortcuts and dialog widgets from the records of a resource script
// (resource_script.h). Controls keep their numeric ids (ControlId, FindControl), menu commands
// keep theirs (FindMenuCommand); dialog geometry follows the dialog font's base units once a
// widget is built.
#pragma once

#include <QObject>
#include <functional>

#include "resource_script.h"

class QAction;
class QComboBox;
class QFont;
class QKeySequence;
class QListWidget;
class QMenuBar;
class QRect;
class QString;
class QWidget;

namespace desktop {

// Dialog base units: the dialog font's average character width and its height, in pixels. A
// dialog unit is base.x / 4 pixels across and base.y / 8 pixels down.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};
QFont DialogFont(const ResourceDialog& dialog);
DialogBaseUnits BaseUnitsOf(const QFont& font);
QRect DialogUnitsToPixels(const QRect& units, DialogBaseUnits base);

// Gives the widget the dialog's caption, font and size (fixed, in pixels) and creates its
// controls as children at their places, in script order (which is also the tab order):
//   Button: push button (BS_DEFPUSHBUTTON: the default one), check box, radio button (WS_GROUP
//           starts a new exclusive group), group box;
//   Static: label (left, centred, right), frame or rectangle (SS_BLACKFRAME and kin), icon;
//   Edit: one-line box, or a multi-line box with ES_MULTILINE;
//   ListBox: list (LBS_SORT sorted, LBS_MULTIPLESEL / LBS_EXTENDEDSEL multiple selection);
//   ComboBox: editable (CBS_SIMPLE, CBS_DROPDOWN) or a drop-down list (CBS_DROPDOWNLIST);
//   anything else: an empty widget that keeps the id.
// WS_DISABLED disables a control; a control without WS_VISIBLE is hidden. A label whose text
// has a mnemonic gives the focus to the control after it.
void BuildDialogControls(QWidget* dialog, const ResourceDialog& resource);

// The id a control was built with (-1 when the object carries none), and the child with an id.
int ControlId(const QObject* control);
QWidget* FindControl(const QWidget* dialog, int id);
template <class T>
T* FindControlAs(const QWidget* dialog, int id);

// What a control tells its dialog, as the dialog's command handler sees it.
enum class ControlNotification {
  Clicked,           // a button was pressed
  Changed,           // an edit box's text changed
  SelectionChanged,  // a list's or drop-down list's selection changed
  DoubleClicked,     // a list line was double-clicked
};
using ControlHandler = std::function<void(int id, ControlNotification notification)>;
// Routes the notifications of every control of the dialog that has an id to the handler.
void ConnectControlNotifications(QWidget* dialog, const ControlHandler& handler);

// Adds a line the way a list box does: sorted lists (LBS_SORT, CBS_SORT) insert it at its place
// (letter case ignored), others append it. Returns its row.
int AddListString(QListWidget* list, const QString& text);
int AddComboString(QComboBox* box, const QString& text);

// Fills the menu bar from the menu; every command item becomes an action that keeps its id and
// calls onCommand with it when chosen. GRAYED and INACTIVE items start disabled, CHECKED ones
// checked.
using CommandHandler = std::function<void(int command)>;
void BuildMenuBar(QMenuBar* bar, const ResourceMenu& menu, const CommandHandler& onCommand);
// The command action with that id anywhere in the menu bar, or null.
QAction* FindMenuCommand(const QMenuBar* bar, int id);
// The id an action was built with, -1 for none.
int MenuCommandId(const QAction* action);

// The key sequence of an accelerator (empty for a key Qt has no name for).
QKeySequence KeySequenceOf(const ResourceAccelerator& accelerator);
// Installs the table's keys on the window (they work while the window is active) and returns
// how many were installed.
int InstallAccelerators(QWidget* window, const ResourceAcceleratorTable& table,
                        const CommandHandler& onCommand);

template <class T>
T* FindControlAs(const QWidget* dialog, int id) {
  return qobject_cast<T*>(FindControl(dialog, id));
}

}  // namespace desktop
