// Reads the preprocessed tokens of a resource script into its records: STRINGTABLE, MENU,
// ACCELERATORS, DIALOG / DIALOGEX with their controls, and file resources (ICON, CURSOR, ...).
// Keywords are compared without regard to letter case; BEGIN/END and { } are the same.
//
// Style expressions follow the resource compiler: a control statement starts from its
// statement's default style, "a | b" adds bits and "NOT a" takes them away.
#include <QFile>
#include <QFileInfo>

#include "resource_script_tokens.h"

namespace desktop {

namespace {

using rc::Token;
using rc::Upper;

constexpr int kMaxMenuDepth = 8;
// Each bracket and each sign recurses once more, so Expression and Unary check this before a long
// run could use up the call stack: 64 open brackets pass, the 65th is refused.
constexpr int kMaxExpressionDepth = 64;
// Room for the style, the extended style and two more values that are read and dropped.
constexpr int kMaxTrailingArguments = 4;

constexpr std::uint32_t kChildVisible = 0x40000000u | 0x10000000u;  // WS_CHILD | WS_VISIBLE
constexpr std::uint32_t kTabStop = 0x00010000u;
constexpr std::uint32_t kGroup = 0x00020000u;
constexpr std::uint32_t kBorder = 0x00800000u;
constexpr std::uint32_t kVScroll = 0x00200000u;
constexpr std::uint32_t kCaption = 0x00C00000u;
// Stands in for a missing STYLE line; a STYLE line replaces it as a whole and does not add to it.
constexpr std::uint32_t kDefaultDialogStyle = 0x80000000u | 0x00800000u | 0x00080000u;
constexpr std::uint32_t kSetFont = 0x40u;

bool SameText(std::string_view a, std::string_view b) { return Upper(a) == Upper(b); }

// A number or style expression's value, with the bits that NOT took away kept apart.
struct Value {
  std::int64_t bits = 0;
  std::uint32_t cleared = 0;

  // Clearing comes last, so a NOT wins wherever it stands in the expression. With initial
  // 0x50010000, bits 0x1 and cleared 0x00010000 the result is 0x50000001.
  std::uint32_t Style(std::uint32_t initial) const {
    return (initial | static_cast<std::uint32_t>(bits)) & ~cleared;
  }
  // Reads the low 32 bits as signed, so an id written as 0xFFFFFFFF comes out as -1.
  int Int() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) & ~cleared); }
};

// What a control statement puts in its record before the arguments are read.
struct ControlStatement {
  std::string_view keyword;
  std::string_view className;
  std::uint32_t style;  // besides WS_CHILD | WS_VISIBLE
  bool hasText;
};

// A statement with the usual arguments needs only a row here, as Control takes class, default
// style and the presence of a text from it. Keywords must be in upper case, because
// FindControlStatement compares exactly and is given an upper-case word.
constexpr ControlStatement kControlStatements[] = {
    {"LTEXT", "Static", 0x0 | kGroup, true},
    {"CTEXT", "Static", 0x1 | kGroup, true},
    {"RTEXT", "Static", 0x2 | kGroup, true},
    {"PUSHBUTTON", "Button", 0x0 | kTabStop, true},
    {"DEFPUSHBUTTON", "Button", 0x1 | kTabStop, true},
    {"CHECKBOX", "Button", 0x2 | kTabStop, true},
    {"AUTOCHECKBOX", "Button", 0x3 | kTabStop, true},
    {"RADIOBUTTON", "Button", 0x4, true},
    {"STATE3", "Button", 0x5 | kTabStop, true},
    {"AUTO3STATE", "Button", 0x6 | kTabStop, true},
    {"GROUPBOX", "Button", 0x7, true},
    {"AUTORADIOBUTTON", "Button", 0x9, true},
    {"PUSHBOX", "Button", 0xA | kTabStop, true},
    {"EDITTEXT", "Edit", 0x0 | kBorder | kTabStop, false},
    {"LISTBOX", "ListBox", 0x1 | kBorder | kVScroll, false},
    {"COMBOBOX", "ComboBox", 0x1 | kTabStop, false},
    {"SCROLLBAR", "ScrollBar", 0x0, false},
};

const ControlStatement* FindControlStatement(std::string_view keyword) {
  for (const ControlStatement& statement : kControlStatements) {
    if (statement.keyword == keyword) return &statement;
  }
  return nullptr;
}

