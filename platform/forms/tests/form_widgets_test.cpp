// Widgets built from form text, on the offscreen platform: names, pixel geometry, the menu tree,
// control arrays, the built-in classes, event hookups and build errors.
#include "form_widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "panel_frame.h"
#include "test_support.h"

namespace forms {
namespace {

// The pane control stands in for the magazine player's: a plain widget that remembers its index.
class PaneStandIn : public QWidget {
 public:
  // Keeps the index the factory read from the control's node, so a test can check that the right
  // node reached it.
  explicit PaneStandIn(std::optional<int> index) : index_(index) {}
  std::optional<int> index_;
};

// Gives each test its own builder and a helper that goes from form text to a built form in one
// call.
class FormWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The builder refuses a form containing a class it has no factory for, so this must be
    // registered before the DocMV fixtures can be built.
    builder_.RegisterClass("Medview", [](const Node& control) {
      return std::make_unique<PaneStandIn>(control.Index());
    });
  }

  // Parses the text and builds it. A failure at either step is recorded without stopping the test,
  // and the result is null, so callers have to assert the pointer before using it. The default of
  // 15 twips per pixel is 1440 twips per inch at 96 dpi.
  std::unique_ptr<FormInstance> Build(const std::string& text, double twipsPerPixel = 15,
                                      std::filesystem::path pictures = {}) {
    Result<FormText> parsed = FormText::Parse(text);
    EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().ToString());
    if (!parsed) return nullptr;
    BuildOptions options;
    options.twipsPerPixel = twipsPerPixel;
    options.pictureDirectory = std::move(pictures);
    Result<std::unique_ptr<FormInstance>> built = builder_.Build(parsed.value(), options);
    EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error().ToString());
    return built ? std::move(built.value()) : nullptr;
  }

  FormBuilder builder_;
};

// Lists the entries of a menu or menu bar in order, writing separators as "-" so that their places
// show up in the comparison.
std::vector<QString> Captions(const QWidget& menu) {
  std::vector<QString> captions;
  for (QAction* action : menu.actions()) {
    captions.push_back(action->isSeparator() ? QString("-") : action->text());
  }
  return captions;
}

TEST_F(FormWidgetsTest, PlayerFormBuildsWithNamesAndPixelGeometry) {
  auto form = Build(testing::Fixture("DocMV.frm"));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Window()->objectName(), "frmMV");
  EXPECT_EQ(form->Window()->windowTitle(), "Document Title Player");
  EXPECT_EQ(form->Client()->size(), QSize(632, 434));  // 9480 x 6510 twips
  // The form's own name finds the window, like the name of any control in it.
  EXPECT_EQ(form->Control<QWidget>("frmMV"), form->Window());

  struct Placed {
    const char* name;
    QRect geometry;
  };
  // Positions are in pixels relative to the client area. For btnFind, a Left of 2010 twips / 15
  // gives x = 134.
  const Placed buttons[] = {
      {"btnHome", {4, 6, 65, 22}},
      {"btnFind", {134, 6, 65, 22}},
      {"btnNext", {459, 6, 65, 22}},
      {"btnNotes", {525, 6, 57, 22}},
  };
  for (const Placed& placed : buttons) {
    auto* button = form->Control<QPushButton>(placed.name);
    ASSERT_NE(button, nullptr) << placed.name;
    EXPECT_EQ(button->objectName(), placed.name);
    EXPECT_EQ(button->geometry(), placed.geometry) << placed.name;
    EXPECT_EQ(button->parentWidget(), form->Client());
  }
  // Control names are matched without regard to case.
  EXPECT_EQ(form->Control<QPushButton>("BTNFIND")->text(), "Find");
  EXPECT_TRUE(form->Control<QPushButton>("btnHome")->isEnabled());
  EXPECT_FALSE(form->Control<QPushButton>("btnIndex")->isEnabled());
  // The control exists but is a push button, so asking for it as a label gives null.
  EXPECT_EQ(form->Control<QLabel>("btnHome"), nullptr);

  // Children of a window that is not shown report themselves as not visible. Without this call the
  // checks for hidden controls would pass whatever the form says.
  form->Window()->show();
  EXPECT_TRUE(form->Control<QWidget>("btnHome")->isVisible());
  EXPECT_FALSE(form->Control<QWidget>("Medview1")->isVisible());
  EXPECT_FALSE(form->Control<QWidget>("pbPage", 0)->isVisible());
}

