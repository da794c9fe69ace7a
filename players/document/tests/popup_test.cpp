// Popups over the fixture title: where they open, chains of them, and how Esc and presses
// close them.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "player_fixture.h"
#include "popups.h"
#include "topic_window.h"

namespace player::testing {
namespace {

class PopupTest : public PlayerTest {
 protected:
  void SetUp() override { ASSERT_TRUE(StartWithFixture()); }

  MV14PaneClass* Body() { return state.mainTopic->scrollingPane; }

  // Opens the popup of the hotspot in the pane; returns it.
  MV14PaneClass* OpenFrom(MV14PaneClass* pane, const std::string& target) {
    const std::optional<QPoint> at = FindHotspot(pane, target);
    EXPECT_TRUE(at.has_value()) << "no hotspot " << target;
    if (!at) return nullptr;
    Click(pane, *at);
    ProcessEvents();
    return state.currentPopup;
  }

  // A press that reaches the current popup (which holds the capture) at a screen point.
  void PressAtScreenPoint(QPoint global) {
    MV14PaneClass* popup = state.currentPopup;
    ASSERT_NE(popup, nullptr);
    const QPoint local = popup->client()->mapFromGlobal(global);
    QTest::mousePress(popup->client(), Qt::LeftButton, {}, local);
    ProcessEvents();
  }
};

TEST_F(PopupTest, PopupHotspotOpensABorderedPopupAtTheHotspotsCentre) {
  const std::optional<QPoint> at = FindHotspot(Body(), "note");
  ASSERT_TRUE(at.has_value());
  HotspotRecord hotspot;
  ASSERT_TRUE(fMVGetPointInfo(Body()->object(), at->x(), at->y(), nullptr, &hotspot));
  MV14PaneClass* popup = OpenFrom(Body(), "note");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isPopup());
  EXPECT_TRUE(popup->isWindow());
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->info().owner, Body());
  EXPECT_EQ(ShownName(popup), "A Note");
  EXPECT_EQ(QWidget::mouseGrabber(), popup->client());

  const QPoint topLeft = Body()->client()->mapToGlobal(QPoint(hotspot.left, hotspot.top));
  const QPoint anchor(topLeft.x() + (hotspot.right - hotspot.left) / 2,
                      topLeft.y() + (hotspot.bottom - hotspot.top) / 2);
  const MVPoint size = ptMVGetSize(popup->object());
  EXPECT_EQ(popup->geometry(),
            PlacePopup(anchor, QSize(size.x, size.y), QGuiApplication::primaryScreen()->size()));
  EXPECT_EQ(popup->width(), size.x + 4);
}

TEST_F(PopupTest, EscClosesTheWholeChain) {
  MV14PaneClass* outer = OpenFrom(Body(), "note");
  ASSERT_NE(outer, nullptr);
  MV14PaneClass* inner = OpenFrom(outer, "inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_NE(inner, outer);
  EXPECT_EQ(inner->info().owner, outer);
  EXPECT_EQ(ShownName(inner), "Inner Note");

  QTest::keyClick(window.get(), Qt::Key_Escape);
  ProcessEvents();
  EXPECT_EQ(state.currentPopup, nullptr);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(PopupTest, PressOutsideTheChainClosesItAndGoesToTheWindowUnderIt) {
  MV14PaneClass* outer = OpenFrom(Body(), "note");
  ASSERT_NE(OpenFrom(outer, "inner"), nullptr);
  // A point of the scrolling pane outside both popups: it takes the press as its own.
  const std::optional<QPoint> text = FindText(Body());
  ASSERT_TRUE(text.has_value());
  QPoint global = Body()->client()->mapToGlobal(*text);
  for (int y = 2; y < Body()->client()->height() && outer->frameGeometry().contains(global); ++y) {
    global = Body()->client()->mapToGlobal(QPoint(text->x(), y));
  }
  PressAtScreenPoint(global);
  EXPECT_EQ(state.currentPopup, nullptr);
  EXPECT_TRUE(state.selecting);  // the press started a selection in the pane under the chain
  Release(Body(), Body()->client()->mapFromGlobal(global));
  EXPECT_FALSE(state.selecting);
}

TEST_F(PopupTest, PressOverAnotherWindowIsPostedToIt) {
  MV14PaneClass* outer = OpenFrom(Body(), "note");
  ASSERT_NE(outer, nullptr);
  // The non-scrolling pane at the top, away from the popup.
  MV14PaneClass* top = state.mainTopic->nonScrollingPane;
  const QPoint global = top->client()->mapToGlobal(QPoint(3, 3));
  ASSERT_FALSE(outer->frameGeometry().contains(global));
  PressAtScreenPoint(global);
  EXPECT_EQ(state.currentPopup, nullptr);
  EXPECT_EQ(state.mainTopic->focusedPane, top);  // it took the posted press
  EXPECT_TRUE(state.selecting);
  Release(top, QPoint(3, 3));
}

TEST_F(PopupTest, PressInsideTheOuterPopupClosesOnlyTheInnerOnes) {
  MV14PaneClass* outer = OpenFrom(Body(), "note");
  MV14PaneClass* inner = OpenFrom(outer, "inner");
  ASSERT_TRUE(outer && inner);
  // A point of the outer popup that the inner one does not cover.
  QPoint global;
  bool found = false;
  for (int y = 1; y < outer->height() && !found; ++y) {
    for (int x = 1; x < outer->width() && !found; ++x) {
      global = outer->mapToGlobal(QPoint(x, y));
      found = !inner->frameGeometry().contains(global) &&
              outer->client()->rect().contains(outer->client()->mapFromGlobal(global));
    }
  }
  ASSERT_TRUE(found);
  PressAtScreenPoint(global);
  EXPECT_EQ(state.currentPopup, outer);
  EXPECT_EQ(QWidget::mouseGrabber(), outer->client());
  Release(outer, outer->client()->mapFromGlobal(global));
}

TEST_F(PopupTest, AJumpFromAPopupClosesTheChainAndMovesTheMainWindow) {
  // The record of the contents' jump to "second", handed to the popup's hotspot handler.
  const std::optional<QPoint> at = FindHotspot(Body(), "second");
  ASSERT_TRUE(at.has_value());
  HotspotRecord jump;
  ASSERT_TRUE(fMVGetPointInfo(Body()->object(), at->x(), at->y(), nullptr, &jump));
  MV14PaneClass* outer = OpenFrom(Body(), "note");
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(outer->info().handler, nullptr);
  EXPECT_TRUE(outer->info().handler(state, outer->object(), jump));
  ProcessEvents();
  EXPECT_EQ(state.currentPopup, nullptr);
  EXPECT_EQ(ShownName(Body()), "Second Topic");
}

}  // namespace
}  // namespace player::testing
