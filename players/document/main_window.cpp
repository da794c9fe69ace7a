// The main window's procedure, the faceplate and the main window's layout and destruction.
#include "main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <array>
#include <utility>

#include "commands.h"
#include "navigation.h"
#include "pane.h"
#include "title_open.h"
#include "topic_window.h"
#include "window_messages.h"

namespace player {

namespace {

// Faceplate buttons and the commands they send.
constexpr std::array<std::pair<int, int>, 8> kFaceplateButtons{{
    {kBtnContents, kCmdContents},
    {kBtnIndex, kCmdIndex},
    {kBtnSearch, kCmdSearch},
    {kBtnNextHighlight, kCmdNextHighlight},
    {kBtnHistory, kCmdHistory},
    {kBtnBack, kCmdBack},
    {kBtnPrev, kCmdPrev},
    {kBtnNext, kCmdNext},
}};

constexpr QPoint kHandHotSpot(4, 0);  // the fingertip of resources/player/hand.xpm

QString ResourceFilePath(const PlayerState& state, const char* type, const char* name) {
  const desktop::ResourceFile* file = state.resources.File(type, name);
  // An empty path tells the callers that the resource is not listed, and each then uses its own
  // fallback.
  if (file == nullptr) return {};
  return QDir::cleanPath(QString::fromStdString(state.resourceDirectory) + "/" +
                         QString::fromStdString(file->file));
}

void FocusMainWindow(PlayerState& state) {
  if (state.mainWindow) state.mainWindow->setFocus();
}

// The client area: its size changes lay the main window out.
class ClientArea : public QWidget {
 public:
  ClientArea(PlayerState& state, QWidget* parent) : QWidget(parent), state_(state) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // Resizes that arrive before the faceplate exists, or after it is gone, end at the first check
    // in LayoutMainWindow.
    LayoutMainWindow(state_);
  }

 private:
  PlayerState& state_;
};

}  // namespace

MVAppClass::MVAppClass(PlayerState& state) : QMainWindow(nullptr), state_(state) {
  setObjectName("MVAppClass");
  setWindowTitle("Kestrin");
  setWindowIcon(PlayerIcon(state));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(192, 192, 192));  // light gray
  setPalette(palette);
  setFocusPolicy(Qt::StrongFocus);
  setCentralWidget(new ClientArea(state, this));
  move(0, 0);
  resize(640, 480);
}

// Keys are caught here and not in keyPressEvent because QWidget::event would use Tab to move the
// focus before that handler saw it.
bool MVAppClass::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Every key goes to the active topic window (Tab included).
    if (QWidget* topic = state_.activeTopic.data()) QCoreApplication::sendEvent(topic, event);
    // The key counts as used even when no topic is active, so it gets no default handling.
    return true;
  }
  switch (WindowMessageNumber(event)) {
    case kMsgPaneClicked:
      return true;
    case kMsgTopicActivated:
      HandleTopicActivated(state_, static_cast<WindowMessage*>(event)->lParam());
      return true;
    case kMsgTopicClosed: {
      QWidget* closed = static_cast<WindowMessage*>(event)->lParam();
      // Only the secondary window's record is dropped, and only when it is the window that closed;
      // any other sender leaves it alone.
      if (state_.secondary && state_.secondary->window == closed) state_.secondary.reset();
      // With the focus back on the main window, keys again pass through the forwarding above.
      setFocus();
      return true;
    }
    default:
      return QMainWindow::event(event);
  }
}

void MVAppClass::closeEvent(QCloseEvent* event) {
  // Runs the whole teardown while the window still exists, before the close is accepted.
  DestroyMainWindow(state_);
  event->accept();
}

void MVAppClass::changeEvent(QEvent* event) {
  // When the main window becomes active again with a popup still open, the popup needs its mouse
  // grab renewed.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && state_.currentPopup) {
    state_.currentPopup->client()->grabMouse();
  }
  QMainWindow::changeEvent(event);
}

FacePlateDlg::FacePlateDlg(PlayerState& state, QWidget* parent,
                           const desktop::ResourceDialog& resource)
    : QWidget(parent), state_(state) {
  setObjectName("FacePlateDlg");
  desktop::BuildDialogControls(this, resource);
  for (const auto& [id, command] : kFaceplateButtons) {
    auto* button = desktop::FindControlAs<QPushButton>(this, id);
    // A button missing from the resource is skipped, and the others still work.
    if (button == nullptr) continue;
    // Copies, because a lambda cannot capture structured bindings before C++20.
    const int sent = command;
    const bool keepFocus = id == kBtnSearch;  // the Search dialog takes the focus
    connect(button, &QPushButton::clicked, this, [this, sent, keepFocus] {
      HandleCommand(state_, sent);
      // Runs after the command, so the button just clicked does not keep the focus and keys go on
      // reaching the topic.
      if (!keepFocus) FocusMainWindow(state_);
    });
  }
}

