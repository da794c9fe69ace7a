// The resource-script loader: reads a resource script in the usual syntax (menus, accelerator
// tables, string tables, dialogs and their controls, icon and cursor files; #include, #define
// and conditional blocks) into plain records, and builds Qt menus, shortcuts and dialog widgets
// from those records. The document player keeps its user interface in such a script.
//
// Reading uses only the standard library (and QFile for the file itself, so Qt resource paths
// work); building uses Qt Widgets. Controls keep their numeric ids (ControlId, FindControl),
// menu commands keep theirs (FindMenuCommand); dialog geometry stays in dialog units until a
// widget is built, then follows the dialog font's base units. See docs/resource-script.md.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// ---- the records a script is read into

struct ResourceMenuItem {
  enum class Kind { Command, Separator, Popup };
  Kind kind = Kind::Command;
  std::string text;  // UTF-8, "&" marks the mnemonic, "\t" starts the shortcut text
  int id = 0;        // command id (Command items)
  bool grayed = false;
  bool inactive = false;
  bool checked = false;
  std::vector<ResourceMenuItem> items;  // Popup items
};

struct ResourceMenu {
  std::string name;
  std::vector<ResourceMenuItem> items;  // the menu bar's entries
};

struct ResourceAccelerator {
  int key = 0;              // a virtual-key code (virtualKey) or a character code
  bool virtualKey = false;  // VIRTKEY given; else the key is a character ("^C" is Ctrl + 'C')
  bool control = false;
  bool shift = false;
  bool alt = false;
  int command = 0;
};

struct ResourceAcceleratorTable {
  std::string name;
  std::vector<ResourceAccelerator> entries;
};

// Every control statement is kept in the general form: a window class and a style, with the
// defaults of its statement applied (PUSHBUTTON becomes "Button" with BS_PUSHBUTTON | WS_TABSTOP,
// and so on; WS_CHILD | WS_VISIBLE always, unless taken away with NOT).
struct ResourceControl {
  std::string className;  // "Button", "Static", "Edit", "ListBox", "ComboBox", "ScrollBar", ...
  std::string text;
  int id = -1;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
};

struct ResourceDialog {
  std::string name;
  bool extended = false;                    // DIALOGEX
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::string caption;
  int fontSize = 0;  // points; 0 when the script names no FONT
  std::string fontFace;
  std::string className;
  std::string menu;
  std::vector<ResourceControl> controls;
};

// A resource kept in a file of its own: "myicon ICON "app.ico"", "HAND CURSOR "hand.png"".
struct ResourceFile {
  std::string name;
  std::string type;  // upper case: "ICON", "CURSOR", "BITMAP", ...
  std::string file;  // as written in the script
};

struct ResourceScript {
  std::vector<ResourceMenu> menus;
  std::vector<ResourceAcceleratorTable> acceleratorTables;
  std::map<int, std::string> strings;  // the string tables, by id
  std::vector<ResourceDialog> dialogs;
  std::vector<ResourceFile> files;

  // Resource names are compared without regard to letter case; null when absent.
  const ResourceMenu* Menu(std::string_view name) const;
  const ResourceAcceleratorTable* Accelerators(std::string_view name) const;
  const ResourceDialog* Dialog(std::string_view name) const;
  const ResourceFile* File(std::string_view type, std::string_view name) const;
  std::optional<std::string> String(int id) const;
};

// ---- reading

struct ResourceScriptError {
  std::string file;  // the script or include the fault is in
  int line = 0;
  std::string message;
  std::string Describe() const;  // "file(line): message"
};

struct ResourceScriptResult {
  std::optional<ResourceScript> script;  // absent when the script has a fault
  ResourceScriptError error;
};

// Gives the text of a file named by #include "name" (as written), or nothing when it cannot be
// read. #include <name> names a system header and is skipped: the window, dialog, control and
// key constants those headers define are built in.
using ResourceIncludeReader = std::function<std::optional<std::string>(const std::string& name)>;

// Reads the script text. fileName only labels errors. The text is UTF-8. Limits: 4 MiB of text
// in all, includes nested 8 deep, menus nested 8 deep; a script beyond them is refused.
ResourceScriptResult ParseResourceScript(std::string_view text, const std::string& fileName,
                                         const ResourceIncludeReader& readInclude);

// Reads the script at path (a file or a Qt resource path such as ":/player/player.rc"), with
// includes looked up in its directory.
ResourceScriptResult LoadResourceScript(const std::string& path);

// ---- building widgets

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