TEST_F(FormWidgetsTest, ControlArraysAreNamedByIndexAndNestInTheirContainers) {
  auto form = Build(testing::Fixture("DocMV.frm"));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Indices("mvPane"), (std::vector<int>{0, 1, 2}));
  // A control that is not part of an array has no indices, so the list is empty.
  EXPECT_EQ(form->Indices("btnHome"), std::vector<int>{});
  auto* pane = form->Control<QWidget>("mvPane", 2);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->objectName(), "mvPane_2");
  // PaneStandIn has no Q_OBJECT macro, so qobject_cast cannot be used for it. The cast relies on
  // the factory from SetUp having made this widget.
  EXPECT_EQ(static_cast<PaneStandIn*>(pane)->index_, 2);
  EXPECT_EQ(pane->parentWidget()->objectName(), "pPane_2");
  EXPECT_EQ(pane->parentWidget()->parentWidget()->objectName(), "pbPage_1");
  // Sizes round to the nearest pixel: 9430 / 15 = 628.67 becomes 629, and 3907 / 15 = 260.47
  // becomes 260.
  EXPECT_EQ(pane->geometry(), QRect(2, 2, 629, 260));  // 30, 30, 9430, 3907 twips
  // An array element is also found by its full object name, but the bare array name below does not
  // pick one of the elements.
  EXPECT_EQ(form->Control<QWidget>("mvPane_2"), pane);
  EXPECT_EQ(form->Control<QWidget>("mvPane"), nullptr);
  EXPECT_NE(form->Control<QFrame>("pPane", 1), nullptr);
  EXPECT_EQ(form->Control<QWidget>("mvPane", 3), nullptr);
}

TEST_F(FormWidgetsTest, MenusFormATreeWithSeparatorsStatesAndShortcuts) {
  auto form = Build(testing::Fixture("DocMV.frm"));
  ASSERT_TRUE(form);
  ASSERT_NE(form->MenuBar(), nullptr);
  EXPECT_EQ(Captions(*form->MenuBar()),
            (std::vector<QString>{"&File", "&Edit", "&Bookmark", "F&ind", "&Help"}));
  auto* file = form->Control<QMenu>("mnuFile");
  ASSERT_NE(file, nullptr);
  // A menu with entries can be fetched in two ways: as the QMenu that holds them, or as the action
  // that shows it in its parent.
  EXPECT_EQ(form->Control<QAction>("mnuFile"), file->menuAction());
  EXPECT_EQ(Captions(*file),
            (std::vector<QString>{"&Open...", "-", "&Print Current Topic...",
                                  "Print &Marked Topics...", "Print &All Topics...", "Mar&k Topic",
                                  "-", "Print &Setup...", "-", "E&xit"}));
  EXPECT_EQ(form->Control<QAction>("mnuSpace0")->objectName(), "mnuSpace0");
  EXPECT_TRUE(form->Control<QAction>("mnuSpace0")->isSeparator());
  EXPECT_FALSE(form->Control<QAction>("mnuPrintCurrent")->isEnabled());
  // The enabled state of a top-level menu is read from its action, just like that of a single
  // entry.
  EXPECT_FALSE(form->Control<QAction>("mnuEdit")->isEnabled());
  EXPECT_EQ(form->Control<QAction>("mnuCopy")->shortcut(), QKeySequence("Ctrl+C"));
  EXPECT_EQ(form->Control<QAction>("mnuHelpTopics")->shortcut(), QKeySequence("F1"));
  EXPECT_TRUE(form->Control<QAction>("mnuHighlights")->isChecked());
  // An entry that the form does not check stays a plain one, without a check mark to toggle.
  EXPECT_FALSE(form->Control<QAction>("mnuCopy")->isCheckable());
  EXPECT_FALSE(form->Control<QAction>("mnuBookmarkItem", 0)->isVisible());
  EXPECT_EQ(form->Control<QMenu>("mnuSearch")->actions().size(), 6);
}

