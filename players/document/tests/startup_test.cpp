// Start-up over the fixture title: the empty faceplate, the states a title leaves, a failed
// open, File > Open, Ctrl+Tab, About, Exit and the screenshot run of the program.
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "commands.h"
#include "player_fixture.h"
#include "player_ids.h"
#include "tests/support/scratch_directory.h"
#include "topic_window.h"

namespace player::testing {
namespace {

constexpr std::array<int, 8> kButtons{kBtnContents, kBtnIndex, kBtnSearch, kBtnNextHighlight,
                                      kBtnHistory,  kBtnBack,  kBtnPrev,   kBtnNext};

class StartupTest : public PlayerTest {
 protected:
  // A missing button is recorded as a failure of its own and then reads as disabled, so a check
  // that expects a disabled button cannot pass quietly when the control is gone.
  bool ButtonEnabled(int id) {
    QWidget* button = desktop::FindControl(state.faceplate, id);
    EXPECT_NE(button, nullptr) << id;
    return button != nullptr && button->isEnabled();
  }
  bool HasMenuItem(int command) {
    return desktop::FindMenuCommand(window->menuBar(), command) != nullptr;
  }
  // Collects the ids in menu-bar order, so a comparison with a literal list checks the order too.
  // Items whose id is -1 carry no command and are skipped. One level of menus is walked, and each
  // top entry must have a menu.
  std::vector<int> EnabledCommands() {
    std::vector<int> enabled;
    for (QAction* top : window->menuBar()->actions()) {
      for (QAction* item : top->menu()->actions()) {
        const int id = desktop::MenuCommandId(item);
        if (id != -1 && item->isEnabled()) enabled.push_back(id);
      }
    }
    return enabled;
  }
};

TEST_F(StartupTest, NoArgumentShowsTheEmptyFaceplateWithOnlyOpenExitAndAbout) {
  ASSERT_TRUE(Start(""));
  EXPECT_EQ(window->windowTitle(), "Kestrin");
  EXPECT_EQ(window->size(), QSize(640, 480));
  EXPECT_EQ(window->pos(), QPoint(0, 0));
  EXPECT_TRUE(window->isVisible());
  for (int id : kButtons) EXPECT_FALSE(ButtonEnabled(id)) << id;
  EXPECT_EQ(EnabledCommands(), std::vector<int>({kCmdOpen, kCmdExit, kCmdAbout}));
  EXPECT_EQ(state.mainTopic, nullptr);
  // The faceplate fills the client area; its frame sits 10 pixels under the buttons.
  EXPECT_EQ(state.faceplate->geometry(), window->centralWidget()->rect());
  const QWidget* index = desktop::FindControl(state.faceplate, kBtnIndex);
  const QWidget* frame = desktop::FindControl(state.faceplate, kFaceplateFrame);
  // QRect::bottom() is the last row inside the button, top + height - 1. With a bottom of 34 and a
  // faceplate 400 high, the frame starts at 34 + 11 = 45, leaving rows 35 to 44 free, and is 400 -
  // 34 - 21 = 345 high, so it ends at row 389 with 10 rows below it.
  EXPECT_EQ(frame->geometry(),
            QRect(10, index->geometry().bottom() + 11, state.faceplate->width() - 20,
                  state.faceplate->height() - index->geometry().bottom() - 21));
}

TEST_F(StartupTest, CtrlTabDoesNothingWithoutATitle) {
  ASSERT_TRUE(Start(""));
  QTest::keyClick(window.get(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_FALSE(state.hotspotHighlighting);
  // The command is also sent directly, past the keyboard, so the handler itself must refuse it
  // while no title is shown.
  EXPECT_EQ(HandleCommand(state, kCmdHotspotHighlighting), 0);
  EXPECT_FALSE(state.hotspotHighlighting);
}

TEST_F(StartupTest, TitleArgumentOpensTheTitleWithTheStartUpStates) {
  ASSERT_TRUE(StartWithFixture());
  ASSERT_NE(state.mainTopic, nullptr);
  EXPECT_EQ(window->windowTitle(), "Player Fixture");
  EXPECT_EQ(ShownName(state.mainTopic->scrollingPane), "Fixture Contents");
  // Index and Search on; the navigation buttons as the contents topic leaves them.
  EXPECT_TRUE(ButtonEnabled(kBtnIndex));
  EXPECT_TRUE(ButtonEnabled(kBtnSearch));
  EXPECT_FALSE(ButtonEnabled(kBtnContents));
  EXPECT_FALSE(ButtonEnabled(kBtnPrev));  // the first topic of the browse sequence
  EXPECT_TRUE(ButtonEnabled(kBtnNext));
  EXPECT_FALSE(ButtonEnabled(kBtnHistory));
  EXPECT_FALSE(ButtonEnabled(kBtnBack));
  EXPECT_FALSE(ButtonEnabled(kBtnNextHighlight));
  // The whole title-dependent set (those of it with a menu item) but Tile Windows, and Next.
  for (int command : kTitleCommands) {
    if (!HasMenuItem(command)) continue;
    // One comparison serves both cases: the expected state is false for Tile Windows and true for
    // the other commands.
    EXPECT_EQ(IsMenuCommandEnabled(state, command), command != kCmdTileWindows) << command;
  }
  EXPECT_TRUE(IsMenuCommandEnabled(state, kCmdNext));
  EXPECT_FALSE(IsMenuCommandEnabled(state, kCmdPrev));
  EXPECT_FALSE(IsMenuCommandEnabled(state, kCmdHistory));
  EXPECT_FALSE(IsMenuCommandEnabled(state, kCmdBack));
  // The per-title tables.
  ASSERT_EQ(state.keywordIndexes.size(), 2u);
  EXPECT_EQ(state.keywordIndexes[0].id, 'K');
  EXPECT_EQ(state.keywordIndexes[0].name, "Keywords");
  EXPECT_EQ(state.keywordIndexes[1].id, 'A');
  EXPECT_FALSE(state.groups.empty());
  for (const GroupEntry& group : state.groups) EXPECT_FALSE(group.name.empty());
  EXPECT_EQ(state.openTitles.size(), 1u);
  // The main topic window sits inside the frame, 2 pixels in.
  const QWidget* frame = desktop::FindControl(state.faceplate, kFaceplateFrame);
  EXPECT_EQ(state.mainTopic->window->geometry(), frame->geometry().adjusted(2, 2, -2, -2));
  EXPECT_EQ(state.activeTopic, state.mainTopic->window);
}

// The second name does not exist, so trying to open it would put up a message as in the
// failed-open test. The empty message list shows that it was not tried.
TEST_F(StartupTest, OnlyTheFirstArgumentCounts) {
  ASSERT_TRUE(Start(FixtureTitle() + " /no/such/Other.M14"));
  ASSERT_NE(state.mainTopic, nullptr);
  EXPECT_TRUE(messages.shown().empty());
  EXPECT_EQ(state.openTitles.size(), 1u);
}

TEST_F(StartupTest, BracketArgumentOpensTheTitleThroughTheDriver) {
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QFileInfo(QString::fromStdString(FixtureTitle())).path()));
  const bool started = Start("some/where/[Player.M14");
  // Restored before the next assertion: a failed ASSERT returns from the test at once and would
  // leave later tests in this process in the fixture's directory.
  QDir::setCurrent(before);
  ASSERT_TRUE(started);
  ASSERT_NE(state.mainTopic, nullptr);
  EXPECT_TRUE(messages.shown().empty());
  EXPECT_EQ(window->windowTitle(), "Player Fixture");
  EXPECT_TRUE(ButtonEnabled(kBtnSearch));
}

TEST_F(StartupTest, FailedOpenShowsTheNameAndKeepsThePlayerUp) {
  // Start still returns true: a title that cannot be opened does not end the player, which keeps
  // the same enabled commands as a start without an argument.
  ASSERT_TRUE(Start("/no/such/Missing.M14"));
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text, "/no/such/Missing.M14\n/no/such/Missing.M14 does not exist");
  EXPECT_EQ(messages.shown()[0].caption, "MVTitleOpenEx fails");
  EXPECT_EQ(messages.shown()[0].icon, desktop::Icon::Information);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(state.mainTopic, nullptr);
  EXPECT_FALSE(ButtonEnabled(kBtnIndex));
  EXPECT_FALSE(ButtonEnabled(kBtnSearch));
  EXPECT_EQ(EnabledCommands(), std::vector<int>({kCmdOpen, kCmdExit, kCmdAbout}));
}

TEST_F(StartupTest, FileOpenSetsTheButtonsAndCommandsByItsOutcome) {
  ASSERT_TRUE(Start(""));
  std::optional<std::string> answer = FixtureTitle();
  // The lambda holds answer by reference, so each later assignment to it decides what the next
  // File > Open gets; nullopt stands for a cancelled choice.
  state.chooseTitleFile = [&answer] { return answer; };

  HandleCommand(state, kCmdOpen);
  ASSERT_NE(state.mainTopic, nullptr);
  EXPECT_TRUE(ButtonEnabled(kBtnIndex));
  EXPECT_TRUE(ButtonEnabled(kBtnSearch));
  // Differs from a start with a title argument, where Contents stays disabled at the same topic.
  EXPECT_TRUE(ButtonEnabled(kBtnContents));  // even at the contents topic
  EXPECT_TRUE(IsMenuCommandEnabled(state, kCmdCopySelection));
  EXPECT_FALSE(IsMenuCommandEnabled(state, kCmdTileWindows));

  // Opening another title over one shown records where the reader was.
  answer = "/no/such/Other.M14";
  HandleCommand(state, kCmdOpen);
  EXPECT_EQ(state.history.top, 0);
  EXPECT_EQ(state.mainTopic, nullptr);
  EXPECT_FALSE(ButtonEnabled(kBtnIndex));
  EXPECT_FALSE(ButtonEnabled(kBtnSearch));
  EXPECT_FALSE(ButtonEnabled(kBtnContents));
  for (int command : kTitleCommands) EXPECT_FALSE(IsMenuCommandEnabled(state, command)) << command;
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].caption, "MVTitleOpenEx fails");

  // Cancel does nothing.
  answer = std::nullopt;
  HandleCommand(state, kCmdOpen);
  // Still the one message from the failed open above: cancelling reports nothing.
  EXPECT_EQ(messages.shown().size(), 1u);
}

