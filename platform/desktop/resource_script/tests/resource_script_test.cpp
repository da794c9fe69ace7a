// Reading resource scripts: every kind of resource, the statement defaults of controls, the
// preprocessor, and the errors a damaged script gives.
#include "resource_script.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace desktop {
namespace {

// Include text comes from the map alone, and a name that is not in it yields nothing. That makes
// "missing.h" an error, while <windows.h> in the preprocessor test still passes without an entry.
// The lambda holds its own copy of the map, so it does not depend on the caller's temporary.
ResourceScriptResult Parse(const std::string& text,
                           const std::map<std::string, std::string>& includes = {}) {
  return ParseResourceScript(text, "test.rc", [includes](const std::string& name) {
    const auto found = includes.find(name);
    return found == includes.end() ? std::nullopt : std::optional<std::string>(found->second);
  });
}

// A failed parse is recorded with the reader's own error text, then an empty script comes back so
// the test runs on. Callers therefore check a looked-up pointer or a size with ASSERT before they
// use what is inside.
ResourceScript ParseOk(const std::string& text,
                       const std::map<std::string, std::string>& includes = {}) {
  ResourceScriptResult result = Parse(text, includes);
  EXPECT_TRUE(result.script.has_value()) << result.error.Describe();
  return result.script.value_or(ResourceScript{});
}

// The script mixes the accepted spellings on purpose: BEGIN/END beside braces, and a comma or just
// a space between text and id.
TEST(ResourceScript, ReadsMenusWithPopupsSeparatorsAndStates) {
  const ResourceScript script = ParseOk(R"(
    AppMenu MENU PRELOAD DISCARDABLE
    BEGIN
      POPUP "&File"
      BEGIN
        MENUITEM "&Open...", 107
        MENUITEM SEPARATOR
        POPUP "&Recent"
        {
          MENUITEM "One", 901, CHECKED
        }
        MENUITEM "E&xit", 110
      END
      POPUP "&Topic"
      BEGIN
        MENUITEM "&Contents...",116, GRAYED
        MENUITEM "&Back" 132 INACTIVE
      END
    END)");
  // Declared as AppMenu and asked for as appmenu: names match whatever their case.
  const ResourceMenu* menu = script.Menu("appmenu");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 2u);
  const ResourceMenuItem& file = menu->items[0];
  EXPECT_EQ(file.kind, ResourceMenuItem::Kind::Popup);
  EXPECT_EQ(file.text, "&File");
  // A separator and a nested popup each take a place in the list, so Exit is at index 3, after
  // Open, the separator and Recent.
  ASSERT_EQ(file.items.size(), 4u);
  EXPECT_EQ(file.items[0].id, 107);
  EXPECT_EQ(file.items[0].text, "&Open...");
  EXPECT_EQ(file.items[1].kind, ResourceMenuItem::Kind::Separator);
  ASSERT_EQ(file.items[2].items.size(), 1u);
  EXPECT_TRUE(file.items[2].items[0].checked);
  EXPECT_EQ(file.items[3].id, 110);
  const ResourceMenuItem& topic = menu->items[1];
  EXPECT_TRUE(topic.items[0].grayed);
  EXPECT_EQ(topic.items[0].id, 116);
  EXPECT_TRUE(topic.items[1].inactive);
  EXPECT_EQ(topic.items[1].id, 132);
}

TEST(ResourceScript, ReadsAcceleratorsInEveryForm) {
  const ResourceScript script = ParseOk(R"(
    Keys ACCELERATORS
    BEGIN
      VK_TAB, 128, VIRTKEY, CONTROL
      "^C", 112
      "a", 200, ASCII
      "q", 201, VIRTKEY, SHIFT, ALT, NOINVERT
      0x70, 202, VIRTKEY
    END)");
  const ResourceAcceleratorTable* table = script.Accelerators("KEYS");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->entries.size(), 5u);
  const auto& e = table->entries;
  EXPECT_TRUE(e[0].virtualKey && e[0].control && !e[0].shift);
  // VK_TAB resolves to its Windows key code with no include or define in the script.
  EXPECT_EQ(e[0].key, 0x09);
  EXPECT_EQ(e[0].command, 128);
  // The caret in "^C" is not part of the key. It turns into the control flag, and the letter after
  // it is kept as a character key.
  EXPECT_TRUE(!e[1].virtualKey && e[1].control);
  EXPECT_EQ(e[1].key, 'C');
  // A character key keeps the case it was written in, unlike the VIRTKEY "q" below, which is
  // stored as 'Q'.
  EXPECT_EQ(e[2].key, 'a');
  EXPECT_FALSE(e[2].control);
  EXPECT_EQ(e[3].key, 'Q');  // a virtual key is the upper-case letter
  EXPECT_TRUE(e[3].shift && e[3].alt);
  EXPECT_EQ(e[4].key, 0x70);
}

