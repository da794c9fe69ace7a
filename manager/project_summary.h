// Scrivane.EXE, the title manager: an author's window onto a project file. For now it opens the
// project and lists its pages and topics. Uses platform/jet and platform/desktop; the window
// (manager_window.h) uses Qt Widgets.
#pragma once

#include <string>
#include <vector>

namespace manager {

struct PageEntry {
  std::string title;
  std::string contextString;
};

struct TopicEntry {
  std::string topicName;
  std::string contextString;
};

struct ProjectSummary {
  std::vector<PageEntry> pages;    // in Page ID order
  std::vector<TopicEntry> topics;  // in Topic ID order
  std::string error;               // empty when the project was read
  bool ok() const { return error.empty(); }
};

// Reads the pages and topics of a project file; an error names the file and the cause.
ProjectSummary LoadProjectSummary(const std::string& projectFile);

// The summary as "Key=value" lines (Page=<title>\t<context string>, Topic=<name>\t<context>).
std::string FormatProjectSummary(const std::string& projectFile, const ProjectSummary& summary);

}  // namespace manager
