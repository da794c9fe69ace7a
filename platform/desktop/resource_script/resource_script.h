// The resource-script reader: reads a resource script in the usual syntax (menus, accelerator
// tables, string tables, dialogs and their controls, icon and cursor files; #include, #define
// and conditional blocks) into plain records; resource_widgets.h builds widgets from them. The
// document player keeps its user interface in such a script.
//
// Reading uses only the standard library (and QFile for the file itself, so Qt resource paths
// work). Dialog geometry stays in dialog units. See docs/resource-script.md.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace desktop