TEST(ResourceScript, ReadsStringTablesWithQuotesAndEscapes) {
  const ResourceScript script = ParseOk(R"(
    STRINGTABLE
    BEGIN
      1015, "Bad EW Class: "
      2200 "Say ""the"" or ""a"". Caf\u00e9"
      3, "line\none\ttab \\ back"
    END
    STRINGTABLE { 4 "more" })");
  EXPECT_EQ(script.String(1015), "Bad EW Class: ");
  EXPECT_EQ(script.String(2200), "Say \"the\" or \"a\". Caf\\u00e9");
  // The raw literal hands the reader a backslash and a letter, so the line feed, the tab and the
  // single backslash expected here are the reader's own work.
  EXPECT_EQ(script.String(3), "line\none\ttab \\ back");
  // Strings of a second STRINGTABLE join those of the first under one lookup by id.
  EXPECT_EQ(script.String(4), "more");
  // An id that no table holds gives nothing, which a caller can tell from an empty string.
  EXPECT_EQ(script.String(5), std::nullopt);
}

TEST(ResourceScript, ReadsDialogsWithOptionsAndControls) {
  const ResourceScript script = ParseOk(R"(
    ABOUTDLG DIALOG DISCARDABLE 10, 20, 144, 75
    STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
    CAPTION "About"
    FONT 8, "MS Sans Serif"
    BEGIN
      CTEXT "Kestrin", -1, 0, 10, 144, 8
      DEFPUSHBUTTON "OK", IDOK, 56, 52, 32, 14
      CONTROL "", 1078, "Static", SS_BLACKFRAME, 113, 20, 205, 128
      ICON myicon, -1, 4, 4
    END
    EXDLG DIALOGEX 0, 0, 50, 40, 99
    EXSTYLE WS_EX_CLIENTEDGE
    FONT 9, "Tahoma", 400, 0, 1
    BEGIN
      EDITTEXT 5, 1, 2, 3, 4, ES_MULTILINE | ES_WANTRETURN, WS_EX_STATICEDGE, 77
    END)");
  const ResourceDialog* about = script.Dialog("AboutDlg");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->x, 10);
  EXPECT_EQ(about->y, 20);
  EXPECT_EQ(about->width, 144);
  EXPECT_EQ(about->height, 75);
  EXPECT_EQ(about->caption, "About");
  EXPECT_EQ(about->fontSize, 8);
  EXPECT_EQ(about->fontFace, "MS Sans Serif");
  // WS_POPUP 0x80000000, WS_CAPTION 0x00C00000, WS_SYSMENU 0x00080000 and DS_MODALFRAME 0x80 make
  // 0x80C80080; the FONT statement adds 0x40.
  EXPECT_EQ(about->style, 0x80C800C0u);  // the given bits, plus DS_SETFONT for the FONT
  ASSERT_EQ(about->controls.size(), 4u);
  EXPECT_EQ(about->controls[0].text, "Kestrin");
  // The id stays the signed -1 of the script and is not cut to 16 bits as 65535.
  EXPECT_EQ(about->controls[0].id, -1);
  EXPECT_EQ(about->controls[1].id, 1);
  EXPECT_EQ(about->controls[2].className, "Static");
  EXPECT_EQ(about->controls[2].width, 205);
  // ICON takes a resource name where the text would be, here without quotes, and may leave out its
  // width and height.
  EXPECT_EQ(about->controls[3].text, "myicon");

  const ResourceDialog* extended = script.Dialog("EXDLG");
  ASSERT_NE(extended, nullptr);
  EXPECT_TRUE(extended->extended);
  EXPECT_EQ(extended->exStyle, 0x200u);
  EXPECT_EQ(extended->fontFace, "Tahoma");
  ASSERT_EQ(extended->controls.size(), 1u);
  EXPECT_EQ(extended->controls[0].exStyle, 0x20000u);
  // EDITTEXT has no text, so its numbers start with the id: 5 is the id, then 1, 2, 3, 4 are x, y,
  // width and height. The style, the extended style and one further number follow.
  EXPECT_EQ(extended->controls[0].height, 4);
}

