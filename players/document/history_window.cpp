// The modeless History window: the ring newest first, Go To, Close.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include "commands.h"
#include "main_window.h"
#include "navigation.h"
#include "topic_window.h"

namespace player {

namespace {

constexpr int kHistoryList = 1042;

QListWidget* HistoryList(const PlayerState& state) {
  return desktop::FindControlAs<QListWidget>(state.historyWindow, kHistoryList);
}

void GoToSelectedEntry(PlayerState& state) {
  QListWidget* list = HistoryList(state);
  // The current row can stay set after its selection is gone, so both are tested.
  if (list == nullptr || list->currentRow() < 0 || !list->currentItem()->isSelected()) return;
  if (!state.mainTopic) return;
  // The list shows the ring backwards. With five entries (top is 4), row 0 gives 5 - 0 - 1 = 4,
  // the newest, and row 4 gives 0, the oldest.
  const int index = list->count() - list->currentRow() - 1;
  if (index < 0 || index > state.history.top) return;
  // Copied by value, so the chosen target stays the same whatever PushHistory does to the ring.
  const PositionRecord entry = state.history.entries[index];
  // Records the place being left. This has to come before the jump, after which the main topic
  // would report the new place.
  PushHistory(state, PrimaryObject(*state.mainTopic));
  GoToAddress(state, entry.title, state.mainTopic.get(), entry.address, entry.position);
}

// Closes the window and forgets it (Close and the close box).
class HistoryDialog : public QDialog {
 public:
  HistoryDialog(PlayerState& state, QWidget* owner) : QDialog(owner), state_(state) {}

 protected:
  // QDialog sends the Escape key here, so that way out also clears the shared pointer.
  void reject() override { Close(); }
  void closeEvent(QCloseEvent*) override { Close(); }

 private:
  void Close() {
    // Cleared first, so the next ShowHistoryWindow builds a new dialog instead of raising this
    // one.
    state_.historyWindow = nullptr;
    hide();
    // Deletion waits for the event loop because Close can run inside a notification from one of
    // the dialog's own buttons.
    deleteLater();
  }

  PlayerState& state_;
};

}  // namespace

std::string HistoryLine(const PositionRecord& entry) {
  return entry.hasName ? entry.name : "Topic #" + std::to_string(entry.topicNumber);
}

void RefillHistoryWindow(PlayerState& state) {
  QListWidget* list = HistoryList(state);
  if (list == nullptr) return;
  list->clear();
  // Adds the highest index first, which puts the newest entry in row 0; GoToSelectedEntry depends
  // on this order.
  for (int i = state.history.top; i >= 0; --i) {
    list->addItem(QString::fromStdString(HistoryLine(state.history.entries[i])));
  }
  if (auto* goTo = desktop::FindControlAs<QPushButton>(state.historyWindow, kIdOk)) {
    // The new rows start without a selection, so Go To waits until a row is selected.
    goTo->setEnabled(false);
  }
}

void ShowHistoryWindow(PlayerState& state) {
  // At most one History window exists; when it is already open it is only brought to the front,
  // and its list is not refilled here.
  if (!state.historyWindow) {
    const desktop::ResourceDialog* resource = state.resources.Dialog("HISTORYDLG");
    if (resource == nullptr) return;
    auto* dialog = new HistoryDialog(state, state.mainWindow);
    desktop::BuildDialogControls(dialog, *resource);
    // Must be set before RefillHistoryWindow runs, since that finds the list through this pointer.
    state.historyWindow = dialog;
    desktop::ConnectControlNotifications(
        dialog, [&state, dialog](int id, desktop::ControlNotification note) {
          using desktop::ControlNotification;
          if (id == kHistoryList && note == ControlNotification::SelectionChanged) {
            QListWidget* list = HistoryList(state);
            if (auto* goTo = desktop::FindControlAs<QPushButton>(dialog, kIdOk)) {
              goTo->setEnabled(list != nullptr && !list->selectedItems().isEmpty());
            }
          } else if ((id == kHistoryList && note == ControlNotification::DoubleClicked) ||
                     (id == kIdOk && note == ControlNotification::Clicked)) {
            GoToSelectedEntry(state);
          } else if (id == kIdCancel && note == ControlNotification::Clicked) {
            dialog->close();
          }
        });
    RefillHistoryWindow(state);
    dialog->show();
  }
  state.historyWindow->raise();
  state.historyWindow->activateWindow();
  state.historyWindow->setFocus();
}

}  // namespace player