bool FacePlateDlg::event(QEvent* event) {
  if (WindowMessageNumber(event) == kMsgTopicActivated) {
    HandleTopicActivated(state_, static_cast<WindowMessage*>(event)->lParam());
    return true;
  }
  return QWidget::event(event);
}

void FacePlateDlg::mousePressEvent(QMouseEvent* event) {
  // A click on the bare faceplate also hands the focus to the main window, which forwards keys to
  // the active topic.
  FocusMainWindow(state_);
  QWidget::mousePressEvent(event);
}

std::unique_ptr<MVAppClass> CreateMainWindow(PlayerState& state) {
  const desktop::ResourceMenu* menu = state.resources.Menu("MVAppMenu");
  const desktop::ResourceAcceleratorTable* keys = state.resources.Accelerators("MVAppAccelerators");
  const desktop::ResourceDialog* faceplate = state.resources.Dialog("FACEPLATEDLG");
  // All three resources are looked up before anything is created, so a failure returns with the
  // state unchanged.
  if (menu == nullptr || keys == nullptr || faceplate == nullptr) return nullptr;

  auto window = std::make_unique<MVAppClass>(state);
  // The state only refers to the window; the caller owns it through the returned pointer. It is
  // set before the steps below because the menu functions find the menu bar through it.
  state.mainWindow = window.get();
  // Captured by reference, so the state must outlive the window, its menu and its accelerators.
  auto command = [&state](int id) { HandleCommand(state, id); };
  desktop::BuildMenuBar(window->menuBar(), *menu, command);
  desktop::InstallAccelerators(window.get(), *keys, command);
  // Has to follow BuildMenuBar, as it looks up the items in the finished menu.
  SetTitleCommandsEnabled(state, false);
  // The central widget is the parent and deletes the faceplate with itself unless
  // DestroyMainWindow has done so earlier.
  state.faceplate = new FacePlateDlg(state, window->centralWidget(), *faceplate);
  state.handCursor = HandCursor(state);
  state.highlightLook = Qt::white;
  return window;
}

void LayoutMainWindow(PlayerState& state) {
  if (!state.mainWindow || !state.faceplate) return;
  const QWidget* client = state.mainWindow->centralWidget();
  const int width = client->width();
  const int height = client->height();
  state.faceplate->setGeometry(0, 0, width, height);
  const QWidget* index = desktop::FindControl(state.faceplate, kBtnIndex);
  // QRect::bottom is the last row inside, so one is added to get the first free row. Without the
  // button the frame starts from the top.
  const int below = index != nullptr ? index->geometry().bottom() + 1 : 0;
  // Leaves a margin of 10 on each side. A client of 640 by 480 with the button ending at row 39
  // gives below = 40 and a frame at (10, 50) of 620 by 420. A client too small for the margins
  // gives a size of 0, not a negative one.
  const QRect frame(10, below + 10, std::max(0, width - 20), std::max(0, height - below - 20));
  if (QWidget* frameControl = desktop::FindControl(state.faceplate, kFaceplateFrame)) {
    frameControl->setGeometry(frame);
  }
  if (state.mainTopic && state.mainTopic->alive && state.mainTopic->window) {
    // The topic sits 2 pixels inside the frame so that the border stays visible; the frame above
    // leaves it 616 by 416 at (12, 52).
    state.mainTopic->window->setGeometry(frame.adjusted(2, 2, -2, -2));
  }
  state.faceplate->update();
}

void DestroyMainWindow(PlayerState& state) {
  if (state.destroyed) return;
  // Set before the work starts, so a second call during or after the teardown returns at once and
  // the quit hook runs a single time.
  state.destroyed = true;
  if (state.mainTopic && state.mainTopic->alive) CloseTitleWindow(state);
  if (state.secondary) {  // owned by the main window, it goes with it
    DestroyTopicWindow(state, *state.secondary);
    state.secondary.reset();
  }
  ClearHistory(state);
  // HistoryDialog clears state.historyWindow itself while closing.
  if (state.historyWindow) state.historyWindow->close();
  // Titles are closed after the topic windows that show them have been dealt with.
  CloseOpenTitles(state);
  DestroyWindowLater(state.faceplate);
  // Cleared at once although deletion comes later, so a late resize no longer lays out a faceplate
  // that is going away.
  state.faceplate = nullptr;
  if (state.postQuit) state.postQuit(0);
}

QIcon PlayerIcon(const PlayerState& state) {
  const QString path = ResourceFilePath(state, "ICON", "myicon");
  return path.isEmpty() ? QIcon() : QIcon(path);
}

QCursor HandCursor(const PlayerState& state) {
  const QPixmap hand(ResourceFilePath(state, "CURSOR", "HAND"));
  // Covers both an unlisted resource and a file that cannot be loaded, since either one leaves the
  // pixmap null.
  if (hand.isNull()) return QCursor(Qt::PointingHandCursor);
  return QCursor(hand, kHandHotSpot.x(), kHandHotSpot.y());
}

}  // namespace player
