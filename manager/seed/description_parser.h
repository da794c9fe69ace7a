// Inside the seeding tool: a description read into plain records before anything is written, so
// that a faulty line changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/store/pages_panes_templates.h"

namespace seed {

struct Group {
  std::int32_t id = 0;
  std::string name;
  std::string tag;  // keyword groups only
};

struct Media {
  std::string fileName;
  std::string path;
  bool inBaggage = false;
  bool mci = false;
};

struct Topic {
  std::string name;
  std::string contextString;
  bool searchable = false;
  std::string text;
  std::int32_t nsrPosition = 0;
  int line = 0;
};

struct PaneContent {
  int pageIndex = 0;
  std::string topicName;         // a topic pane's topic ("show")
  bool dummy = false;            // a "dummy" line
  std::int32_t mediaNumber = 0;  // 1-based media element of the description, 0 = none
  std::string embeddedWindowText;
  bool nonScrolling = false;
  int line = 0;
};

struct Keyword {
  std::int32_t groupId = 0;
  std::string keyword;
};

struct Page {
  std::string contextString;
  std::string title;
  std::size_t templateNumber = 0;  // 1-based template of the description
  bool home = false;
  std::int32_t browseGroup = 0;
  double browsePosition = 0;
  std::vector<PaneContent> panes;
  std::vector<std::int32_t> searchGroups;
  std::vector<Keyword> keywords;
  std::vector<std::string> commands;
  int line = 0;
};

struct ContentsEntry {
  std::size_t pageNumber = 0;  // 1-based page of the description
  std::string text;
  std::int32_t indent = 0;
};

struct Description {
  std::vector<Group> browseGroups;
  std::vector<Group> searchGroups;
  std::vector<Group> keywordGroups;
  std::vector<Media> media;
  std::vector<store::TemplateDefinition> templates;
  std::vector<Topic> topics;
  std::vector<Page> pages;
  std::vector<ContentsEntry> contents;
  std::optional<std::int64_t> popupColour;
  std::optional<std::string> wizardName;
  bool hasTableOfContents = false;
};

// The description, or the first problem as "line N: ...".
struct ParsedDescription {
  Description description;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Relative text-file= paths are read from textDirectory (the current directory when empty).
ParsedDescription ParseDescription(std::string_view text, const std::string& textDirectory = {});

}  // namespace seed