TEST_F(FormWidgetsTest, EditsMadeForAPlayerShowInItsWidgets) {
  // This fixture is a variant of the player form with the search controls hidden and the buttons
  // after them moved.
  auto form = Build(testing::Fixture("DocMV.search-off.frm"));
  ASSERT_TRUE(form);
  form->Window()->show();
  EXPECT_FALSE(form->Control<QWidget>("btnFind")->isVisible());
  EXPECT_EQ(form->Control<QWidget>("btnNext")->x(), 393);  // 5895 twips
  EXPECT_FALSE(form->Control<QAction>("mnuTextFind")->isVisible());
  // The dialog control is fetched as a plain QObject, and its form property is read back by name
  // through Qt's property system.
  QObject* dialog = form->Control<QObject>("CommonDialog1");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->property("HelpFile").toString(), "My Help.HLP");
  auto* timer = form->Control<QTimer>("tmrStatus");
  ASSERT_NE(timer, nullptr);
  // The interval is in milliseconds, so the twips scale does not touch it.
  EXPECT_EQ(timer->interval(), 250);
  // The timer runs as soon as the form is built, before a handler is hooked up.
  EXPECT_TRUE(timer->isActive());
}

TEST_F(FormWidgetsTest, TabIndexOrdersTheFocusChain) {
  auto form = Build(testing::Fixture("DocMV.frm"));
  ASSERT_TRUE(form);
  // btnIndex is disabled in this form but keeps its place, because the chain holds disabled
  // widgets too and skips them only when the focus moves.
  EXPECT_EQ(form->Control<QWidget>("btnHome")->nextInFocusChain(),
            form->Control<QWidget>("btnIndex"));
  EXPECT_EQ(form->Control<QWidget>("btnNext")->nextInFocusChain(),
            form->Control<QWidget>("btnNotes"));
}

// Form text shared by the class test and the handler test. The first of them expects pixel values
// worked out from these twips, so a changed size or position here needs a changed number there.
// The TabIndex values matter as well: lblName is 4 and txtSplashPage 5, which makes the text box
// the label's buddy, while lblLoose has none.
const char* const kWizardPage =
    "VERSION 5.00\r\n"
    "Begin VB.Form frmWiz3\r\n"
    "   BorderStyle     =   3  'Fixed Dialog\r\n"
    "   Caption         =   \"Document Wizard\"\r\n"
    "   ClientHeight    =   5130\r\n"
    "   ClientWidth     =   8130\r\n"
    "   BeginProperty Font\r\n"
    "      Name            =   \"Arial\"\r\n"
    "      Size            =   9\r\n"
    "      Weight          =   700\r\n"
    "   EndProperty\r\n"
    "   Begin VB.Frame fraNavigation\r\n"
    "      Caption         =   \"Navigation\"\r\n"
    "      Height          =   1800\r\n"
    "      Left            =   240\r\n"
    "      TabIndex        =   0\r\n"
    "      Top             =   240\r\n"
    "      Width           =   3600\r\n"
    "      Begin VB.CheckBox chkBrowse\r\n"
    "         Caption         =   \"Browse Sequences\"\r\n"
    "         Height          =   300\r\n"
    "         Left            =   120\r\n"
    "         TabIndex        =   1\r\n"
    "         Top             =   360\r\n"
    "         Value           =   1  'Checked\r\n"
    "         Width           =   3000\r\n"
    "      End\r\n"
    "   End\r\n"
    "   Begin VB.OptionButton optSplash\r\n"
    "      Caption         =   \"Use splash screen\"\r\n"
    "      TabIndex        =   2\r\n"
    "   End\r\n"
    "   Begin VB.OptionButton optNoSplash\r\n"
    "      Caption         =   \"No splash screen\"\r\n"
    "      TabIndex        =   3\r\n"
    "      Value           =   -1  'True\r\n"
    "   End\r\n"
    "   Begin VB.Label lblName\r\n"
    "      Caption         =   \"&Filename:\"\r\n"
    "      TabIndex        =   4\r\n"
    "   End\r\n"
    "   Begin VB.TextBox txtSplashPage\r\n"
    "      Text            =   \"splash.bmp\"\r\n"
    "      TabIndex        =   5\r\n"
    "      BackColor       =   &H000000FF&\r\n"
    "      ForeColor       =   &H80000012&\r\n"
    "   End\r\n"
    "   Begin VB.TextBox txtNotes\r\n"
    "      MultiLine       =   -1  'True\r\n"
    "      Text            =   \"a\"\r\n"
    "      TabIndex        =   6\r\n"
    "   End\r\n"
    "   Begin VB.Label lblLoose\r\n"
    "      Caption         =   \"Save && &Quit\"\r\n"
    "   End\r\n"
    "   Begin VB.ListBox lstGroups\r\n"
    "      TabIndex        =   7\r\n"
    "   End\r\n"
    "   Begin VB.ComboBox cboIndex\r\n"
    "      Style           =   2  'Dropdown List\r\n"
    "      TabIndex        =   8\r\n"
    "   End\r\n"
    "   Begin VB.Image imgPreview\r\n"
    "      Stretch         =   -1  'True\r\n"
    "   End\r\n"
    "   Begin Threed.SSPanel pnlStep\r\n"
    "      Caption         =   \"3\"\r\n"
    "      BevelOuter      =   1\r\n"
    "   End\r\n"
    "   Begin RichTextLib.RichTextBox rtfAbout\r\n"
    "      Locked          =   -1  'True\r\n"
    "   End\r\n"
    "   Begin ComctlLib.ProgressBar prgBuild\r\n"
    "      Max             =   20\r\n"
    "      Value           =   5\r\n"
    "   End\r\n"
    "   Begin VB.CommandButton btnNext\r\n"
    "      Caption         =   \"&Next>\"\r\n"
    "      Default         =   -1  'True\r\n"
    "      TabIndex        =   9\r\n"
    "   End\r\n"
    "   Begin VB.CommandButton btnCancel\r\n"
    "      Cancel          =   -1  'True\r\n"
    "      Caption         =   \"Cancel\"\r\n"
    "      TabIndex        =   10\r\n"
    "   End\r\n"
    "End\r\n";

