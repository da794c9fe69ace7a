// Widgets built from resource scripts: controls at their dialog-unit places with their ids and
// kinds, menu bars whose actions keep their ids, and accelerator keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "resource_widgets.h"

namespace desktop {
namespace {

// Widgets cannot be made without a QApplication, and this fixture makes none: it has to exist
// before the suite starts, which the set-up step checks.
class ResourceWidgetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(QApplication::instance(), nullptr); }

  // No include reader is passed, so scripts given to this helper must do without #include. A
  // script that fails to parse is reported and comes back empty.
  static ResourceScript Script(const std::string& text) {
    ResourceScriptResult result = ParseResourceScript(text, "test.rc", nullptr);
    EXPECT_TRUE(result.script.has_value()) << result.error.Describe();
    return result.script.value_or(ResourceScript{});
  }
};

// The order of the controls matters to the tests. WS_GROUP on 1046 and again on 1049 splits the
// radio buttons into 1046 to 1048 and 1049 alone, and the label 1083 stands right before the list
// 1057 that its mnemonic must reach.
constexpr const char* kSearchLike = R"(
  SEARCHDLG DIALOG 6, 18, 241, 150
  STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
  CAPTION "Search"
  FONT 8, "MS Sans Serif"
  BEGIN
    DEFPUSHBUTTON "OK", IDOK, 184, 6, 50, 14
    PUSHBUTTON "Cancel", IDCANCEL, 184, 24, 50, 14, WS_DISABLED
    LTEXT "&Search word or phrase:", -1, 6, 6, 170, 8
    EDITTEXT 1038, 6, 16, 170, 12, ES_AUTOHSCROLL
    AUTOCHECKBOX "&AND multiple search words", 1070, 6, 32, 170, 10
    CONTROL "", 1079, "Static", SS_BLACKFRAME, 6, 46, 170, 98
    AUTORADIOBUTTON "&Current Topic", 1046, 10, 50, 80, 10, WS_GROUP
    AUTORADIOBUTTON "&Groups", 1047, 10, 62, 80, 10
    AUTORADIOBUTTON "All &Topics", 1048, 10, 74, 80, 10
    AUTORADIOBUTTON "Other", 1049, 100, 50, 60, 10, WS_GROUP
    LTEXT "G&roups:", 1083, 10, 88, 60, 8
    LISTBOX 1057, 10, 98, 160, 40, LBS_SORT | LBS_MULTIPLESEL
    COMBOBOX 1076, 100, 62, 60, 60, CBS_DROPDOWNLIST
    EDITTEXT 1041, 100, 74, 60, 12, ES_MULTILINE | NOT WS_VISIBLE
    GROUPBOX "Box", 1090, 100, 86, 60, 10
  END)";

TEST_F(ResourceWidgetsTest, DialogControlsKeepIdsKindsAndDialogUnitPlaces) {
  const ResourceScript script = Script(kSearchLike);
  const ResourceDialog* resource = script.Dialog("SEARCHDLG");
  ASSERT_NE(resource, nullptr);
  QDialog dialog;
  BuildDialogControls(&dialog, *resource);

  // The base units are measured from the font the host really supplies, so the expected sizes are
  // worked out from them and not written as fixed pixels.
  const DialogBaseUnits base = BaseUnitsOf(DialogFont(*resource));
  EXPECT_GT(base.x, 0);
  EXPECT_GT(base.y, 0);
  EXPECT_EQ(dialog.windowTitle(), "Search");
  // A horizontal unit is a quarter of base.x and a vertical one an eighth of base.y; adding 2 and
  // 4 before the division rounds to the nearest pixel. With a base.x of 7, 241 units are 1687 / 4
  // = 421.75, and (1687 + 2) / 4 gives 422.
  EXPECT_EQ(dialog.size(), QSize((241 * base.x + 2) / 4, (150 * base.y + 4) / 8));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());  // fixed size

  auto* ok = FindControlAs<QPushButton>(&dialog, 1);
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(ok->geometry(), DialogUnitsToPixels(QRect(184, 6, 50, 14), base));
  auto* cancel = FindControlAs<QPushButton>(&dialog, 2);
  ASSERT_NE(cancel, nullptr);
  EXPECT_FALSE(cancel->isDefault());
  EXPECT_FALSE(cancel->isEnabled());

  EXPECT_NE(FindControlAs<QLineEdit>(&dialog, 1038), nullptr);
  EXPECT_NE(FindControlAs<QCheckBox>(&dialog, 1070), nullptr);
  auto* frame = FindControl(&dialog, 1079);
  ASSERT_NE(qobject_cast<QFrame*>(frame), nullptr);
  // SS_BLACKFRAME turns a Static control into a frame with a box outline, not a label.
  EXPECT_EQ(qobject_cast<QFrame*>(frame)->frameShape(), QFrame::Box);
  EXPECT_EQ(qobject_cast<QListWidget*>(FindControl(&dialog, 1057))->selectionMode(),
            QAbstractItemView::MultiSelection);
  EXPECT_FALSE(FindControlAs<QComboBox>(&dialog, 1076)->isEditable());
  // ES_MULTILINE changes the widget's class: the same EDITTEXT statement without it, as for 1038,
  // gives a QLineEdit.
  auto* multiLine = FindControlAs<QPlainTextEdit>(&dialog, 1041);
  ASSERT_NE(multiLine, nullptr);
  // The dialog is never shown in this test, so isVisible() would be false for each child.
  // isHidden() is true just for a widget that was hidden itself, here by NOT WS_VISIBLE.
  EXPECT_TRUE(multiLine->isHidden());
  EXPECT_NE(FindControlAs<QGroupBox>(&dialog, 1090), nullptr);
  EXPECT_EQ(FindControl(&dialog, 4242), nullptr);

  // The label's mnemonic leads to the box after it; the label shows its text.
  auto* groupsLabel = FindControlAs<QLabel>(&dialog, 1083);
  ASSERT_NE(groupsLabel, nullptr);
  EXPECT_EQ(groupsLabel->buddy(), FindControl(&dialog, 1057));
}