// The class names that CONTROL statements may write as bare words.
std::string ClassNameOf(std::string_view word) {
  // Known names come back in this spelling whatever case the script used; other names are kept as
  // written.
  static constexpr std::string_view kClasses[] = {"Button",  "Static",   "Edit",
                                                  "ListBox", "ComboBox", "ScrollBar"};
  for (std::string_view known : kClasses) {
    if (SameText(known, word)) return std::string(known);
  }
  return std::string(word);
}

// Expects a word already in upper case. The callers drop the words it accepts, so these options
// leave no trace in the records.
bool IsMemoryOption(std::string_view upper) {
  static constexpr std::string_view kOptions[] = {"PRELOAD",  "LOADONCALL",  "FIXED",
                                                  "MOVEABLE", "DISCARDABLE", "PURE",
                                                  "IMPURE",   "SHARED",      "NONSHARED"};
  for (std::string_view option : kOptions) {
    if (option == upper) return true;
  }
  return false;
}

// A recursive-descent reader over the token list. Statement picks the reader for one resource;
// menus, accelerator tables and dialogs are built in local records and added to script_ only when
// complete. After Fail has stored an error, each caller passes the false straight up, so the first
// fault is the one reported. Run moves the script out, so a Parser serves for one run.
class Parser {
 public:
  explicit Parser(rc::Preprocessed input) : input_(std::move(input)) {}

  ResourceScriptResult Run() {
    ResourceScriptResult result;
    if (input_.error) {
      result.error = *input_.error;
      return result;
    }
    // Each successful Statement takes at least one token, so the loop moves on towards the End
    // token.
    while (Peek().kind != Token::Kind::End) {
      if (!Statement()) {
        result.error = error_;
        return result;
      }
    }
    result.script = std::move(script_);
    return result;
  }

 private:
  // Looking past the list gives the last token again. The list must not be empty, as size() - 1
  // would wrap around, and must close with an End token, which Run waits for. References stay
  // valid after Take, because parsing leaves the tokens unchanged.
  const Token& Peek(std::size_t ahead = 0) const {
    const std::size_t at = std::min(index_ + ahead, input_.tokens.size() - 1);
    return input_.tokens[at];
  }
  // Stays on the last token instead of stepping off the list, so a reader that runs out of input
  // keeps meeting End and fails there.
  const Token& Take() {
    const Token& token = Peek();
    if (index_ + 1 < input_.tokens.size()) ++index_;
    return token;
  }
  bool IsWord(const Token& token, std::string_view upperKeyword) const {
    return token.kind == Token::Kind::Word && Upper(token.text) == upperKeyword;
  }
  bool IsPunct(const Token& token, std::string_view punct) const {
    return token.kind == Token::Kind::Punct && token.text == punct;
  }
  bool IsBegin(const Token& token) const { return IsWord(token, "BEGIN") || IsPunct(token, "{"); }
  bool IsEnd(const Token& token) const { return IsWord(token, "END") || IsPunct(token, "}"); }

  std::string Describe(const Token& token) const {
    switch (token.kind) {
      case Token::Kind::End:
        return "the end of the script";
      case Token::Kind::String:
        return "\"" + token.text + "\"";
      default:
        return "'" + token.text + "'";
    }
  }

  // Returns false so that a reader can report and leave in one statement. The token carries an
  // index into the file list, which lets a fault inside an include name that include.
  bool Fail(const Token& at, std::string message) {
    error_.file = input_.files.empty() ? std::string() : input_.files[at.file];
    error_.line = at.line;
    error_.message = std::move(message);
    return false;
  }
  // Blames the current token, so it has to be called before that token is taken.
  bool Expected(std::string_view what) {
    return Fail(Peek(), "expected " + std::string(what) + ", found " + Describe(Peek()));
  }

  bool Comma() {
    if (!IsPunct(Peek(), ",")) return Expected("','");
    Take();
    return true;
  }
  void OptionalComma() {
    if (IsPunct(Peek(), ",")) Take();
  }
  bool Begin() {
    if (!IsBegin(Peek())) return Expected("BEGIN");
    Take();
    return true;
  }

  bool String(std::string* out) {
    if (Peek().kind != Token::Kind::String) return Expected("a quoted text");
    *out = Take().text;
    return true;
  }