TEST_F(FormWidgetsTest, EachBuiltInClassGetsItsWidgetAndProperties) {
  auto form = Build(kWizardPage, 12);  // 120 dpi
  ASSERT_TRUE(form);
  // Pairs each control with the exact class its widget must have. A typed lookup alone would be
  // looser, since a QLabel, for example, is also a QFrame.
  const std::pair<const char*, const char*> classes[] = {
      {"fraNavigation", "QGroupBox"}, {"chkBrowse", "QCheckBox"},
      {"optSplash", "QRadioButton"},  {"lblName", "QLabel"},
      {"txtSplashPage", "QLineEdit"}, {"txtNotes", "QPlainTextEdit"},
      {"lstGroups", "QListWidget"},   {"cboIndex", "QComboBox"},
      {"imgPreview", "QLabel"},       {"pnlStep", "forms::detail::PanelFrame"},
      {"rtfAbout", "QTextEdit"},      {"prgBuild", "QProgressBar"},
      {"btnNext", "QPushButton"},
  };
  for (const auto& [name, className] : classes) {
    QObject* object = form->Control<QObject>(name);
    ASSERT_NE(object, nullptr) << name;
    EXPECT_STREQ(object->metaObject()->className(), className) << name;
  }

  // Both sizes end in a half and round up: 8130 / 12 = 677.5 becomes 678, and 5130 / 12 = 427.5
  // becomes 428.
  EXPECT_EQ(form->Window()->size(), QSize(678, 428));  // 8130 x 5130 twips at 12 per pixel
  // Equal minimum and maximum sizes keep the user from resizing the window, as the form's fixed
  // border style asks.
  EXPECT_EQ(form->Window()->minimumSize(), form->Window()->maximumSize());
  EXPECT_EQ(form->Window()->font().family(), "Arial");
  // The form gives Weight 700, which is the weight of a bold font.
  EXPECT_TRUE(form->Window()->font().bold());
  EXPECT_EQ(form->Window()->font().pointSizeF(), 9.0);

  auto* check = form->Control<QCheckBox>("chkBrowse");
  EXPECT_EQ(check->checkState(), Qt::Checked);
  EXPECT_EQ(check->parentWidget(), form->Control<QWidget>("fraNavigation"));
  // Relative to the frame, not the form: 120 / 12 = 10, 360 / 12 = 30, 3000 / 12 = 250 and 300 /
  // 12 = 25.
  EXPECT_EQ(check->geometry(), QRect(10, 30, 250, 25));
  EXPECT_FALSE(form->Control<QRadioButton>("optSplash")->isChecked());
  EXPECT_TRUE(form->Control<QRadioButton>("optNoSplash")->isChecked());
  EXPECT_EQ(form->Control<QPlainTextEdit>("txtNotes")->toPlainText(), "a");
  // Style 2 is the list that only lets the user pick an entry, so there is no text field to type
  // in.
  EXPECT_FALSE(form->Control<QComboBox>("cboIndex")->isEditable());
  EXPECT_TRUE(form->Control<QLabel>("imgPreview")->hasScaledContents());
  // The cast is valid because the class list above has already compared this widget's exact class
  // name.
  EXPECT_EQ(static_cast<detail::PanelFrame*>(form->Control<QFrame>("pnlStep"))->caption(), "3");
  EXPECT_EQ(form->Control<QFrame>("pnlStep")->frameShadow(), QFrame::Sunken);
  EXPECT_TRUE(form->Control<QTextEdit>("rtfAbout")->isReadOnly());
  EXPECT_EQ(form->Control<QProgressBar>("prgBuild")->maximum(), 20);
  EXPECT_EQ(form->Control<QProgressBar>("prgBuild")->value(), 5);

  auto* text = form->Control<QLineEdit>("txtSplashPage");
  EXPECT_EQ(text->text(), "splash.bmp");
  // Form colours hold red in the lowest byte, so &H000000FF& is pure red, not blue. For a text box
  // the background goes into the Base role.
  EXPECT_EQ(text->palette().color(QPalette::Base), QColor(255, 0, 0));
  // The high bit marks a system colour. Such a value is taken from the application's palette, here
  // button text, and then set as the text colour of the box.
  EXPECT_EQ(text->palette().color(QPalette::Text),
            QApplication::palette().color(QPalette::ButtonText));

  // A label's mnemonic moves the focus to the next control in tab order; without a following
  // control the "&" is only not shown.
  EXPECT_EQ(form->Control<QLabel>("lblName")->buddy(), text);
  // Without a buddy QLabel would show each "&" as it stands. So the doubled one becomes a single
  // character, and the mark before Quit is dropped.
  EXPECT_EQ(form->Control<QLabel>("lblLoose")->text(), "Save & Quit");
}

