/*
 * Reads the pages and topics of a project database into plain strings and prints them as text.
 * Loading reports failure through the summary's error text, not by throwing jet::Error, so callers
 * test ok() before using the lists.
 */
#include "project_summary.h"

#include <sstream>

#include "platform/desktop/files.h"
#include "platform/jet/jet.h"

namespace manager {

namespace {

// Walks a table in the order of its PrimaryKey index, calling visit on each record.
template <typename Visit>
void WalkInKeyOrder(jet::Database& database, const std::string& table, Visit visit) {
  jet::TableCursor cursor = database.OpenTable(table);
  cursor.SetIndex("PrimaryKey");
  for (cursor.MoveFirst(); !cursor.Eof(); cursor.MoveNext()) visit(cursor);
}

}  // namespace

ProjectSummary LoadProjectSummary(const std::string& projectFile) {
  ProjectSummary summary;
  // The reason is set straight after the path, so it has to read as the rest of that sentence.
  if (const auto why = desktop::WhyFileCannotBeRead(projectFile)) {
    summary.error = "The project file " + projectFile + " " + *why;
    return summary;
  }
  try {
    jet::Database database = jet::Database::Open(projectFile);
    WalkInKeyOrder(database, "Page Instances", [&](const jet::TableCursor& page) {
      summary.pages.push_back(
          {jet::AsText(page.Get("Title")), jet::AsText(page.Get("Context String"))});
    });
    WalkInKeyOrder(database, "Topics", [&](const jet::TableCursor& topic) {
      summary.topics.push_back(
          {jet::AsText(topic.Get("Topic Name")), jet::AsText(topic.Get("Context String"))});
    });
  } catch (const jet::Error& error) {
    // Pages may already be collected when the topics fail, so the summary starts afresh and a
    // failed one carries an error and empty lists.
    summary = ProjectSummary{};
    summary.error = "The project file " + projectFile + " cannot be opened as a project (" +
                    error.what() + ").";
  }
  return summary;
}

// One page titled Home with the context string start gives PageCount=1, then Page=Home, a tab and
// start; an empty list still gets its count line.
std::string FormatProjectSummary(const std::string& projectFile, const ProjectSummary& summary) {
  std::ostringstream out;
  out << "ProjectFile=" << projectFile << '\n';
  out << "PageCount=" << summary.pages.size() << '\n';
  for (const PageEntry& page : summary.pages) {
    out << "Page=" << page.title << '\t' << page.contextString << '\n';
  }
  out << "TopicCount=" << summary.topics.size() << '\n';
  for (const TopicEntry& topic : summary.topics) {
    out << "Topic=" << topic.topicName << '\t' << topic.contextString << '\n';
  }
  return out.str();
}

}  // namespace manager
