// Topic windows over the fixture title: the two panes' layout and scroll bars, jumps, the
// secondary window of command hotspots, browsing, Tile Windows and copying.
#include "topic_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "commands.h"
#include "navigation.h"
#include "player_fixture.h"
#include "title_open.h"

namespace player::testing {
namespace {

// The helpers reach the panes through state.mainTopic at every call. Opening a title replaces that
// record and its window, so a pane pointer kept across an opening must not be used again.
class TopicWindowTest : public PlayerTest {
 protected:
  void SetUp() override { ASSERT_TRUE(StartWithFixture()); }

  MV14PaneClass* MainScrolling() { return state.mainTopic->scrollingPane; }
  MV14PaneClass* MainNonScrolling() { return state.mainTopic->nonScrollingPane; }

  // The null title means the window keeps the title it shows. GoToAddress answers 1 for any
  // address but vaNil, even if a region cannot be set, so the 1 alone does not prove that the
  // topic appeared. A failed ASSERT here leaves only this helper, and the calling test runs on.
  void GoTo(const char* context) {
    LPMV primary = PrimaryObject(*state.mainTopic);
    ASSERT_EQ(GoToAddress(state, nullptr, state.mainTopic.get(),
                          vaMVConvertContextString(hMVGetTitle(primary), context), 0),
              1)
        << context;
  }