// Qt by default makes radio buttons with one parent exclude each other. Without a separate group
// per WS_GROUP, pressing 1049 would clear 1047.
TEST_F(ResourceWidgetsTest, RadioButtonsAreExclusiveWithinTheirGroupOnly) {
  const ResourceScript script = Script(kSearchLike);
  QDialog dialog;
  BuildDialogControls(&dialog, *script.Dialog("SEARCHDLG"));
  dialog.show();
  auto* current = FindControlAs<QRadioButton>(&dialog, 1046);
  auto* groups = FindControlAs<QRadioButton>(&dialog, 1047);
  auto* all = FindControlAs<QRadioButton>(&dialog, 1048);
  auto* other = FindControlAs<QRadioButton>(&dialog, 1049);
  ASSERT_TRUE(current && groups && all && other);
  // Pressed on the indicator: a radio button takes presses on its indicator and its text only.
  const auto press = [](QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(4, radio->height() / 2));
  };
  press(groups);
  press(other);
  EXPECT_TRUE(groups->isChecked());
  EXPECT_TRUE(other->isChecked());
  // A press within the first group moves its mark from 1047 to 1048 and must leave 1049 in the
  // other group as it was.
  press(all);
  EXPECT_TRUE(all->isChecked());
  EXPECT_FALSE(groups->isChecked());
  EXPECT_TRUE(other->isChecked());
}

TEST_F(ResourceWidgetsTest, NotificationsReachTheHandlerWithTheControlsId) {
  const ResourceScript script = Script(kSearchLike);
  QDialog dialog;
  BuildDialogControls(&dialog, *script.Dialog("SEARCHDLG"));
  std::vector<std::pair<int, ControlNotification>> seen;
  // Connected once the controls are built, so what is collected comes from the steps below.
  ConnectControlNotifications(&dialog, [&seen](int id, ControlNotification notification) {
    seen.emplace_back(id, notification);
  });
  dialog.show();
  QTest::mouseClick(FindControlAs<QPushButton>(&dialog, 1), Qt::LeftButton);
  FindControlAs<QLineEdit>(&dialog, 1038)->setText("word");
  auto* list = FindControlAs<QListWidget>(&dialog, 1057);
  // Adding a line must not count as a change of selection; selecting it on the next line must.
  AddListString(list, "one");
  list->item(0)->setSelected(true);
  const std::vector<std::pair<int, ControlNotification>> expected{
      {1, ControlNotification::Clicked},
      {1038, ControlNotification::Changed},
      {1057, ControlNotification::SelectionChanged},
  };
  // The whole list is compared, so a repeated or unexpected notification fails the test as well as
  // a missing one.
  EXPECT_EQ(seen, expected);
}