  // A name, a number or a quoted text (resource names, icon names, class names).
  bool Text(std::string* out) {
    const Token& token = Peek();
    if (token.kind != Token::Kind::Word && token.kind != Token::Kind::Number &&
        token.kind != Token::Kind::String) {
      return Expected("a name");
    }
    *out = Take().text;
    return true;
  }

  // expression := term { "|" term }; term := [NOT] sum { "&" sum }; sum := product { (+|-)
  // product }; product := unary { (*|/) unary }; unary := number | name | ( expression ) | -~+
  // unary.
  bool Expression(Value* value, int depth = 0) {
    if (depth > kMaxExpressionDepth) return Fail(Peek(), "expression nested too deep");
    // The nesting of the readers sets the precedence: in 1 | 2 & 3 + 4 the sum gives 7, then 2 & 7
    // gives 2, and 1 | 2 gives 3.
    if (!OrTerm(value, depth)) return false;
    while (IsPunct(Peek(), "|")) {
      Take();
      Value next;
      if (!OrTerm(&next, depth)) return false;
      value->bits = Wrap(value->bits | next.bits);
      // Cleared bits are gathered here and applied only in Style or Int, so that a NOT can also
      // reach a default style, which the expression itself does not see.
      value->cleared |= next.cleared;
    }
    return true;
  }

  // NOT covers the whole and-term behind it and yields no bits of its own, only bits to clear:
  // WS_CHILD | NOT WS_VISIBLE ends with bits 0x40000000 and cleared 0x10000000.
  bool OrTerm(Value* value, int depth) {
    if (IsWord(Peek(), "NOT")) {
      Take();
      Value negated;
      if (!AndTerm(&negated, depth)) return false;
      value->bits = 0;
      value->cleared = static_cast<std::uint32_t>(negated.bits);
      return true;
    }
    return AndTerm(value, depth);
  }

  bool AndTerm(Value* value, int depth) {
    if (!Sum(value, depth)) return false;
    while (IsPunct(Peek(), "&")) {
      Take();
      Value next;
      if (!Sum(&next, depth)) return false;
      value->bits = Wrap(value->bits & next.bits);
    }
    return true;
  }

  bool Sum(Value* value, int depth) {
    if (!Product(value, depth)) return false;
    while (IsPunct(Peek(), "+") || IsPunct(Peek(), "-")) {
      const bool add = Take().text == "+";
      Value next;
      if (!Product(&next, depth)) return false;
      value->bits = Wrap(add ? value->bits + next.bits : value->bits - next.bits);
    }
    return true;
  }

  bool Product(Value* value, int depth) {
    if (!Unary(value, depth)) return false;
    while (IsPunct(Peek(), "*") || IsPunct(Peek(), "/")) {
      const bool multiply = Take().text == "*";
      Value next;
      if (!Unary(&next, depth)) return false;
      if (!multiply && next.bits == 0) return Fail(Peek(), "division by zero");
      // Worked out in 64 bits and then cut back: -2147483648 / -1 gives 2147483648, which Wrap
      // turns into -2147483648, where a 32-bit division would overflow.
      value->bits = Wrap(multiply ? value->bits * next.bits : value->bits / next.bits);
    }
    return true;
  }

  bool Unary(Value* value, int depth) {
    if (depth > kMaxExpressionDepth) return Fail(Peek(), "expression nested too deep");
    const Token& token = Peek();
    if (token.kind == Token::Kind::Number) {
      value->bits = Take().number;
      return true;
    }
    if (token.kind == Token::Kind::Word) {
      // A word met here must be a built-in constant; the error points at the word itself, as it
      // has not been taken yet.
      const auto constant = rc::BuiltinConstant(token.text);
      if (!constant) return Fail(token, "unknown name " + token.text);
      Take();
      value->bits = *constant;
      return true;
    }
    if (IsPunct(token, "(")) {
      Take();
      if (!Expression(value, depth + 1)) return false;
      if (!IsPunct(Peek(), ")")) return Expected("')'");
      Take();
      return true;
    }
    if (IsPunct(token, "-") || IsPunct(token, "~") || IsPunct(token, "+")) {
      const std::string op = Take().text;
      // Signs apply from the right: -~5 first gives -6 and then 6.
      if (!Unary(value, depth + 1)) return false;
      if (op == "-") value->bits = Wrap(-value->bits);
      if (op == "~") value->bits = Wrap(~value->bits);
      return true;
    }
    return Expected("a number");
  }