  // The target is the hotspot's whole text, such as "second>win", and not only the topic name.
  // Waiting events are run after the click, so that the checks which follow see its outcome.
  void ClickHotspot(MV14PaneClass* pane, const std::string& target) {
    const std::optional<QPoint> at = FindHotspot(pane, target);
    ASSERT_TRUE(at.has_value()) << "no hotspot " << target;
    Click(pane, *at);
    ProcessEvents();
  }
};

TEST_F(TopicWindowTest, NonScrollingRegionSitsAboveTheScrollingRegion) {
  QWidget* topic = state.mainTopic->window;
  MV14PaneClass* top = MainNonScrolling();
  MV14PaneClass* body = MainScrolling();
  ASSERT_TRUE(top->isVisible() && body->isVisible());
  // The laid-out size is that of the text alone. The pane adds its frame above and below, so text
  // 40 high in a frame of 1 makes a pane 42 high.
  const int laidOut = ptMVGetSize(top->object()).y;
  EXPECT_EQ(top->geometry(), QRect(0, 0, topic->width(), laidOut + 2 * top->frameWidth()));
  EXPECT_EQ(body->geometry(),
            QRect(0, top->height(), topic->width(), topic->height() - top->height()));
  // A short topic needs no scroll bars.
  EXPECT_FALSE(body->scrollInfo(ScrollBar::Vertical).shown);
  EXPECT_FALSE(body->scrollInfo(ScrollBar::Horizontal).shown);
  EXPECT_TRUE(body->client()->palette().color(QPalette::Window) == Qt::white);
  EXPECT_EQ(top->client()->palette().color(QPalette::Window), QColor(255, 255, 196));
}

TEST_F(TopicWindowTest, OneRegionFillsTheWindowAndTheOtherPaneHides) {
  QWidget* topic = state.mainTopic->window;
  GoTo("third");  // scrolling region only
  EXPECT_FALSE(MainNonScrolling()->isVisible());
  // Without a non-scrolling region the layout starts the scrolling pane at top 0, so it takes the
  // whole window.
  EXPECT_EQ(MainScrolling()->geometry(), topic->rect());
  GoTo("banner");  // non-scrolling region only
  EXPECT_FALSE(MainScrolling()->isVisible());
  EXPECT_TRUE(MainNonScrolling()->isVisible());
  EXPECT_EQ(MainNonScrolling()->geometry().top(), 0);
  // A lone non-scrolling pane is not stretched. It stays as high as its text and frame, and
  // LayoutTopicWindow caps it at the height of the window.
  EXPECT_LE(MainNonScrolling()->height(), topic->height());
}

TEST_F(TopicWindowTest, LongTopicGetsAVerticalBarAndScrollsByCodes) {
  GoTo("long");
  MV14PaneClass* body = MainScrolling();
  // Bound by reference, so the checks below read the live values after each scroll without asking
  // for them again.
  const ScrollInfo& vertical = body->scrollInfo(ScrollBar::Vertical);
  ASSERT_TRUE(vertical.shown);
  EXPECT_TRUE(body->scrollBarWidget(ScrollBar::Vertical)->isVisible());
  EXPECT_FALSE(body->scrollInfo(ScrollBar::Horizontal).shown);
  // The bar narrows the client at once.
  EXPECT_EQ(body->client()->width() + body->scrollBarWidget(ScrollBar::Vertical)->width(),
            body->contentsRect().width());
  EXPECT_GT(vertical.page, 0);
  const int range = ptMVGetScrollSizes(body->object()).y;
  // The maximum counts the page as well, so the furthest position is maximum - page + 1. With a
  // page of 10 and a range of 30 the maximum is 39, and the bottom is at 39 - 10 + 1 = 30, which
  // is the range itself.
  EXPECT_EQ(vertical.maximum, vertical.page + range - 1);

  // The second argument is the scroll code. The third is the thumb position, which matters here
  // for codes 4 and 5 and is passed as 0 with the others.
  ScrollPaneVertically(body, 1, 0);  // line down
  EXPECT_EQ(yMVGetYScrollPos(body->object()), 1);
  EXPECT_EQ(vertical.position, 1);
  ScrollPaneVertically(body, 3, 0);  // page down
  EXPECT_GT(vertical.position, 1);
  ScrollPaneVertically(body, 7, 0);  // bottom
  EXPECT_EQ(vertical.position, range);
  ScrollPaneVertically(body, 4, 2);  // to the thumb
  EXPECT_EQ(yMVGetYScrollPos(body->object()), 2);
  ScrollPaneVertically(body, 5, 9);  // thumb moving: the bar only
  EXPECT_EQ(vertical.position, 9);
  EXPECT_EQ(yMVGetYScrollPos(body->object()), 2);
  ScrollPaneVertically(body, 6, 0);  // top
  EXPECT_EQ(yMVGetYScrollPos(body->object()), 0);

  // Page Down, given to the main window, reaches the focused pane.
  QTest::keyClick(window.get(), Qt::Key_PageDown);
  // The text was at 0 just before the key, so any position above 0 shows that the key got through.
  EXPECT_GT(yMVGetYScrollPos(body->object()), 0);
}

TEST_F(TopicWindowTest, TooWideTopicGetsAHorizontalBarAndScrollsSideways) {
  GoTo("wide");
  MV14PaneClass* body = MainScrolling();
  const ScrollInfo& horizontal = body->scrollInfo(ScrollBar::Horizontal);
  ASSERT_TRUE(horizontal.shown);
  // The bar takes its height out of the client, as the vertical one takes its width.
  EXPECT_EQ(body->client()->height() + body->scrollBarWidget(ScrollBar::Horizontal)->height(),
            body->contentsRect().height());
  EXPECT_EQ(horizontal.maximum, horizontal.page + ptMVGetScrollSizes(body->object()).x - 1);
  ScrollPaneHorizontally(body, 1, 0);
  // The size of a sideways step is left open. What must hold is that the text moved and that the
  // bar shows the same position as the text.
  EXPECT_GT(xMVGetXScrollPos(body->object()), 0);
  EXPECT_EQ(horizontal.position, xMVGetXScrollPos(body->object()));
  ScrollPaneHorizontally(body, 6, 0);
  EXPECT_EQ(xMVGetXScrollPos(body->object()), 0);
}

TEST_F(TopicWindowTest, DraggingBelowTheScrollingPaneScrollsItOneLinePerMove) {
  GoTo("long");
  MV14PaneClass* body = MainScrolling();
  const std::optional<QPoint> start = FindText(body);
  ASSERT_TRUE(start.has_value());
  Press(body, *start);
  EXPECT_TRUE(state.selecting);
  // The point is 20 pixels under the lower edge of the client, in the column where the drag began.
  const QPoint below(start->x(), body->client()->height() + 20);
  QTest::mouseMove(body->client(), below);
  // The second move goes one pixel aside, so that it is a move of its own. One line for each of
  // the two moves gives position 2.
  QTest::mouseMove(body->client(), below + QPoint(1, 0));
  EXPECT_EQ(yMVGetYScrollPos(body->object()), 2);
  Release(body, below);
  EXPECT_FALSE(state.selecting);
  // Letting the button go ends the dragging but keeps what was selected.
  EXPECT_TRUE(fMVIsSelected(body->object()));
}

TEST_F(TopicWindowTest, JumpHotspotMovesTheMainWindowAndRecordsWhereItWas) {
  ClickHotspot(MainScrolling(), "second");
  EXPECT_EQ(ShownName(MainScrolling()), "Second Topic");
  // The top is the index of the newest entry, so one recorded move gives 0. The entry holds the
  // topic that was left, not the one arrived at.
  EXPECT_EQ(state.history.top, 0);
  EXPECT_EQ(state.history.entries[0].name, "Fixture Contents");
  EXPECT_TRUE(IsMenuCommandEnabled(state, kCmdBack));
  EXPECT_TRUE(desktop::FindControl(state.faceplate, kBtnContents)->isEnabled());
  EXPECT_TRUE(desktop::FindControl(state.faceplate, kBtnPrev)->isEnabled());

  HandleCommand(state, kCmdBack);
  EXPECT_EQ(ShownName(MainScrolling()), "Fixture Contents");
}

TEST_F(TopicWindowTest, PressingAHotspotMovingOffAndReleasingDoesNothing) {
  // Two points in the same pane: one on the hotspot to press, one on text away from it to release
  // over.
  const std::optional<QPoint> at = FindHotspot(MainScrolling(), "second");
  const std::optional<QPoint> off = FindText(MainScrolling());
  ASSERT_TRUE(at && off);
  Press(MainScrolling(), *at);
  EXPECT_TRUE(MainScrolling()->info().pressed);
  Release(MainScrolling(), *off);
  EXPECT_FALSE(MainScrolling()->info().pressed);
  EXPECT_EQ(ShownName(MainScrolling()), "Fixture Contents");
  // A top of -1 is the empty history, so the abandoned click recorded nothing either.
  EXPECT_EQ(state.history.top, -1);
}

TEST_F(TopicWindowTest, UnknownTargetLeavesTheWindowWhereItIs) {
  // The hotspot itself exists, or ClickHotspot would fail. Only the topic it leads to is missing.
  ClickHotspot(MainScrolling(), "nowhere");
  EXPECT_EQ(ShownName(MainScrolling()), "Fixture Contents");
}

TEST_F(TopicWindowTest, WindowCommandOpensTheSecondaryWindowAndReusesIt) {
  // The part before ">" is the topic and the part after it the window to show it in.
  ClickHotspot(MainScrolling(), "second>win");
  ASSERT_NE(state.secondary, nullptr);
  QWidget* secondary = state.secondary->window;
  EXPECT_TRUE(secondary->isVisible());
  EXPECT_TRUE(secondary->isWindow());
  EXPECT_EQ(ShownName(state.secondary->scrollingPane), "Second Topic");
  EXPECT_EQ(secondary->windowTitle(), "Fixture Contents");  // where the hotspot was clicked
  // The rectangle includes the window frame, and its right and bottom edges lie one past the last
  // pixel. From 100 to 600 is a width of 500, and from 200 to 500 a height of 300.
  const ScreenRect place = WindowRect(secondary);
  EXPECT_EQ(place.left, 100);
  EXPECT_EQ(place.top, 200);
  EXPECT_EQ(place.right, 600);
  EXPECT_EQ(place.bottom, 500);
  EXPECT_TRUE(IsMenuCommandEnabled(state, kCmdTileWindows));
  EXPECT_EQ(ShownName(MainScrolling()), "Fixture Contents");  // the main window stays

  ClickHotspot(MainScrolling(), "second>win");
  // The same widget must serve the second click; a second window with equal contents would not do.
  EXPECT_EQ(state.secondary->window, secondary);

  // The close box: the owner forgets it and Tile Windows grays.
  secondary->close();
  // The close handler ignores the event and has the widget destroyed later, so the waiting events
  // have to run. The local pointer must not be used after this.
  ProcessEvents();
  EXPECT_EQ(state.secondary, nullptr);
  EXPECT_FALSE(IsMenuCommandEnabled(state, kCmdTileWindows));
  EXPECT_EQ(HandleCommand(state, kCmdTileWindows), 1);  // nothing to tile, still answered
}

TEST_F(TopicWindowTest, AJumpInTheSecondaryWindowShowsItsTargetInTheMainWindow) {
  ClickHotspot(MainScrolling(), "second>win");
  ASSERT_NE(state.secondary, nullptr);
  // The main window first leaves the contents. If it stayed there, the check below would pass even
  // if the jump did nothing.
  GoTo("second");
  ClickHotspot(state.secondary->scrollingPane, "contents");
  EXPECT_EQ(ShownName(MainScrolling()), "Fixture Contents");
  EXPECT_EQ(ShownName(state.secondary->scrollingPane), "Second Topic");
}

TEST_F(TopicWindowTest, ClickingIntoTheOtherTopicWindowClearsTheSelectionLeft) {
  ClickHotspot(MainScrolling(), "second>win");
  ASSERT_NE(state.secondary, nullptr);
  MV14PaneClass* other = state.secondary->scrollingPane;
  const std::optional<QPoint> mainText = FindText(MainScrolling());
  const std::optional<QPoint> otherText = FindText(other);
  ASSERT_TRUE(mainText && otherText);
  Press(MainScrolling(), *mainText);
  // Dragging 30 pixels to the right leaves a selection. Without one, the final check would have
  // nothing to prove.
  Release(MainScrolling(), *mainText + QPoint(30, 0));
  ASSERT_TRUE(fMVIsSelected(MainScrolling()->object()));
  EXPECT_EQ(state.activeTopic, state.mainTopic->window);

  // The window's own event handler clears selections only between its two panes. Between the two
  // topic windows this is done by HandleTopicActivated, which also records the new active window.
  Click(other, *otherText);
  EXPECT_EQ(state.activeTopic, state.secondary->window);
  EXPECT_FALSE(fMVIsSelected(MainScrolling()->object()));
}

TEST_F(TopicWindowTest, OpeningATitleClosesTheSecondaryWindowFirst) {
  ClickHotspot(MainScrolling(), "second>win");
  ASSERT_NE(state.secondary, nullptr);
  ASSERT_NE(OpenTitle(state, FixtureTitle(), nullptr), nullptr);
  // No events are run in between: the secondary window must be forgotten by the time OpenTitle
  // returns.
  EXPECT_EQ(state.secondary, nullptr);
  EXPECT_FALSE(IsMenuCommandEnabled(state, kCmdTileWindows));
}

TEST_F(TopicWindowTest, ReopeningAnEarlierTitleUsesItsOpenHandle) {
  HTITLE first = hMVGetTitle(PrimaryObject(*state.mainTopic));
  // OpenTitle records no history itself, so the place is pushed by hand, as the File > Open path
  // does before it opens.
  PushHistory(state, PrimaryObject(*state.mainTopic));
  ASSERT_NE(OpenTitle(state, FixtureTitle(), nullptr), nullptr);
  // The list is kept by handle and not by name, so the same file opened twice counts as two
  // titles.
  ASSERT_EQ(state.openTitles.size(), 2u);
  ASSERT_NE(hMVGetTitle(PrimaryObject(*state.mainTopic)), first);
  HandleCommand(state, kCmdBack);
  EXPECT_EQ(hMVGetTitle(PrimaryObject(*state.mainTopic)), first);
  // Going back hands the old handle to OpenTitle, which finds it in the list and adds nothing.
  EXPECT_EQ(state.openTitles.size(), 2u);
}

TEST_F(TopicWindowTest, NextPrevAndContentsMoveTheMainWindow) {
  HandleCommand(state, kCmdNext);
  EXPECT_EQ(ShownName(MainScrolling()), "Second Topic");
  HandleCommand(state, kCmdNext);
  EXPECT_EQ(ShownName(MainScrolling()), "Third Topic");
  EXPECT_FALSE(IsMenuCommandEnabled(state, kCmdNext));  // the end of the sequence
  HandleCommand(state, kCmdPrev);
  EXPECT_EQ(ShownName(MainScrolling()), "Second Topic");
  // Three moves have been recorded, counted from 0.
  EXPECT_EQ(state.history.top, 2);
  HandleCommand(state, kCmdContents);
  EXPECT_EQ(ShownName(MainScrolling()), "Fixture Contents");
  EXPECT_FALSE(desktop::FindControl(state.faceplate, kBtnContents)->isEnabled());
  EXPECT_EQ(state.history.top, 3);
  // Prev at the first topic does nothing and records nothing.
  HandleCommand(state, kCmdPrev);
  EXPECT_EQ(ShownName(MainScrolling()), "Fixture Contents");
  EXPECT_EQ(state.history.top, 3);
}

TEST_F(TopicWindowTest, HistoryRingKeepsTheLastFiftyNewestFirst) {
  // Even moves go from the contents to the second topic and odd ones come back. The last has
  // number 50, which is even, so the run ends on the second topic.
  for (int move = 0; move < 51; ++move) HandleCommand(state, move % 2 == 0 ? kCmdNext : kCmdPrev);
  // Fifty moves fill the ring up to index 49. The 51st pushes out the oldest entry and the top
  // stays where it is.
  EXPECT_EQ(state.history.top, HistoryRing::kSize - 1);
  HandleCommand(state, kCmdHistory);
  ASSERT_TRUE(state.historyWindow);
  auto* list = desktop::FindControlAs<QListWidget>(state.historyWindow, 1042);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), HistoryRing::kSize);
  // The 51st move (Next) left the contents; the first (Next, also from the contents) was
  // dropped, so the oldest line is the second move's, from the second topic.
  EXPECT_EQ(ShownName(MainScrolling()), "Second Topic");
  EXPECT_EQ(list->item(0)->text(), "Fixture Contents");
  EXPECT_EQ(list->item(49)->text(), "Second Topic");
  auto* goTo = desktop::FindControlAs<QPushButton>(state.historyWindow, kIdOk);
  // With no line chosen there is nowhere to go, so the button starts disabled.
  EXPECT_FALSE(goTo->isEnabled());
  list->setCurrentRow(0);
  EXPECT_TRUE(goTo->isEnabled());
  QTest::mouseClick(goTo, Qt::LeftButton);
  EXPECT_EQ(ShownName(MainScrolling()), "Fixture Contents");
  EXPECT_TRUE(state.historyWindow);  // it stays open, refilled by the move
  // The same list widget is refilled, so the pointer taken earlier is still good. The newest line
  // is now the second topic, which the jump has just left.
  EXPECT_EQ(list->item(0)->text(), "Second Topic");
  QTest::mouseClick(desktop::FindControlAs<QPushButton>(state.historyWindow, kIdCancel),
                    Qt::LeftButton);
  EXPECT_FALSE(state.historyWindow);
}