TEST_F(FormWidgetsTest, HookedHandlersRunOnTheirEvents) {
  auto form = Build(kWizardPage);
  ASSERT_TRUE(form);
  form->Window()->show();
  // The clicks and key presses below are meant for a window that is really on screen, so the test
  // waits until it is exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Window()));
  std::map<std::string, int> calls;
  // Makes a handler that counts its calls under the given name. The map is captured by reference,
  // so all handlers add to the same one.
  auto count = [&calls](const char* what) { return [&calls, what] { ++calls[what]; }; };
  ASSERT_TRUE(form->OnClick("btnNext", count("next")).ok());
  ASSERT_TRUE(form->OnClick("btnCancel", count("cancel")).ok());
  ASSERT_TRUE(form->OnClick("chkBrowse", count("check")).ok());
  // QLabel has no clicked signal of its own, yet a form label has a Click event, so the hookup
  // must work here too.
  ASSERT_TRUE(form->OnClick("lblName", count("label")).ok());
  ASSERT_TRUE(form->OnChange("txtSplashPage", count("change")).ok());
  ASSERT_TRUE(form->OnChange("txtNotes", count("notes")).ok());
  ASSERT_TRUE(form->OnDblClick("lstGroups", count("list")).ok());

  QTest::mouseClick(form->Control<QPushButton>("btnNext"), Qt::LeftButton);
  QTest::mouseClick(form->Control<QCheckBox>("chkBrowse"), Qt::LeftButton);
  QTest::mouseClick(form->Control<QLabel>("lblName"), Qt::LeftButton);
  // Setting the text from code counts as a change, just as typing does.
  form->Control<QLineEdit>("txtSplashPage")->setText("other.bmp");
  form->Control<QPlainTextEdit>("txtNotes")->setPlainText("b");
  // Both keys go to the text box, not to a button. This shows that Esc and Enter reach the Cancel
  // and Default buttons from another control that has the focus.
  QTest::keyClick(form->Control<QLineEdit>("txtSplashPage"), Qt::Key_Escape);
  QTest::keyClick(form->Control<QLineEdit>("txtSplashPage"), Qt::Key_Return);

  EXPECT_EQ(calls["next"], 2);    // the click and the Enter key (Default)
  EXPECT_EQ(calls["cancel"], 1);  // the Esc key (Cancel)
  EXPECT_EQ(calls["check"], 1);
  EXPECT_EQ(calls["label"], 1);
  EXPECT_EQ(calls["change"], 1);
  EXPECT_EQ(calls["notes"], 1);
  // The box starts out checked, so the one click must have cleared it: the handler runs in
  // addition to the normal toggling, not instead of it.
  EXPECT_FALSE(form->Control<QCheckBox>("chkBrowse")->isChecked());
}

