/*
 * Gathers what the viewer objects of a pane offer and places it on the system clipboard. Each copy
 * first asks the runtime whether there is anything to take and touches the clipboard only once it
 * holds data, so a copy that yields nothing leaves the earlier contents in place. A pane that does
 * not exist is represented by a null object.
 */
#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "pane.h"
#include "topic_window.h"

namespace player {

int CopySelectionFormats(LPMV object) {
  if (object == nullptr || !fMVIsSelected(object)) return 0;
  MVError error;
  const std::optional<MVCopyBlock> block = hMVCopyAdvanced(object, kMVCopySelection, 0, &error);
  if (!block || block->items.empty()) return 0;
  auto data = std::make_unique<QMimeData>();
  for (const MVClipboardItem& item : block->items) {
    data->setData(QString::fromStdString(item.format), QByteArray::fromStdString(item.data));
  }
  // Setting new data replaces the whole clipboard, which is why the formats are first collected in
  // one QMimeData.
  QGuiApplication::clipboard()->setMimeData(data.release());  // the clipboard takes it
  return 1;
}

void CopyTopicText(const TopicWindow& window) {
  LPMV scrolling = window.scrollingPane ? window.scrollingPane->object() : nullptr;
  LPMV nonScrolling = window.nonScrollingPane ? window.nonScrollingPane->object() : nullptr;
  MVError error;
  std::optional<std::string> scrollingText;
  std::optional<std::string> nonScrollingText;
  if (fMVHasSR(scrolling)) scrollingText = hMVCopyMedia(scrolling, &error);
  if (fMVHasNSR(nonScrolling)) nonScrollingText = hMVCopyMedia(nonScrolling, &error);
  if (!scrollingText && !nonScrollingText) return;
  // The texts are joined without a separator, and an absent one counts as empty.
  const std::string text = nonScrollingText.value_or("") + scrollingText.value_or("");
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void CopySelection(PlayerState& state) {
  const TopicWindow* window = ActiveOrMainTopicWindow(state);
  if (window == nullptr) return;
  LPMV scrolling = window->scrollingPane ? window->scrollingPane->object() : nullptr;
  // Stops at the first region that copied something, because a second copy would replace it.
  if (CopySelectionFormats(scrolling) != 0) return;
  CopySelectionFormats(window->nonScrollingPane ? window->nonScrollingPane->object() : nullptr);
}

}  // namespace player