TEST_F(TopicWindowTest, BackWalksIntoThePastRecordingEachStep) {
  EXPECT_FALSE(IsMenuCommandEnabled(state, kCmdBack));
  HandleCommand(state, kCmdNext);  // contents -> second
  HandleCommand(state, kCmdNext);  // second -> third
  HandleCommand(state, kCmdBack);
  EXPECT_EQ(ShownName(MainScrolling()), "Second Topic");
  // The first step back recorded the third topic as the newest entry. The second must still go on
  // to the contents and not return to the third, so the place Back has reached is kept apart from
  // the top.
  HandleCommand(state, kCmdBack);
  EXPECT_EQ(ShownName(MainScrolling()), "Fixture Contents");
  EXPECT_FALSE(IsMenuCommandEnabled(state, kCmdBack));  // back at the oldest entry
  EXPECT_EQ(state.history.top, 3);                      // the two moves and the two steps back
}

TEST_F(TopicWindowTest, TileWindowsStacksTheMainAndSecondaryWindows) {
  ClickHotspot(MainScrolling(), "second>win");
  ASSERT_NE(state.secondary, nullptr);
  // The full screen height is halved. At 1080 the main window gets 0 to 540 and the secondary one
  // 540 to 1080.
  const int height = QGuiApplication::primaryScreen()->geometry().height();
  // Taken before the command, since tiling moves the main window and both windows must get its old
  // left and right edges.
  const ScreenRect before = WindowRect(window.get());
  EXPECT_EQ(HandleCommand(state, kCmdTileWindows), 1);
  const ScreenRect main = WindowRect(window.get());
  const ScreenRect secondary = WindowRect(state.secondary->window);
  EXPECT_EQ(main.left, before.left);
  EXPECT_EQ(main.right, before.right);
  EXPECT_EQ(main.top, 0);
  EXPECT_EQ(main.bottom, height / 2);
  EXPECT_EQ(secondary.left, before.left);
  EXPECT_EQ(secondary.right, before.right);
  EXPECT_EQ(secondary.top, height / 2);
  EXPECT_EQ(secondary.bottom, height);
}