  // Brings a result back into the signed 32-bit range: 0xFFFFFFFF becomes -1 and 0x80000000
  // becomes -2147483648.
  static std::int64_t Wrap(std::int64_t bits) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFF));
  }

  bool Int(int* out) {
    Value value;
    if (!Expression(&value)) return false;
    *out = value.Int();
    return true;
  }

  // Reads these lines in any order and number and drops their values. The first other token is
  // left in place and counts as success, even when nothing was skipped.
  bool SkipOptions() {
    while (true) {
      const Token& token = Peek();
      if (IsWord(token, "LANGUAGE")) {
        Take();
        int primary = 0, secondary = 0;
        if (!Int(&primary) || !Comma() || !Int(&secondary)) return false;
        continue;
      }
      if (IsWord(token, "VERSION") || IsWord(token, "CHARACTERISTICS")) {
        Take();
        int ignored = 0;
        if (!Int(&ignored)) return false;
        continue;
      }
      return true;
    }
  }

  // Reads one resource. STRINGTABLE and LANGUAGE have no name in front, so they are tried before a
  // name is read; the others come as name, type, memory options and body.
  bool Statement() {
    const Token& first = Peek();
    if (IsWord(first, "STRINGTABLE")) return StringTable();
    if (IsWord(first, "LANGUAGE")) return SkipOptions();
    std::string name;
    if (!Text(&name)) return false;
    // Kept for the message at the end, because by then Peek has moved past the type and its
    // options.
    const Token& typeToken = Peek();
    if (typeToken.kind != Token::Kind::Word && typeToken.kind != Token::Kind::Number) {
      return Expected("a resource type after " + name);
    }
    const std::string type = Upper(Take().text);
    while (Peek().kind == Token::Kind::Word && IsMemoryOption(Upper(Peek().text))) Take();
    if (type == "MENU") return Menu(name);
    if (type == "ACCELERATORS") return Accelerators(name);
    if (type == "DIALOG" || type == "DIALOGEX") return Dialog(name, type == "DIALOGEX");
    // Reached by types without a reader of their own. A quoted file name is enough to keep the
    // resource, whatever its type, so another file type needs no change here.
    if (Peek().kind == Token::Kind::String) {
      script_.files.push_back({name, type, Take().text});
      return true;
    }
    return Fail(typeToken, "resource type " + type + " is not supported");
  }

  bool StringTable() {
    Take();
    while (Peek().kind == Token::Kind::Word && IsMemoryOption(Upper(Peek().text))) Take();
    if (!SkipOptions() || !Begin()) return false;
    while (!IsEnd(Peek())) {
      // Checked first so that a missing END is reported as such and not as a missing number.
      if (Peek().kind == Token::Kind::End) return Expected("END");
      const Token& at = Peek();
      int id = 0;
      std::string text;
      if (!Int(&id)) return false;
      OptionalComma();
      if (!String(&text)) return false;
      // The map is shared by the string tables, so an id repeated in a later STRINGTABLE is
      // refused too, with the error at the repeated id.
      if (script_.strings.count(id)) return Fail(at, "string " + std::to_string(id) + " twice");
      script_.strings[id] = std::move(text);
    }
    Take();
    return true;
  }

  bool Menu(const std::string& name) {
    ResourceMenu menu;
    menu.name = name;
    if (!SkipOptions() || !MenuItems(&menu.items, 1)) return false;
    script_.menus.push_back(std::move(menu));
    return true;
  }

  // Takes commas and options in any order and leaves the first other token to the caller; for a
  // POPUP that is the BEGIN of its items. MENUBREAK, MENUBARBREAK and HELP are accepted but not
  // recorded.
  bool MenuOptions(ResourceMenuItem* item) {
    while (true) {
      if (IsPunct(Peek(), ",")) {
        Take();
        continue;
      }
      const std::string option = Peek().kind == Token::Kind::Word ? Upper(Peek().text) : "";
      if (option == "GRAYED") {
        item->grayed = true;
      } else if (option == "INACTIVE") {
        item->inactive = true;
      } else if (option == "CHECKED") {
        item->checked = true;
      } else if (option != "MENUBREAK" && option != "MENUBARBREAK" && option != "HELP") {
        return true;
      }
      Take();
    }
  }

  // Reads one BEGIN ... END list and calls itself with depth + 1 for a POPUP. The menu's own list
  // has depth 1, so lists down to depth 8 are read and a ninth level is refused.
  bool MenuItems(std::vector<ResourceMenuItem>* items, int depth) {
    if (depth > kMaxMenuDepth) return Fail(Peek(), "menus nested too deep");
    if (!Begin()) return false;
    while (!IsEnd(Peek())) {
      ResourceMenuItem item;
      if (IsWord(Peek(), "MENUITEM")) {
        Take();
        if (IsWord(Peek(), "SEPARATOR")) {
          Take();
          item.kind = ResourceMenuItem::Kind::Separator;
        } else {
          if (!String(&item.text)) return false;
          OptionalComma();
          if (!Int(&item.id) || !MenuOptions(&item)) return false;
        }
      } else if (IsWord(Peek(), "POPUP")) {
        Take();
        item.kind = ResourceMenuItem::Kind::Popup;
        if (!String(&item.text) || !MenuOptions(&item) || !MenuItems(&item.items, depth + 1)) {
          return false;
        }
      } else {
        // Also stops a script that ends before the menu's END, since the End token is neither
        // keyword.
        return Expected("MENUITEM, POPUP or END");
      }
      items->push_back(std::move(item));
    }
    Take();
    return true;
  }

  bool Accelerators(const std::string& name) {
    ResourceAcceleratorTable table;
    table.name = name;
    if (!SkipOptions() || !Begin()) return false;
    while (!IsEnd(Peek())) {
      if (Peek().kind == Token::Kind::End) return Expected("END");
      ResourceAccelerator entry;
      const Token& event = Peek();
      std::string keyText;
      if (event.kind == Token::Kind::String) {
        keyText = Take().text;
        // The size counts bytes, so a character that takes several bytes in UTF-8 is refused
        // below. A lone ^ has size 1 and is an ordinary key.
        const bool caret = keyText.size() == 2 && keyText[0] == '^';
        if (keyText.size() != 1 && !caret) {
          return Fail(event, "an accelerator key is one character or ^ and a letter");
        }
        entry.control = caret;
        entry.key = static_cast<unsigned char>(caret ? keyText[1] : keyText[0]);
        // The letter is raised so that "^c" and "^C" mean the same: both give control and key 67.
        if (caret) entry.key = static_cast<unsigned char>(Upper(keyText.substr(1))[0]);
      } else if (!Int(&entry.key)) {
        return false;
      }
      if (!Comma() || !Int(&entry.command)) return false;
      while (IsPunct(Peek(), ",")) {
        Take();
        const std::string option = Peek().kind == Token::Kind::Word ? Upper(Peek().text) : "";
        if (option == "VIRTKEY") {
          entry.virtualKey = true;
        } else if (option == "ASCII" || option == "NOINVERT") {
        } else if (option == "CONTROL") {
          entry.control = true;
        } else if (option == "SHIFT") {
          entry.shift = true;
        } else if (option == "ALT") {
          entry.alt = true;
        } else {
          return Expected("an accelerator option");
        }
        Take();
      }
      // Has to wait for the options, because VIRTKEY comes after the key. Virtual-key codes of
      // letters are those of the capitals, so "c" with VIRTKEY gives 67, while without it the key
      // stays 99.
      if (entry.virtualKey && !keyText.empty()) {
        entry.key = static_cast<unsigned char>(Upper(keyText.substr(keyText.size() - 1))[0]);
      }
      table.entries.push_back(entry);
    }
    Take();
    script_.acceleratorTables.push_back(std::move(table));
    return true;
  }

  // Reads the place, then the options in any order up to BEGIN, then the controls. The style is
  // put together only after the option loop, because it depends on whether STYLE, CAPTION and FONT
  // were among them.
  bool Dialog(const std::string& name, bool extended) {
    ResourceDialog dialog;
    dialog.name = name;
    dialog.extended = extended;
    if (!Int(&dialog.x) || !Comma() || !Int(&dialog.y) || !Comma() || !Int(&dialog.width) ||
        !Comma() || !Int(&dialog.height)) {
      return false;
    }
    // Read only for DIALOGEX; after a plain DIALOG the comma stays for the option loop, which
    // refuses it.
    if (extended && IsPunct(Peek(), ",")) {  // help id
      Take();
      int help = 0;
      if (!Int(&help)) return false;
    }
    bool styled = false;
    Value style;
    while (!IsBegin(Peek())) {
      const Token& option = Peek();
      const std::string keyword = option.kind == Token::Kind::Word ? Upper(option.text) : "";
      if (keyword == "STYLE") {
        Take();
        if (!Expression(&style)) return false;
        styled = true;
      } else if (keyword == "EXSTYLE") {
        Take();
        Value exStyle;
        if (!Expression(&exStyle)) return false;
        dialog.exStyle = exStyle.Style(0);
      } else if (keyword == "CAPTION") {
        Take();
        if (!String(&dialog.caption)) return false;
      } else if (keyword == "FONT") {
        Take();
        if (!Int(&dialog.fontSize) || !Comma() || !String(&dialog.fontFace)) return false;
        for (int extra = 0; extra < 3 && IsPunct(Peek(), ","); ++extra) {  // weight, italic, set
          Take();
          int ignored = 0;
          if (!Int(&ignored)) return false;
        }
      } else if (keyword == "CLASS") {
        Take();
        if (!Text(&dialog.className)) return false;
      } else if (keyword == "MENU") {
        Take();
        if (!Text(&dialog.menu)) return false;
      } else if (keyword == "LANGUAGE" || keyword == "VERSION" || keyword == "CHARACTERISTICS") {
        if (!SkipOptions()) return false;
      } else {
        return Expected("a dialog option or BEGIN");
      }
    }
    dialog.style = styled ? style.Style(0) : kDefaultDialogStyle;
    // Added once the style is settled, so a caption or a font size sets its bits even where STYLE
    // took them away with NOT.
    if (!dialog.caption.empty()) dialog.style |= kCaption;
    if (dialog.fontSize != 0) dialog.style |= kSetFont;
    Take();  // BEGIN
    while (!IsEnd(Peek())) {
      ResourceControl control;
      // A script that ends before the dialog's END fails in here, because End is not a word.
      if (!Control(&control)) return false;
      dialog.controls.push_back(std::move(control));
    }
    Take();
    script_.dialogs.push_back(std::move(dialog));
    return true;
  }

  // x, y, cx, cy
  bool Place(ResourceControl* control) {
    return Int(&control->x) && Comma() && Int(&control->y) && Comma() && Int(&control->width) &&
           Comma() && Int(&control->height);
  }

  // [, style [, exstyle [, help id]]] after the required arguments.
  bool TrailingStyles(ResourceControl* control, std::uint32_t initial, bool styleFirst) {
    Value style;
    bool styled = false;
    // The number stands for the slot: 0 is the style, 1 the extended style, and later ones are
    // dropped. CONTROL has read its style already and starts at 1. A comma after the last slot is
    // left, and the next reader refuses it.
    for (int argument = styleFirst ? 0 : 1; argument < kMaxTrailingArguments; ++argument) {
      if (!IsPunct(Peek(), ",")) break;
      Take();
      Value value;
      if (!Expression(&value)) return false;
      if (argument == 0) {
        style = value;
        styled = true;
      } else if (argument == 1) {
        control->exStyle = value.Style(0);
      }
    }
    // Without a style argument the initial style stands; with one, its bits are added and its NOT
    // bits taken away.
    control->style = styled ? style.Style(initial) : initial;
    return true;
  }

  // Deals with three argument orders: CONTROL names its class and puts the style before the place,
  // ICON may leave out the size, and the other statements follow their row in kControlStatements.
  bool Control(ResourceControl* control) {
    const Token& keywordToken = Peek();
    if (keywordToken.kind != Token::Kind::Word) return Expected("a control statement or END");
    const std::string keyword = Upper(Take().text);
    if (keyword == "CONTROL") {
      std::string className;
      Value style;
      if (!Text(&control->text) || !Comma() || !Int(&control->id) || !Comma()) return false;
      // A bare word passes as a class only when it is no built-in constant; anything else must be
      // a quoted text.
      if (Peek().kind == Token::Kind::Word && !rc::BuiltinConstant(Peek().text)) {
        className = ClassNameOf(Take().text);
      } else if (!String(&className)) {
        return false;
      }
      // Covers quoted names as well, so "BUTTON" is stored as "Button".
      control->className = ClassNameOf(className);
      if (!Comma() || !Expression(&style) || !Comma() || !Place(control)) return false;
      // The style is already read; what follows is the extended style (and a help id).
      ResourceControl rest;
      // TrailingStyles also writes a style, so it gets a spare record, from which only the
      // extended style is taken over.
      if (!TrailingStyles(&rest, 0, false)) return false;
      control->exStyle = rest.exStyle;
      // No tab stop or group is added for CONTROL, whatever the class. NOT WS_VISIBLE turns the
      // initial 0x50000000 into 0x40000000.
      control->style = style.Style(kChildVisible);
      return true;
    }
    if (keyword == "ICON") {
      control->className = "Static";
      if (!Text(&control->text) || !Comma() || !Int(&control->id) || !Comma() ||
          !Int(&control->x) || !Comma() || !Int(&control->y)) {
        return false;
      }
      // Without a size, width and height stay 0. A style can only follow a size, since the first
      // value after a comma here is read as the width.
      if (IsPunct(Peek(), ",")) {
        Take();
        if (!Int(&control->width) || !Comma() || !Int(&control->height)) return false;
      }
      return TrailingStyles(control, kChildVisible | 0x3, true);
    }
    const ControlStatement* statement = FindControlStatement(keyword);
    if (!statement) return Fail(keywordToken, "unknown control statement " + keywordToken.text);
    control->className = std::string(statement->className);
    if (statement->hasText && (!Text(&control->text) || !Comma())) return false;
    if (!Int(&control->id) || !Comma() || !Place(control)) return false;
    return TrailingStyles(control, kChildVisible | statement->style, true);
  }

  rc::Preprocessed input_;
  std::size_t index_ = 0;
  ResourceScript script_;
  ResourceScriptError error_;
};