TEST_F(FormWidgetsTest, MenuTimerAndArrayHandlersRun) {
  auto form = Build(testing::Fixture("DocMV.frm"));
  ASSERT_TRUE(form);
  int exits = 0, ticks = 0, paneClicks = 0;
  ASSERT_TRUE(form->OnMenu("mnuExit", [&exits] { ++exits; }).ok());
  // A menu entry takes a Click hookup as well as a Menu hookup, and the second handler joins the
  // first. Adding 1 and 10 makes the sum of 11 possible only if each ran exactly once.
  ASSERT_TRUE(form->OnClick("mnuExit", [&exits] { exits += 10; }).ok());
  ASSERT_TRUE(form->OnTimer("tmrStatus", [&ticks] { ++ticks; }).ok());
  // Hooks up a single element of the array. The later click on pane 0 must leave the count at 1.
  ASSERT_TRUE(form->OnClick("mvPane", 1, [&paneClicks] { ++paneClicks; }).ok());

  form->Control<QAction>("mnuExit")->trigger();
  EXPECT_EQ(exits, 11);
  // Runs the event loop while waiting, since a timer cannot fire without it. It returns on the
  // first tick, and the five seconds are only the upper bound.
  EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks > 0; }, 5000));
  form->Window()->show();
  QTest::mouseClick(form->Control<QWidget>("mvPane", 1), Qt::LeftButton);
  QTest::mouseClick(form->Control<QWidget>("mvPane", 0), Qt::LeftButton);
  EXPECT_EQ(paneClicks, 1);
}

TEST_F(FormWidgetsTest, HookupsForMissingControlsOrEventsFail) {
  auto form = Build(testing::Fixture("DocMV.frm"));
  ASSERT_TRUE(form);
  auto nothing = [] {};
  struct Case {
    Status status;
    const char* message;
  };
  // The hookups are tried while this list is being filled, so the loop below only looks at the
  // results. An array element appears in the message with its index in parentheses, and an event
  // the control lacks is named.
  const Case cases[] = {
      {form->OnClick("btnContents", nothing), "the form has no control btnContents"},
      {form->OnClick("mvPane", 9, nothing), "the form has no control mvPane(9)"},
      {form->OnTimer("btnHome", nothing), "btnHome has no Timer event"},
      {form->OnChange("btnHome", nothing), "btnHome has no Change event"},
      {form->OnMenu("btnHome", nothing), "btnHome has no Menu event"},
      {form->OnDblClick("btnHome", nothing), "btnHome has no DblClick event"},
      {form->OnClick("CommonDialog1", nothing), "CommonDialog1 has no Click event"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.status.ok()) << c.message;
    EXPECT_EQ(c.status.error().message, c.message);
  }
}

TEST_F(FormWidgetsTest, NamedPicturesAreLoadedAndAnImageTakesTheirSize) {
  testing::ScratchDir dir;
  // Deliberately not square and much larger than the control in the form, so a wrong or swapped
  // size would show.
  QPixmap picture(40, 30);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(QString::fromStdString((dir / "splash.png").string())));
  auto form = Build(
      "Begin VB.Form frmSplash\n"
      "   Begin VB.Image Image1\n"
      "      Picture = \"splash.png\"\n"
      "      Left = 150\n"
      "      Width = 15\n"
      "      Height = 15\n"
      "   End\n"
      "   Begin VB.PictureBox picSide\n"
      "      Picture = \"frmSplash.frx\":0000\n"
      "   End\n"
      "End\n",
      15, dir.path());
  ASSERT_TRUE(form);
  auto* image = form->Control<QLabel>("Image1");
  EXPECT_EQ(image->pixmap().size(), QSize(40, 30));
  // The form asks for 15 x 15 twips, which is one pixel, but an image without Stretch takes the
  // size of its picture. Left is 150 / 15 = 10, and the missing Top counts as 0.
  EXPECT_EQ(image->geometry(), QRect(10, 0, 40, 30));
  // A reference into a side file leaves the picture empty and the build succeeds, unlike a named
  // picture file that cannot be loaded.
  EXPECT_TRUE(form->Control<QLabel>("picSide")->pixmap().isNull());
}