TEST_F(TopicWindowTest, CopyTopicTextPutsBothRegionsOnTheClipboard) {
  // The marker text shows whether the clipboard was touched at all.
  QGuiApplication::clipboard()->setText("before");
  HandleCommand(state, kCmdCopySelection);  // nothing selected: nothing copied
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

  HandleCommand(state, kCmdCopyTopicText);
  const QString text = QGuiApplication::clipboard()->text();
  // The order matters as well: the text of the non-scrolling region comes first and that of the
  // scrolling region after it.
  EXPECT_TRUE(text.startsWith("Player Fixture")) << text.toStdString();
  EXPECT_TRUE(text.contains("The end of the contents.")) << text.toStdString();
}

TEST_F(TopicWindowTest, CopySelectionCopiesTheSelectedText) {
  const std::optional<QPoint> at = FindText(MainScrolling());
  ASSERT_TRUE(at.has_value());
  QTest::mouseMove(MainScrolling()->client(), *at);  // the I-beam
  EXPECT_EQ(MainScrolling()->cursorShape(), Qt::IBeamCursor);
  // A double click selects the word under the pointer.
  QTest::mouseDClick(MainScrolling()->client(), Qt::LeftButton, {}, *at);
  ASSERT_TRUE(fMVIsSelected(MainScrolling()->object()));
  // Emptied first, so that text left from before cannot pass for the copied word.
  QGuiApplication::clipboard()->clear();
  HandleCommand(state, kCmdCopySelection);
  const QString word = QGuiApplication::clipboard()->text();
  EXPECT_FALSE(word.isEmpty());
  // A space would mean that more than the one word was taken.
  EXPECT_FALSE(word.contains(' ')) << word.toStdString();
}

}  // namespace
}  // namespace player::testing