// The first of several records with the same name wins. The pointer leads into the vector, so it
// holds only while the script lives and that list is not changed.
template <class Record>
const Record* FindNamed(const std::vector<Record>& records, std::string_view name) {
  for (const Record& record : records) {
    if (SameText(record.name, name)) return &record;
  }
  return nullptr;
}

std::optional<std::string> ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Turns away a large file before it is read. The read then asks for one byte over the limit, so
  // a file that yields more than size() said is caught as well.
  if (file.size() > static_cast<qint64>(rc::kMaxScriptBytes)) return std::nullopt;
  const QByteArray bytes = file.read(static_cast<qint64>(rc::kMaxScriptBytes) + 1);
  if (bytes.size() > static_cast<qsizetype>(rc::kMaxScriptBytes)) return std::nullopt;
  return bytes.toStdString();
}

}  // namespace

const ResourceMenu* ResourceScript::Menu(std::string_view name) const {
  return FindNamed(menus, name);
}

const ResourceAcceleratorTable* ResourceScript::Accelerators(std::string_view name) const {
  return FindNamed(acceleratorTables, name);
}

const ResourceDialog* ResourceScript::Dialog(std::string_view name) const {
  return FindNamed(dialogs, name);
}

const ResourceFile* ResourceScript::File(std::string_view type, std::string_view name) const {
  for (const ResourceFile& file : files) {
    // Both must match, so an icon and a cursor may share a name.
    if (SameText(file.type, type) && SameText(file.name, name)) return &file;
  }
  return nullptr;
}

std::optional<std::string> ResourceScript::String(int id) const {
  const auto found = strings.find(id);
  if (found == strings.end()) return std::nullopt;
  return found->second;
}

std::string ResourceScriptError::Describe() const {
  return file + "(" + std::to_string(line) + "): " + message;
}

ResourceScriptResult ParseResourceScript(std::string_view text, const std::string& fileName,
                                         const ResourceIncludeReader& readInclude) {
  return Parser(rc::Preprocess(text, fileName, readInclude)).Run();
}

ResourceScriptResult LoadResourceScript(const std::string& path) {
  const QString qpath = QString::fromStdString(path);
  const std::optional<std::string> text = ReadWholeFile(qpath);
  if (!text) {
    ResourceScriptResult result;
    result.error = {path, 0, "cannot read the resource script (missing, unreadable or too large)"};
    return result;
  }
  const QString directory = QFileInfo(qpath).path();
  // The reader gets only the name as written, so an include named inside another include is also
  // looked up from the main script's directory.
  return ParseResourceScript(*text, path, [directory](const std::string& name) {
    return ReadWholeFile(directory + "/" + QString::fromStdString(name));
  });
}

}  // namespace desktop
