/*
 * Adds page templates with their panes, and answers questions about pages, panes and templates by
 * following ids from table to table. The seeking lookups move the shared cursor of each table they
 * visit and then read its current record. PageContextString and HomePageId use selections instead,
 * so they leave those cursors alone. A missing record gives an empty text, 0 or false rather than
 * an error.
 */
#include "pages_panes_templates.h"

#include "lookups.h"

namespace store {

std::int32_t AddTemplate(OpenProjectState& project, const TemplateDefinition& definition) {
  jet::TableCursor& templates = project.Cursor(Table::Templates);
  templates.AddNew();
  templates.Set("Name", definition.Name);
  // Taken from the list itself, so the stored count matches the number of pane records added
  // below.
  templates.Set("Panes", std::int64_t{static_cast<std::int64_t>(definition.Panes.size())});
  templates.Set("Bitmap", definition.Bitmap);
  templates.Set("Tag", definition.Tag);
  templates.Set("Has Master Pane", jet::Bool(definition.HasMasterPane));
  templates.Update();
  // The new Template ID is read from the current record, so the cursor must be put on the added
  // one first. Each pane record below stores that id as its link to the template.
  templates.SetBookmark(templates.LastModified());
  const std::int32_t templateId = IdOf(templates, "Template ID");

  jet::TableCursor& panes = project.Cursor(Table::TemplatePanes);
  for (const PaneDefinition& pane : definition.Panes) {
    panes.AddNew();
    panes.Set("Template ID", std::int64_t{templateId});
    panes.Set("Bitmap", pane.Bitmap);
    panes.Set("Default Name", pane.DefaultName);
    panes.Set("Type", std::int64_t{pane.Type});
    panes.Set("Is Master", jet::Bool(pane.IsMaster));
    panes.Set("Project Wide ID", std::int64_t{pane.ProjectWideId});
    panes.Update();
  }
  return templateId;
}

std::string PageTitle(OpenProjectState& project, std::int32_t pageId) {
  if (!SeekPrimaryKey(project, Table::PageInstances, pageId)) return {};
  return jet::AsText(project.Cursor(Table::PageInstances).Get("Title"));
}

std::string PageContextString(OpenProjectState& project, std::int32_t pageId) {
  jet::Selection page = SelectEqual(project, Table::PageInstances, "Page ID", std::int64_t{pageId});
  if (page.Empty()) return {};
  return jet::AsText(page.Get("Context String"));
}

std::int32_t HomePageId(OpenProjectState& project) {
  try {
    jet::Selection homes =
        SelectEqual(project, Table::PageInstances, "Is Home Page", jet::Bool(true));
    if (homes.Empty()) return 0;
    return IdOf(homes, "Page ID");
  } catch (const jet::Error&) {
    // An engine error counts as having no home page, so a caller cannot tell the two apart by the
    // 0.
    return 0;
  }
}

bool PageHasMasterPane(OpenProjectState& project, std::int32_t pageId) {
  if (!SeekPrimaryKey(project, Table::PageInstances, pageId)) return false;
  // The page only names its template: a page with Template ID 2 gets its answer from template 2.
  // Both cursors have moved afterwards.
  const std::int32_t templateId = IdOf(project.Cursor(Table::PageInstances), "Template ID");
  if (!SeekPrimaryKey(project, Table::Templates, templateId)) return false;
  return jet::AsBool(project.Cursor(Table::Templates).Get("Has Master Pane"));
}

bool PaneIsMaster(OpenProjectState& project, std::int32_t paneId) {
  if (!SeekPrimaryKey(project, Table::Panes, paneId)) return false;
  // Pane Info ID is the primary key of the template pane this pane was made from, and the master
  // flag is stored there, not with the pane.
  const std::int32_t paneInfoId = IdOf(project.Cursor(Table::Panes), "Pane Info ID");
  if (!SeekPrimaryKey(project, Table::TemplatePanes, paneInfoId)) return false;
  return jet::AsBool(project.Cursor(Table::TemplatePanes).Get("Is Master"));
}

bool PaneIsDummyTopicPane(OpenProjectState& project, std::int32_t paneId) {
  if (!SeekPrimaryKey(project, Table::Panes, paneId)) return false;
  return jet::AsInteger(project.Cursor(Table::Panes).Get("Pane Type")) == kDummyTopicPane;
}

std::string TemplateTag(OpenProjectState& project, std::int32_t templateId) {
  if (!SeekPrimaryKey(project, Table::Templates, templateId)) return {};
  return jet::AsText(project.Cursor(Table::Templates).Get("Tag"));
}

}  // namespace store