TEST_F(ResourceWidgetsTest, SortedListsInsertLinesInPlaceIgnoringCase) {
  const ResourceScript script = Script(kSearchLike);
  QDialog dialog;
  BuildDialogControls(&dialog, *script.Dialog("SEARCHDLG"));
  auto* sorted = FindControlAs<QListWidget>(&dialog, 1057);
  // Apple goes before pear and banana between them. The last one, apple, equals Apple when case is
  // ignored and goes after it, so equal lines keep the order in which they were added.
  for (const char* text : {"pear", "Apple", "banana", "apple"}) AddListString(sorted, text);
  QStringList lines;
  for (int i = 0; i < sorted->count(); ++i) lines << sorted->item(i)->text();
  EXPECT_EQ(lines, QStringList({"Apple", "apple", "banana", "pear"}));

  QListWidget unsorted;
  AddListString(&unsorted, "b");
  // The result is the index of the new line. Without sorting "a" is appended after "b", hence 1; a
  // sorted list would have put it at 0.
  EXPECT_EQ(AddListString(&unsorted, "a"), 1);
}

TEST_F(ResourceWidgetsTest, MenuBarActionsKeepIdsStatesAndSendTheirCommand) {
  const ResourceScript script = Script(R"(
    M MENU BEGIN
      POPUP "&File" BEGIN
        MENUITEM "&Open...", 107
        MENUITEM SEPARATOR
        POPUP "More" BEGIN MENUITEM "Deep", 300, CHECKED END
      END
      POPUP "&Topic" BEGIN MENUITEM "&Contents...", 116, GRAYED END
    END)");
  QMainWindow window;
  std::vector<int> chosen;
  BuildMenuBar(window.menuBar(), *script.Menu("M"), [&chosen](int id) { chosen.push_back(id); });
  const QList<QAction*> top = window.menuBar()->actions();
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[0]->text(), "&File");
  // The search goes down through submenus: 300 sits two levels below the bar, in More under File.
  QAction* open = FindMenuCommand(window.menuBar(), 107);
  QAction* deep = FindMenuCommand(window.menuBar(), 300);
  QAction* contents = FindMenuCommand(window.menuBar(), 116);
  ASSERT_TRUE(open && deep && contents);
  EXPECT_EQ(MenuCommandId(open), 107);
  EXPECT_TRUE(open->isEnabled());
  EXPECT_FALSE(contents->isEnabled());
  EXPECT_TRUE(deep->isChecked());
  EXPECT_EQ(FindMenuCommand(window.menuBar(), 999), nullptr);
  open->trigger();
  deep->trigger();
  // One handler serves the whole bar and gets the id of the chosen item, whatever its depth.
  EXPECT_EQ(chosen, std::vector<int>({107, 300}));
}

TEST_F(ResourceWidgetsTest, AcceleratorsBecomeTheirKeySequences) {
  struct Row {
    ResourceAccelerator accelerator;
    QKeySequence expected;
  };
  // Each accelerator gives its key, whether that is a virtual key, control, the other two
  // modifiers and the command. A character key tells case apart, so 'a' is the plain key and 'A'
  // needs Shift, but 'C' with control set stays Ctrl+C. 0x70 is the code of F1 and 0x2E that of
  // Delete. 0xFF has no Qt key, so its sequence is empty.
  const Row rows[] = {
      {{0x09, true, true, false, false, 128}, QKeySequence(Qt::CTRL | Qt::Key_Tab)},
      {{'C', false, true, false, false, 112}, QKeySequence(Qt::CTRL | Qt::Key_C)},
      {{'a', false, false, false, false, 1}, QKeySequence(Qt::Key_A)},
      {{'A', false, false, false, false, 1}, QKeySequence(Qt::SHIFT | Qt::Key_A)},
      {{0x70, true, false, true, true, 1}, QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F1)},
      {{0x2E, true, false, false, false, 1}, QKeySequence(Qt::Key_Delete)},
      {{0xFF, true, false, false, false, 1}, QKeySequence()},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(KeySequenceOf(row.accelerator), row.expected)
        << row.expected.toString().toStdString();
  }
}

TEST_F(ResourceWidgetsTest, InstalledAcceleratorSendsItsCommandWhileTheWindowIsActive) {
  const ResourceScript script = Script(R"(
    K ACCELERATORS BEGIN
      VK_TAB, 128, VIRTKEY, CONTROL
      0xFF, 5, VIRTKEY
    END)");
  QWidget window;
  std::vector<int> sent;
  // The count covers just the entries that could be installed: 0xFF has no key sequence and is
  // left out, which leaves 1 of the 2.
  EXPECT_EQ(InstallAccelerators(&window, *script.Accelerators("K"),
                                [&sent](int command) { sent.push_back(command); }),
            1);
  window.show();
  window.activateWindow();
  // Qt delivers shortcuts to the active window, and activation arrives later through the event
  // loop. Keys sent without this wait could go unanswered.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Tab without Ctrl must send nothing; the single 128 expected below comes from the second key
  // press.
  QTest::keyClick(&window, Qt::Key_Tab);
  QTest::keyClick(&window, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(sent, std::vector<int>({128}));
}

}  // namespace
}  // namespace desktop