TEST_F(StartupTest, CtrlTabSwitchesHotspotHighlightingOnceATitleIsShown) {
  ASSERT_TRUE(StartWithFixture());
  QTest::keyClick(window.get(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_TRUE(state.hotspotHighlighting);
  QTest::keyClick(window.get(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_FALSE(state.hotspotHighlighting);
}

TEST_F(StartupTest, AboutShowsTheProgramAndClosesWithOk) {
  ASSERT_TRUE(Start(""));
  QString caption;
  QStringList texts;
  // Looks for the box until it is up, notes what it shows and presses OK.
  std::function<void()> pressOk = [&] {
    // Null both when no modal widget is up yet and when the one that is up is no dialog; either
    // way the search is repeated 10 ms later.
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      QTimer::singleShot(10, pressOk);
      return;
    }
    caption = dialog->windowTitle();
    for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
    QTest::mouseClick(desktop::FindControlAs<QPushButton>(dialog, kIdOk), Qt::LeftButton);
  };
  // Queued before the command, because HandleCommand does not return until the box closes and the
  // timer has to fire in the box's own event loop. The lambda refers to itself and to the test's
  // locals by reference, so they must outlive that loop.
  QTimer::singleShot(0, pressOk);
  HandleCommand(state, kCmdAbout);
  EXPECT_EQ(caption, "About");
  EXPECT_TRUE(texts.contains("Kestrin"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(StartupTest, ExitClosesEveryTitleAndTheWindow) {
  ASSERT_TRUE(StartWithFixture());
  std::vector<int> quits;
  // Takes the place of the quit call, so the exit code can be read afterwards; the vector also
  // shows that it is posted exactly once.
  state.postQuit = [&quits](int code) { quits.push_back(code); };
  HandleCommand(state, kCmdExit);
  EXPECT_EQ(quits, std::vector<int>({0}));
  EXPECT_TRUE(state.destroyed);
  EXPECT_EQ(state.mainTopic, nullptr);
  EXPECT_TRUE(state.openTitles.empty());
  // The window is closed but the object is still there to ask: the fixture's pointer owns it until
  // TearDown.
  EXPECT_FALSE(window->isVisible());
}

// The program's screenshot run, as the main job uses it.
TEST(ScreenshotRun, SavesTheLaidOutMainWindowAndFailsWithoutATitle) {
  const test_support::ScratchDirectory directory("player_test");
  const QString shot = QString::fromStdString(directory.File("shot.png"));
  const QString none = QString::fromStdString(directory.File("none.png"));
  QProcess program;
  program.start(PLAYER_PROGRAM, {"--screenshot", shot, QString::fromStdString(FixtureTitle())});
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  const QImage image(shot);
  // A QImage is null when its file is missing or unreadable, so this also proves that the shot was
  // written.
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(image.width(), 640);
  // Both regions show: the pale yellow of the non-scrolling pane and the white below it.
  int yellow = 0;
  int white = 0;
  // Every second pixel each way is sampled, a quarter of them: 320 x 240 = 76800 for a 640 x 480
  // image. The limits of 1000 and 10000 count these samples. The colours must match exactly, so
  // blended edges of text add to neither count.
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      const QRgb pixel = image.pixel(x, y);
      if (pixel == qRgb(255, 255, 196)) ++yellow;
      if (pixel == qRgb(255, 255, 255)) ++white;
    }
  }
  EXPECT_GT(yellow, 1000);
  EXPECT_GT(white, 10000);

  QProcess failing;
  failing.start(PLAYER_PROGRAM, {"--screenshot", none, "/no/Such.M14"});
  ASSERT_TRUE(failing.waitForFinished(60000));
  EXPECT_EQ(failing.exitCode(), 1);
  // The caption that the failed-open test finds on its message must appear on standard error here,
  // and no image file may be left.
  EXPECT_TRUE(failing.readAllStandardError().contains("MVTitleOpenEx fails"));
  EXPECT_FALSE(QFile::exists(none));
}

}  // namespace
}  // namespace player::testing