TEST_F(FormWidgetsTest, TwipsComeFromTheScreenUnlessGiven) {
  // A scale of 0 tells the builder to work it out from the screen.
  auto form = Build(testing::Fixture("DocMV.frm"), 0);
  ASSERT_TRUE(form);
  double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
  // An inch has 1440 twips, so at 96 dpi a pixel is 15 twips and the button sits at 2010 / 15 =
  // 134. Reading the dpi here keeps the test independent of the screen it runs on.
  EXPECT_EQ(form->Control<QWidget>("btnFind")->x(), std::lround(2010 / (1440.0 / dpi)));
}

TEST_F(FormWidgetsTest, BrokenFormsAreRefusedWithTheControlsLine) {
  struct Case {
    const char* what;
    std::string body;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"unknown class", "Begin Grid.Grid grdA\nEnd\n", 2,
       "no widget is known for the class Grid.Grid of grdA"},
      {"bad number", "Begin VB.Label lblA\n Left = abc\nEnd\n", 2, "Left of lblA is not a number"},
      {"bad colour", "Begin VB.Label lblA\n BackColor = &H0500FF00&\nEnd\n", 2,
       "BackColor of lblA is not a colour this system knows"},
      {"same name twice", "Begin VB.Label lblA\nEnd\nBegin VB.Label lblA\nEnd\n", 4,
       "two controls are named lblA"},
      {"array and single control",
       "Begin VB.Label lblA\n Index = 0\nEnd\nBegin VB.Label lblA\nEnd\n", 5,
       "two controls are named lblA"},
      {"bad Index", "Begin VB.Label lblA\n Index = -1\nEnd\n", 2, "Index of lblA is not"},
      {"menu in a frame", "Begin VB.Frame fraA\n Begin VB.Menu mnuA\n End\nEnd\n", 3,
       "the menu entry mnuA is not directly in the form"},
      {"control in a menu", "Begin VB.Menu mnuA\n Begin VB.Label lblA\n End\nEnd\n", 3,
       "only menu entries may sit in the menu mnuA"},
      {"unknown shortcut", "Begin VB.Menu mnuA\n Shortcut = ^{PAUSE}\nEnd\n", 2,
       "unknown shortcut ^{PAUSE}"},
      {"missing picture", "Begin VB.Image imgA\n Picture = \"none.bmp\"\nEnd\n", 2,
       "cannot load the picture"},
      {"factory that makes nothing", "Begin Broken brkA\nEnd\n", 2,
       "the factory for Broken made no widget"},
  };
  // Stands for a factory that returns null, which the builder has to report as an error.
  builder_.RegisterClass("Broken", [](const Node&) { return std::unique_ptr<QWidget>(); });
  for (const Case& c : cases) {
    Result<FormText> parsed = FormText::Parse("Begin VB.Form frmA\n" + c.body + "End\n");
    // Each text must be valid for the parser, so that the error checked below can only come from
    // building.
    ASSERT_TRUE(parsed.ok()) << c.what << ": " << parsed.error().ToString();
    // Calls the builder directly, because the fixture's own Build would record the expected error
    // as a test failure. The options are 15 twips per pixel and an empty picture directory.
    Result<std::unique_ptr<FormInstance>> built = builder_.Build(parsed.value(), {15, {}});
    ASSERT_FALSE(built.ok()) << c.what;
    EXPECT_EQ(built.error().line, c.line) << c.what << ": " << built.error().ToString();
    EXPECT_NE(built.error().message.find(c.message), std::string::npos)
        << c.what << ": " << built.error().ToString();
  }
}

}  // namespace
}  // namespace forms
