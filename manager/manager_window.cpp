/*
 * Turns a summary that was already read into a window with two captioned lists next to each other.
 * The records are first flattened into pairs of strings, so one helper can fill both lists. The
 * strings are copied into the widgets, so the window is a snapshot that needs neither the summary
 * nor the project file afterwards. Qt's parent links own everything below the window, and deleting
 * the window frees it.
 */
#include "manager_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/desktop/paths.h"

namespace manager {

namespace {

QWidget* MakeList(const char* name, const QString& heading, const QStringList& columns,
                  const std::vector<std::pair<std::string, std::string>>& rows, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(new QLabel(heading, box));
  auto* list = new QTreeWidget(box);
  list->setObjectName(name);
  // The rows have no children, so the room for expand arrows is dropped.
  list->setRootIsDecorated(false);
  list->setHeaderLabels(columns);
  for (const auto& [first, second] : rows) {
    list->addTopLevelItem(new QTreeWidgetItem(
        QStringList{QString::fromStdString(first), QString::fromStdString(second)}));
  }
  layout->addWidget(list);
  return box;
}

}  // namespace

std::unique_ptr<QWidget> MakeManagerWindow(const std::string& projectFile,
                                           const ProjectSummary& summary) {
  auto window = std::make_unique<QWidget>();
  window->setObjectName("frmManager");
  window->setWindowTitle(
      QString::fromStdString("Scrivane - " + desktop::FileNamePart(projectFile)));

  std::vector<std::pair<std::string, std::string>> pages;
  for (const PageEntry& page : summary.pages) pages.emplace_back(page.title, page.contextString);
  std::vector<std::pair<std::string, std::string>> topics;
  for (const TopicEntry& topic : summary.topics) {
    topics.emplace_back(topic.topicName, topic.contextString);
  }

  // A layout constructed on the window is installed there at once, so both lists follow when the
  // window is resized.
  auto* layout = new QHBoxLayout(window.get());
  layout->addWidget(
      MakeList("lstPages", "Pages", {"Title", "Context String"}, pages, window.get()));
  layout->addWidget(
      MakeList("lstTopics", "Topics", {"Topic Name", "Context String"}, topics, window.get()));
  window->resize(720, 420);
  return window;
}

}  // namespace manager
