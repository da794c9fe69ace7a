// The player's resource script as the program embeds it: the menu, the accelerator, the string
// table, the faceplate and the size and caption of every dialog.
#include <gtest/gtest.h>

#include "player_ids.h"
#include "startup.h"

namespace player {
namespace {

// Loads the resources at the first call and keeps them for the whole run, so the tests share one
// copy and may hold pointers into it. A failed load is reported in whichever test calls first.
const desktop::ResourceScript& Script() {
  static const PlayerState state = [] {
    PlayerState loaded;
    EXPECT_TRUE(LoadPlayerResources(loaded));
    return loaded;
  }();
  return state.resources;
}

// Compares the menu with a literal copy, popup by popup and in order, so a moved, added or removed
// item fails as well as a changed one. The ids are plain numbers, so changing a constant in
// player_ids.h does not change what is expected.
TEST(PlayerResources, MenuHasEveryCommandWithItsTextAndStartState) {
  const desktop::ResourceMenu* menu = Script().Menu("MVAppMenu");
  ASSERT_NE(menu, nullptr);
  struct Item {
    std::string text;
    int id;  // 0 for a separator
    bool grayed;
  };
  const std::vector<std::pair<std::string, std::vector<Item>>> expected{
      {"&File",
       {{"&Open...", 107, false},
        {"&Print Current Topic...", 108, false},
        {"Print &Marked Topics...", 109, false},
        {"", 0, false},
        {"Mark &Topics for Printing...", 121, false},
        {"", 0, false},
        {"E&xit", 110, false}}},
      {"&Edit", {{"&Copy Selection", 112, false}, {"&Search...", 113, false}}},
      {"&Bookmark", {{"&Define...", 114, false}}},
      {"&Topic",
       {{"&Contents...", 116, true},
        {"&Index...", 117, false},
        {"&History...", 118, true},
        {"&Back", 132, true},
        {"&Next", 119, true},
        {"&Prev", 120, true}}},
      {"&View",
       {{"&Search Results", 129, false},
        {"&Magnify Text...", 142, false},
        {"&Tile Windows", 123, false}}},
      {"&Highlight", {{"&Clear Highlights", 122, false}, {"&Next Highlight", 146, true}}},
      {"Hel&p", {{"&About...", 124, false}}},
  };
  // Stops on a different count, since the loop indexes both lists with the same i.
  ASSERT_EQ(menu->items.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const desktop::ResourceMenuItem& popup = menu->items[i];
    EXPECT_EQ(popup.text, expected[i].first);
    ASSERT_EQ(popup.items.size(), expected[i].second.size()) << popup.text;
    for (std::size_t j = 0; j < popup.items.size(); ++j) {
      const Item& want = expected[i].second[j];
      const desktop::ResourceMenuItem& item = popup.items[j];
      SCOPED_TRACE(popup.text + " item " + std::to_string(j));
      // Holds both ways: an entry expected with id 0 must be a separator, and no other entry may
      // be one.
      EXPECT_EQ(item.kind == desktop::ResourceMenuItem::Kind::Separator, want.id == 0);
      EXPECT_EQ(item.text, want.text);
      EXPECT_EQ(item.id, want.id);
      EXPECT_EQ(item.grayed, want.grayed);
    }
  }
}

TEST(PlayerResources, CtrlTabIsTheOnlyAccelerator) {
  const desktop::ResourceAcceleratorTable* table = Script().Accelerators("MVAppAccelerators");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->entries.size(), 1u);
  const desktop::ResourceAccelerator& key = table->entries[0];
  // The key must be given as a virtual key, 0x09 being Tab's code, with Ctrl as its only modifier.
  EXPECT_TRUE(key.virtualKey && key.control && !key.shift && !key.alt);
  EXPECT_EQ(key.key, 0x09);
  EXPECT_EQ(key.command, kCmdHotspotHighlighting);
}

// String gives an optional, so a number missing from the table compares unequal to the expected
// text and fails the check.
TEST(PlayerResources, StringTableHoldsTheRuntimeAndSearchTexts) {
  const desktop::ResourceScript& script = Script();
  EXPECT_EQ(script.String(1015), "Bad EW Class: ");
  EXPECT_EQ(script.String(1021), "Cannot Access ");
  EXPECT_EQ(script.String(1022), "Cannot Use ");
  EXPECT_EQ(script.String(1023), "Cannot Display");
  EXPECT_EQ(script.String(1026), "Cannot Callback");
  EXPECT_EQ(script.String(2001), "The search failed.");
  EXPECT_EQ(script.String(2200),
            "The query is empty or has no searchable words. You cannot search for words marked "
            "as stop words (for example, \"the\", \"that\", or \"a\").");
  EXPECT_EQ(script.String(2215),
            "The query uses a wildcard (*) within a term marked as non-text data. The wildcard "
            "can only be used within text.");
  // 36 search texts and the five kept for the runtime; no text for other numbers.
  EXPECT_EQ(script.strings.size(), 41u);
  EXPECT_EQ(script.String(2002), std::nullopt);
}

// Positions are the script's own dialog units, not pixels. The eight buttons form one row at y = 5
// with gaps of one unit: Contents ends at 6 + 43 = 49 and Index starts at 50. The frame begins
// right below them, at 5 + 15 = 20.
TEST(PlayerResources, FaceplateHasItsButtonsAndFrameInDialogUnits) {
  const desktop::ResourceDialog* faceplate = Script().Dialog("FacePlateDlg");
  ASSERT_NE(faceplate, nullptr);
  EXPECT_EQ(faceplate->width, 336);
  EXPECT_EQ(faceplate->height, 153);
  EXPECT_EQ(faceplate->fontSize, 8);
  EXPECT_EQ(faceplate->fontFace, "MS Sans Serif");
  EXPECT_TRUE(faceplate->style & 0x40000000u);  // a child window
  struct Control {
    int id;
    std::string text;
    int x, y, width, height;
  };
  const std::vector<Control> expected{
      {1040, "Contents", 6, 5, 43, 15},  {1039, "Index", 50, 5, 35, 15},
      {1038, "Search", 86, 5, 43, 15},   {1033, "Next Highlight", 130, 5, 52, 15},
      {1035, "History", 183, 5, 43, 15}, {1034, "Back", 227, 5, 43, 15},
      {1037, "<<", 271, 5, 25, 15},      {1036, ">>", 297, 5, 25, 15},
      {1078, "", 113, 20, 205, 128},
  };
  ASSERT_EQ(faceplate->controls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const desktop::ResourceControl& control = faceplate->controls[i];
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(control.id, expected[i].id);
    EXPECT_EQ(control.text, expected[i].text);
    EXPECT_EQ(QRect(control.x, control.y, control.width, control.height),
              QRect(expected[i].x, expected[i].y, expected[i].width, expected[i].height));
    // Relies on the order of the expected list: entries 0 to 7 are the buttons, entry 8 is the
    // frame.
    const bool button = i < 8;
    EXPECT_EQ(control.className, button ? "Button" : "Static");
    if (button) {
      EXPECT_TRUE(control.style & 0x08000000u) << "starts disabled";
    }
  }
  // The low five bits of a static control's style are one number for its kind, not separate flags,
  // so the whole field is compared.
  EXPECT_EQ(faceplate->controls[8].style & 0x1F, 0x7u);  // a black frame
}

// Each id in a row must be present, at any position among the dialog's controls. A dialog may hold
// further controls, and the bounds check at the end covers those too.
TEST(PlayerResources, EveryDialogHasItsCaptionSizeAndControls) {
  struct Row {
    const char* name;
    const char* caption;
    int width, height;
    std::vector<int> ids;  // ids the dialog's code addresses
  };
  const Row rows[] = {
      {"ABOUTDLG", "About", 144, 75, {1}},
      {"SEARCHDLG", "Search", 241, 150, {1, 2, 3, 1038, 1070, 1079, 1046, 1047, 1048, 1083, 1057}},
      {"SEARCHRESULTSDLG", "Search Results", 214, 107, {1072, 2, 1042}},
      {"INDEXDLG", "Keyword Index", 229, 144, {1, 2, 1039, 1042, 1076}},
      {"INDEXRESULTSDLG", "Keyword Index Search Results", 214, 107, {1072, 2, 1042}},
      {"HISTORYDLG", "History", 185, 123, {1, 2, 1042}},
      {"BOOKMARKDLG", "Define Bookmark", 258, 130, {1, 1056, 1043, 1052, 1042}},
      {"ANNOTATEDLG", "Annotation", 269, 133, {1043, 1072, 1, 1042, 1041}},
      {"MARKDLG",
       "Mark Topic for Printing",
       286,
       181,
       {1, 1056, 1043, 1058, 1079, 1046, 1047, 1059, 1083, 1057}},
      {"MAGNIFYDLG", "Magnify Text", 183, 41, {1, 2, 1041}},
      {"KERNINGDLG", "Kerning Boundary", 183, 41, {1, 2, 1044}},
      {"CHARSTYLESDLG", "Character Styles", 185, 106, {1081, 2, 1082}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const desktop::ResourceDialog* dialog = Script().Dialog(row.name);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, row.caption);
    EXPECT_EQ(dialog->width, row.width);
    EXPECT_EQ(dialog->height, row.height);
    for (int id : row.ids) {
      const bool found =
          std::any_of(dialog->controls.begin(), dialog->controls.end(),
                      [id](const desktop::ResourceControl& c) { return c.id == id; });
      EXPECT_TRUE(found) << "control " << id;
    }
    for (const desktop::ResourceControl& control : dialog->controls) {
      // Inside the dialog; a drop-down list's height is that of its list, which may leave it.
      if (control.className == "ComboBox") continue;
      // The edges may touch the dialog's own: in ABOUTDLG, x + width may be 144 but not 145.
      EXPECT_LE(control.x + control.width, dialog->width) << control.id;
      EXPECT_LE(control.y + control.height, dialog->height) << control.id;
    }
  }
}

TEST(PlayerResources, SearchAndMarkListsAreSortedTheOthersNot) {
  // Looks the control up by its id and returns its style bits, or 0 when the dialog has no such
  // id, so a check for a set bit fails then.
  const auto style = [](const char* dialog, int id) -> std::uint32_t {
    for (const desktop::ResourceControl& c : Script().Dialog(dialog)->controls) {
      if (c.id == id) return c.style;
    }
    return 0;
  };
  constexpr std::uint32_t kSort = 0x2;
  constexpr std::uint32_t kMultiple = 0x8;
  // Both bits must be set for the masked value to be 0xA; a plain truth test would accept either
  // one alone.
  EXPECT_EQ(style("SEARCHDLG", 1057) & (kSort | kMultiple), kSort | kMultiple);
  EXPECT_TRUE(style("MARKDLG", 1057) & kSort);
  EXPECT_TRUE(style("CHARSTYLESDLG", 1082) & kSort);
  EXPECT_FALSE(style("MARKDLG", 1059) & kSort);
  EXPECT_FALSE(style("SEARCHRESULTSDLG", 1042) & kSort);
  EXPECT_FALSE(style("INDEXDLG", 1042) & kSort);
  // The two low bits of a combo box's style form one value, so they are compared whole: 0x1 and
  // 0x2 alone are other kinds of box.
  EXPECT_EQ(style("INDEXDLG", 1076) & 0x3, 0x3u);     // a drop-down list
  EXPECT_TRUE(style("ANNOTATEDLG", 1041) & 0x1000u);  // Enter makes a new line
}

}  // namespace
}  // namespace player