// Each row is one control statement with the class and the whole style it must end up with, so a
// missing default bit fails as surely as an extra one.
TEST(ResourceScript, ControlStatementsTakeTheirDefaultStyles) {
  struct Row {
    const char* statement;
    const char* className;
    std::uint32_t style;
  };
  // Every row but the one with NOT WS_VISIBLE starts from WS_CHILD | WS_VISIBLE, 0x50000000.
  // Buttons to press, edits and combo boxes add WS_TABSTOP 0x10000, and the text statements add
  // WS_GROUP 0x20000. EDITTEXT adds WS_BORDER too: 0x50000000 + 0x800000 + 0x10000 + 0x80 for
  // ES_AUTOHSCROLL gives 0x50810080. NOT clears a default bit wherever it stands in the
  // expression. In the last row 0x5 + 2 * (1 | 2) is 5 + 6 = 11, the 0xB at the end.
  const Row rows[] = {
      {R"(LTEXT "a", 1, 0, 0, 1, 1)", "Static", 0x50020000},
      {R"(CTEXT "a", 1, 0, 0, 1, 1)", "Static", 0x50020001},
      {R"(RTEXT "a", 1, 0, 0, 1, 1)", "Static", 0x50020002},
      {R"(PUSHBUTTON "a", 1, 0, 0, 1, 1)", "Button", 0x50010000},
      {R"(DEFPUSHBUTTON "a", 1, 0, 0, 1, 1)", "Button", 0x50010001},
      {R"(PUSHBUTTON "a", 1, 0, 0, 1, 1, NOT WS_TABSTOP)", "Button", 0x50000000},
      {R"(PUSHBUTTON "a", 1, 0, 0, 1, 1, WS_DISABLED | NOT WS_TABSTOP)", "Button", 0x58000000},
      {R"(AUTOCHECKBOX "a", 1, 0, 0, 1, 1)", "Button", 0x50010003},
      {R"(AUTORADIOBUTTON "a", 1, 0, 0, 1, 1, WS_GROUP)", "Button", 0x50020009},
      {R"(GROUPBOX "a", 1, 0, 0, 1, 1)", "Button", 0x50000007},
      {R"(EDITTEXT 1, 0, 0, 1, 1, ES_AUTOHSCROLL)", "Edit", 0x50810080},
      {R"(LISTBOX 1, 0, 0, 1, 1, LBS_SORT | LBS_EXTENDEDSEL)", "ListBox", 0x50A00803},
      {R"(COMBOBOX 1, 0, 0, 1, 1, CBS_DROPDOWNLIST)", "ComboBox", 0x50010003},
      {R"(CONTROL "", 1, "Static", SS_BLACKFRAME, 0, 0, 1, 1)", "Static", 0x50000007},
      {R"(CONTROL "a", 1, BUTTON, BS_AUTOCHECKBOX | NOT WS_VISIBLE, 0, 0, 1, 1)", "Button",
       0x40000003},
      {R"(CONTROL "", 1, "MyClass", 0x5 + 2 * (1 | 2), 0, 0, 1, 1)", "MyClass", 0x5000000B},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.statement);
    // The statement gets a dialog of its own, so one bad row cannot disturb the next, and the
    // trace above names the row that failed.
    const ResourceScript script =
        ParseOk(std::string("D DIALOG 0, 0, 9, 9\nBEGIN\n") + row.statement + "\nEND\n");
    ASSERT_EQ(script.dialogs.size(), 1u);
    ASSERT_EQ(script.dialogs[0].controls.size(), 1u);
    EXPECT_EQ(script.dialogs[0].controls[0].className, row.className);
    EXPECT_EQ(script.dialogs[0].controls[0].style, row.style);
  }
}

