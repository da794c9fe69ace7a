// Page templates and the questions the wizards and the title build ask about pages, panes and
// templates. Every lookup by key selects the cursor's PrimaryKey index and leaves the cursor on
// the record found; a walk standing on a record stays there when a lookup seeks that same record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project.h"

namespace store {

// Pane types of Panes."Pane Type" (copied from "Template Panes"."Type" when a page is made).
inline constexpr std::int32_t kTopicPane = 1;
inline constexpr std::int32_t kDummyTopicPane = 2;

struct PaneDefinition {
  std::string Bitmap;
  std::uint8_t Type = 0;
  std::string DefaultName;
  bool IsMaster = false;
  std::int32_t ProjectWideId = 0;
};

struct TemplateDefinition {
  std::string Name;
  std::string Bitmap;
  std::string Tag;
  bool HasMasterPane = false;
  std::vector<PaneDefinition> Panes;  // one "Template Panes" record each, in this order
};

// Adds the template and its panes; returns the new Template ID. The colour and background
// columns of the panes are left for project initialisation to set.
std::int32_t AddTemplate(OpenProjectState& project, const TemplateDefinition& definition);

// The page's Title; empty when there is no such page.
std::string PageTitle(OpenProjectState& project, std::int32_t pageId);
// The page's Context String, read through a selection; empty when there is no such page.
std::string PageContextString(OpenProjectState& project, std::int32_t pageId);
// The first page the selection of home pages returns; 0 when there is none.
std::int32_t HomePageId(OpenProjectState& project);
// The Has Master Pane of the page's template; false for a missing page or template.
bool PageHasMasterPane(OpenProjectState& project, std::int32_t pageId);
// The Is Master of the pane's template pane; false when the pane or its template pane is missing.
bool PaneIsMaster(OpenProjectState& project, std::int32_t paneId);
// True when the pane's Pane Type is 2; false for a missing pane.
bool PaneIsDummyTopicPane(OpenProjectState& project, std::int32_t paneId);
// The template's Tag; empty when there is no such template.
std::string TemplateTag(OpenProjectState& project, std::int32_t templateId);

}  // namespace store
