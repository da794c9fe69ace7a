/*
 * Starts and stops a player for the widget tests and finds points in its panes to click. Start
 * fills state and window, the finders scan a pane's client area by asking fMVGetPointInfo what
 * lies under each point, and Press, Release and Click turn such points into mouse events. TearDown
 * undoes Start after each test. The QApplication must exist before any of this is used.
 */
#include "player_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QTest>

#include "startup.h"

namespace player::testing {

void EnsureApplication() { ASSERT_NE(QApplication::instance(), nullptr) << "made by main"; }

namespace {

// One font for every test, whatever the machine's default, so that laid-out topics measure the
// same everywhere.
class FixedFont : public ::testing::Environment {
 public:
  void SetUp() override {
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    QApplication::setFont(font);
  }
};

// Registered during static initialisation, before main runs. Googletest owns the object and calls
// SetUp from RUN_ALL_TESTS, by which time main has made the QApplication.
const ::testing::Environment* const kFixedFont =
    ::testing::AddGlobalTestEnvironment(new FixedFont);

}  // namespace

std::string FixtureTitle() {
  const std::string path = PLAYER_FIXTURE_TITLE;
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path))) << path;
  return path;
}

bool PlayerTest::Start(const std::string& commandLine) {
  window = StartPlayer(state, commandLine);
  if (!window) return false;
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ProcessEvents();
  return true;
}

// The order matters: the window is closed and destroyed and its deferred deletions run while the
// instance still exists; MVTerminate comes last. The window is null when Start returned false.
void PlayerTest::TearDown() {
  if (window) window->close();
  window.reset();
  ProcessEvents();
  MVTerminate(state.instance);
}

namespace {

struct Probe {
  bool hotspot = false;
  std::string text;
  MVPointInfo point;
};

Probe ProbeAt(MV14PaneClass* pane, QPoint at) {
  Probe probe;
  char buffer[256] = {};
  HotspotRecord record;
  record.buffer = buffer;
  record.bufferSize = sizeof buffer;
  probe.point.size = kMVPointInfoSize;
  probe.hotspot = fMVGetPointInfo(pane->object(), at.x(), at.y(), &probe.point, &record);
  if (probe.hotspot) probe.text = buffer;
  return probe;
}

}  // namespace

std::optional<QPoint> FindHotspot(MV14PaneClass* pane, const std::string& target) {
  if (pane == nullptr || pane->object() == nullptr) return std::nullopt;
  const QSize size = pane->client()->size();
  for (int y = 1; y < size.height(); y += 2) {
    for (int x = 1; x < size.width(); x += 2) {
      const Probe probe = ProbeAt(pane, {x, y});
      if (!probe.hotspot || probe.text != target) continue;
      // Walk to the middle of the run of points over this hotspot on the line.
      int end = x;
      while (end + 1 < size.width() && ProbeAt(pane, {end + 1, y}).text == target) ++end;
      // Both ends lie inside the run: hits from x = 11 to 20 give (11 + 20) / 2 = 15.
      return QPoint((x + end) / 2, y);
    }
  }
  return std::nullopt;
}

std::optional<QPoint> FindText(MV14PaneClass* pane) {
  if (pane == nullptr || pane->object() == nullptr) return std::nullopt;
  const QSize size = pane->client()->size();
  for (int y = 1; y < size.height(); y += 2) {
    for (int x = 1; x < size.width(); x += 2) {
      const Probe probe = ProbeAt(pane, {x, y});
      if (!probe.hotspot && probe.point.kind == kMVPointText) return QPoint(x, y);
    }
  }
  return std::nullopt;
}

void Press(MV14PaneClass* pane, QPoint point) {
  QTest::mousePress(pane->client(), Qt::LeftButton, {}, point);
}

void Release(MV14PaneClass* pane, QPoint point) {
  QTest::mouseRelease(pane->client(), Qt::LeftButton, {}, point);
}

void Click(MV14PaneClass* pane, QPoint point) {
  Press(pane, point);
  Release(pane, point);
}

std::string ShownName(MV14PaneClass* pane) {
  if (pane == nullptr) return "";
  return hMVGetName(pane->object()).value_or("");
}

// processEvents alone does not deliver deferred deletions posted outside a running event loop, so
// they are sent explicitly. The further rounds catch what the earlier ones post.
void ProcessEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

}  // namespace player::testing