TEST(ResourceScript, KeepsFileResourcesByTypeAndName) {
  const ResourceScript script = ParseOk(R"(
    myicon ICON "app.ico"
    HAND CURSOR DISCARDABLE "hand.png"
    logo BITMAP "logo.bmp")");
  // Both the type and the name are compared without regard to case.
  ASSERT_NE(script.File("icon", "MYICON"), nullptr);
  EXPECT_EQ(script.File("ICON", "myicon")->file, "app.ico");
  EXPECT_EQ(script.File("CURSOR", "hand")->file, "hand.png");
  EXPECT_EQ(script.File("BITMAP", "logo")->file, "logo.bmp");
  // The name exists, but as an ICON: a resource is found by type and name together.
  EXPECT_EQ(script.File("CURSOR", "myicon"), nullptr);
}

TEST(ResourceScript, PreprocessorIncludesDefinesAndDecidesConditions) {
  const std::map<std::string, std::string> includes{
      {"ids.h",
       "#ifndef IDS_H\n#define IDS_H\n#define IDM_OPEN 107\n#define IDM_BASE 900\n"
       "#define IDM_FIRST (IDM_BASE + 1)\n#endif\n"},
  };
  // The text under #if 0 holds a lone quote, which must be skipped without being read as the start
  // of a literal. The style define runs over two lines by its trailing backslash.
  const ResourceScript script = ParseOk(R"(
    #include <windows.h>
    #include "ids.h"
    #include "ids.h"   /* the guard keeps the second copy out */
    #define LONG_STYLE WS_CHILD | \
                       WS_VISIBLE
    #if 0
      this text ' is never read
    #elif defined(IDM_OPEN) && IDM_OPEN == 107
    #define PICKED 1
    #else
    #define PICKED 2
    #endif
    #ifdef MISSING
    #define PICKED 3
    #endif
    #pragma code_page(65001)
    M MENU BEGIN POPUP "x" BEGIN
      MENUITEM "Open", IDM_OPEN   // 107
      MENUITEM "First", IDM_FIRST
      MENUITEM "Picked", PICKED
    END END
    D DIALOG 0, 0, 1, 1 STYLE LONG_STYLE BEGIN END)",
                                        includes);
  ASSERT_EQ(script.menus.size(), 1u);
  const auto& items = script.menus[0].items[0].items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].id, 107);
  // IDM_FIRST expands through IDM_BASE from the include: (900 + 1).
  EXPECT_EQ(items[1].id, 901);
  // Taking the #elif branch must also shut out the #else after it. A 2 here would mean both
  // branches were read, and a 3 that MISSING counted as defined.
  EXPECT_EQ(items[2].id, 1);
  // WS_CHILD 0x40000000 and WS_VISIBLE 0x10000000, with nothing added because the dialog has no
  // FONT.
  EXPECT_EQ(script.dialogs[0].style, 0x50000000u);
}

TEST(ResourceScript, DamagedScriptsGiveTheirLineAndAReason) {
  struct Row {
    std::string script;
    int line;
    std::string message;  // a part of the message
  };
  std::string deepMenu = "M MENU\n";
  for (int i = 0; i < 10; ++i) deepMenu += "BEGIN POPUP \"p\"\n";
  // A missing END is reported on the last line that has text, but an open #if, string or comment
  // on the line where it began. 0x100000000 is the first value that does not fit in 32 bits. A
  // name defined as itself is not expanded again, so it ends as an unknown name instead of a loop.
  const Row rows[] = {
      {"STRINGTABLE\nBEGIN\n1, \"open\nEND", 3, "unterminated string"},
      {"D DIALOG 0, 0, 1, 1\nSTYLE WS_NOSUCH\nBEGIN END", 2, "unknown name WS_NOSUCH"},
      {"M MENU\nBEGIN\nMENUITEM \"a\", 1\n", 3, "expected MENUITEM, POPUP or END"},
      {deepMenu, 10, "menus nested too deep"},
      {"#include \"self.rc\"\n", 1, "nests includes too deep"},
      {"#include \"missing.h\"\n", 1, "cannot read the include file \"missing.h\""},
      {"#ifdef A\nX ICON \"a\"\n", 1, "#if without #endif"},
      {"\n#else\n", 2, "#else without #if"},
      {"#if 1 +\n#endif\n", 1, "bad #if expression"},
      {"D DIALOG 0,0,1,1 BEGIN\nWIDGET 1, 2, 3, 4, 5\nEND", 2, "unknown control statement"},
      {"STRINGTABLE BEGIN 0x100000000 \"a\" END", 1, "number too large"},
      {"#define F(x) x\n", 1, "names with parameters are not supported"},
      {"#define A A\nSTRINGTABLE BEGIN A \"a\" END", 2, "unknown name A"},
      {"STRINGTABLE BEGIN 1 \"a\" @ END", 1, "unexpected character '@'"},
      {"/* open\n\ncomment", 1, "unterminated comment"},
      {"STRINGTABLE BEGIN 1 \"a\" 1 \"b\" END", 1, "string 1 twice"},
      {"X VERSIONINFO\nBEGIN END", 1, "resource type VERSIONINFO is not supported"},
      {"K ACCELERATORS BEGIN \"abc\", 1 END", 1, "one character"},
      {"D DIALOG 0, 0, 1, 1 BEGIN PUSHBUTTON \"a\", 1, 2, 3", 1, "expected ','"},
      {"#error no way\n", 1, "#error no way"},
      {"D DIALOG 0, 0, 1, 1 STYLE 1 / 0 BEGIN END", 1, "division by zero"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    // self.rc includes itself again on each reading, so nothing but the reader's depth limit ends
    // that row. The other rows never ask for it.
    const ResourceScriptResult result = Parse(row.script, {{"self.rc", "#include \"self.rc\"\n"}});
    EXPECT_FALSE(result.script.has_value());
    EXPECT_EQ(result.error.line, row.line);
    EXPECT_NE(result.error.message.find(row.message), std::string::npos) << result.error.message;
  }
}

// Five thousand open brackets would cost a recursive reader as many nested calls. The input must
// end in an ordinary error at a depth limit and not use up the stack.
TEST(ResourceScript, DeeplyNestedExpressionIsRefusedNotOverflowed) {
  const std::string open(5000, '(');
  const ResourceScriptResult result =
      Parse("STRINGTABLE BEGIN " + open + "1" + std::string(5000, ')') + " \"a\" END");
  EXPECT_FALSE(result.script.has_value());
  EXPECT_NE(result.error.message.find("nested too deep"), std::string::npos);
}

TEST(ResourceScript, NamesThatDoubleAtEveryLevelAreRefusedNotExpanded) {
  std::string script = "#define A0 1\n";
  // Each level names the one below it twice, so A1 stands for 2 tokens, A2 for 4 and A31 for 2 to
  // the power 31. The script itself is just some 30 short lines, so a limit on its size would not
  // help; the expansion has to be counted.
  for (int level = 1; level < 32; ++level) {
    script += "#define A" + std::to_string(level) + " A" + std::to_string(level - 1) + " A" +
              std::to_string(level - 1) + "\n";
  }
  script += "STRINGTABLE BEGIN A31 \"a\" END\n";
  const ResourceScriptResult result = Parse(script);
  EXPECT_FALSE(result.script.has_value());
  EXPECT_NE(result.error.message.find("too many tokens"), std::string::npos)
      << result.error.message;
}

TEST(ResourceScript, ErrorsNameTheIncludeTheyAreIn) {
  const ResourceScriptResult result =
      Parse("#include \"ids.h\"\n", {{"ids.h", "\n\n#define OK 1\n#bogus\n"}});
  ASSERT_FALSE(result.script.has_value());
  EXPECT_EQ(result.error.Describe(), "ids.h(4): unknown directive #bogus");
}

}  // namespace
}  // namespace desktop
