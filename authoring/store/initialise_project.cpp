/*
 * Turns a wizard's choices into database records, in one run entered through InitialiseProject.
 * That function notes which files the run will make, then RunSteps changes directory, copies the
 * empty project for a new title, opens the project and calls WriteChoices. All record writing
 * happens there, inside a single transaction. Errors travel back as optional texts, and an empty
 * optional means success. The helpers share the project's one cursor per table, so a helper places
 * the cursor itself before it reads. For a new title the templates must be written before the home
 * page, which takes its template and pane from them.
 */
#include "initialise_project.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>

#include "lookups.h"
#include "platform/base/ascii_case.h"
#include "platform/desktop/files.h"
#include "topics.h"

namespace store {
namespace {

constexpr const char* kHomeTopicName = "Dummy";
constexpr const char* kHomeContextString = "homepage";
constexpr const char* kHomePageTitle = "Dummy Home Page";
constexpr const char* kHomePageFile = "HOME.RTF";

// No condition is passed, so the values go to all rows of the table. AddTemplate leaves these
// columns unset, so this has to run after the templates are loaded, or a new title's panes would
// miss them.
void ResetTemplatePaneLooks(OpenProjectState& project) {
  const std::string& table = TableName(Table::TemplatePanes);
  project.database.SetColumn(table, "NSRColor", std::int64_t{kTemplatePaneNsrColor});
  project.database.SetColumn(table, "SRColor", std::int64_t{kTemplatePaneSrColor});
  project.database.SetColumn(table, "Background Bitmap", std::string());
}

void AddProjectInfo(OpenProjectState& project, const std::string& titleDir) {
  jet::TableCursor& info = project.Cursor(Table::ProjectInfo);
  // One reading of the clock serves both columns, so a new title starts with identical creation
  // and last save times.
  const std::string now = jet::NowAsDate();
  info.AddNew();
  info.Set("Creation Date", now);
  info.Set("Last Save Time", now);
  info.Set("Last Autolink Time", jet::Value());
  info.Set("Build Directory", titleDir);
  info.Set("Popup BackColor", std::int64_t{kNewTitlePopupColor});
  info.Update();
}

void RewriteWizardInfo(OpenProjectState& project, const InitialiseInputs& inputs,
                       const std::string& wizardName, bool hasTableOfContents) {
  // Clearing the table first keeps it at one record however often a wizard finishes. The delete
  // belongs to the transaction of WriteChoices, so a later failure brings the old record back.
  project.database.DeleteAll(TableName(Table::WizardInfo));
  jet::TableCursor& info = project.Cursor(Table::WizardInfo);
  info.AddNew();
  info.Set("Wizard Name", wizardName);
  info.Set("Wizard EXE Name", inputs.OwningProgram + ".exe");
  info.Set("BMP Name", inputs.OwningProgram + ".bmp");
  info.Set("Date Modified", jet::NowAsDate());
  info.Set("Home Page Name", std::string(kHomePageFile));
  info.Set("Has TOC", jet::Bool(hasTableOfContents));
  WriteTitleSettings(info, inputs.Settings);
  // The comparison ignores case: "document" and "FREEFORM" also give true, and other wizard names
  // give false.
  info.Set("Import As Pages", jet::Bool(base::EqualsIgnoringCase(wizardName, "Document") ||
                                        base::EqualsIgnoringCase(wizardName, "FreeForm")));
  info.Update();
}

// Releases an import's text when it goes, whatever happens after the import.
class ImportedText {
 public:
  // Keeps a reference to the library, so the binding must outlive this object. The handle must
  // come from an import that succeeded.
  ImportedText(bramblet::Binding& library, std::int32_t handle)
      : library_(library), handle_(handle) {}
  ~ImportedText() {
    // Destructors are noexcept by default, so an exception escaping from here would end the
    // process instead of letting the import's own result or error reach the caller.
    try {
      library_.TopicImportStringClose(handle_);
    } catch (const std::exception&) {
      // A library without the close routine keeps the text; nothing more can be done here.
    }
  }
  // A copy would close the same handle a second time.
  ImportedText(const ImportedText&) = delete;
  ImportedText& operator=(const ImportedText&) = delete;

 private:
  bramblet::Binding& library_;
  std::int32_t handle_;
};

struct HomeTemplate {
  std::int32_t templateId = 0;
  std::int32_t paneInfoId = 0;
  std::string paneName;
};

// The first template is the one the cursor meets first in its current order, which need not be the
// one with the lowest id. Returns nothing when there is no template or when that template has no
// pane; later templates are not tried.
std::optional<HomeTemplate> FirstTemplateAndPane(OpenProjectState& project) {
  jet::TableCursor& templates = project.Cursor(Table::Templates);
  templates.MoveFirst();
  if (templates.Eof()) return std::nullopt;
  HomeTemplate home;
  home.templateId = IdOf(templates, "Template ID");
  jet::TableCursor& panes = project.Cursor(Table::TemplatePanes);
  // Several panes can share a Template ID; the one the seek lands on supplies both the id and the
  // name. The index stays selected, so later code that seeks with this cursor has to select its
  // own.
  panes.SetIndex("Template ID");
  if (!panes.Seek(std::int64_t{home.templateId})) return std::nullopt;
  home.paneInfoId = IdOf(panes, "Pane Info ID");
  home.paneName = jet::AsText(panes.Get("Default Name"));
  return home;
}

std::optional<std::string> AddHomeTopic(OpenProjectState& project, bramblet::Binding& library,
                                        const std::string& resourcesDir, std::int32_t* topicId) {
  const std::string path = resourcesDir + kHomePageFile;
  const std::string rtf = desktop::ReadWholeFile(path);
  const char* address = nullptr;
  std::int32_t length = 0;
  std::int32_t nsrPosition = 0;
  const std::int32_t handle = library.TopicImportString(rtf, &address, &length, &nsrPosition);
  // A handle of 0 or below is an error code and goes into the message. The return comes before an
  // ImportedText exists, so no close is attempted for it.
  if (handle <= 0) {
    return "The home page " + path + " could not be imported (error " + std::to_string(handle) +
           ").";
  }
  // Created before the buffer is read and kept until the function returns, so the text behind
  // address is still held while it is copied and stored, and both returns below close the import.
  const ImportedText imported(library, handle);
  *topicId = AddTopic(project, kHomeTopicName, kHomeContextString, true,
                      desktop::TextFromBuffer(address, length), nsrPosition);
  // A negative id is a failure code: kContextStringInUse blames the context string, any other
  // negative value the name. *topicId then holds that code and must not be used as an id.
  if (*topicId < 0) {
    return std::string("The home topic could not be added: its ") +
           (*topicId == kContextStringInUse ? "context string" : "name") + " is in use.";
  }
  return std::nullopt;
}

std::int32_t AddHomePage(OpenProjectState& project, std::int32_t templateId, std::string* title) {
  jet::TableCursor& pages = project.Cursor(Table::PageInstances);
  pages.AddNew();
  pages.Set("Context String", std::string(kHomeContextString));
  pages.Set("Title", std::string(kHomePageTitle));
  pages.Set("Template ID", std::int64_t{templateId});
  pages.Set("Is Home Page", jet::Bool(true));
  pages.Update();
  // Title and Page ID are read from the current record, so the cursor must first go to the record
  // just added. Page ID is not set above; the database supplies it.
  pages.SetBookmark(pages.LastModified());
  *title = jet::AsText(pages.Get("Title"));
  return IdOf(pages, "Page ID");
}

void AddFirstPane(OpenProjectState& project, std::int32_t pageId, const HomeTemplate& home) {
  jet::TableCursor& panes = project.Cursor(Table::Panes);
  panes.AddNew();
  panes.Set("Pane Type", std::int64_t{kTopicPane});
  panes.Set("Page ID", std::int64_t{pageId});
  panes.Set("Pane Info ID", std::int64_t{home.paneInfoId});
  // ShowTopicInFirstPane finds this record by its page and by index 1, so the two must agree.
  // Topic ID stays unset until then.
  panes.Set("Page Index", std::int64_t{1});
  panes.Set("Name", home.paneName);
  panes.Update();
}

void ShowTopicInFirstPane(OpenProjectState& project, std::int32_t pageId, std::int32_t topicId) {
  // For page 7 and topic 3, Topic ID becomes 3 in the rows with Page ID 7 and Page Index 1; other
  // pages and panes keep theirs.
  const jet::Condition firstPane = jet::Condition::Equals("Page ID", std::int64_t{pageId})
                                       .And(jet::Condition::Equals("Page Index", std::int64_t{1}));
  project.database.SetColumn(TableName(Table::Panes), "Topic ID", std::int64_t{topicId}, firstPane);
}

void AddContentsEntry(OpenProjectState& project, std::int32_t pageId, const std::string& title) {
  jet::TableCursor& contents = project.Cursor(Table::TableOfContents);
  contents.AddNew();
  contents.Set("TOC Text", title);
  contents.Set("Page ID", std::int64_t{pageId});
  contents.Set("Indent", std::int64_t{0});
  contents.Update();
}

// The home page "homepage" on the first template, its pane 1 showing the home topic "Dummy"
// imported from HOME.RTF, and its contents entry.
std::optional<std::string> SeedHomePage(OpenProjectState& project, bramblet::Binding& library,
                                        const std::string& resourcesDir) {
  const std::optional<HomeTemplate> home = FirstTemplateAndPane(project);
  if (!home) return "The project has no page template with a pane for its home page.";
  std::int32_t topicId = 0;
  if (auto failed = AddHomeTopic(project, library, resourcesDir, &topicId)) return failed;
  std::string title;
  const std::int32_t pageId = AddHomePage(project, home->templateId, &title);
  // The pane record must exist before the topic is assigned, because the next call updates rows
  // and adds none.
  AddFirstPane(project, pageId, *home);
  ShowTopicInFirstPane(project, pageId, topicId);
  AddContentsEntry(project, pageId, title);
  return std::nullopt;
}

// Every step after opening, as one unit: kept whole, or not at all.
std::optional<std::string> WriteChoices(OpenProjectState& project, bramblet::Binding& library,
                                        const InitialiseInputs& inputs,
                                        const std::string& wizardName, bool hasTableOfContents) {
  // Any return or exception before Commit leaves the transaction uncommitted, which is how the
  // error returns below undo the templates and records already written.
  jet::Transaction transaction = project.database.BeginTransaction();
  if (inputs.IsNewTitle) {
    // Calling an empty std::function would throw std::bad_function_call; this test gives a
    // readable message instead.
    if (!inputs.LoadTemplates) return "No page templates were given for the new title.";
    // Each template is inserted as soon as the loader hands it over, so the records follow the
    // loader's order.
    const auto added = inputs.LoadTemplates(
        [&project](const TemplateDefinition& definition) { AddTemplate(project, definition); });
    if (added) return added;
  }
  ResetTemplatePaneLooks(project);
  if (inputs.IsNewTitle) AddProjectInfo(project, inputs.TitleDir);
  RewriteWizardInfo(project, inputs, wizardName, hasTableOfContents);
  if (inputs.IsNewTitle) {
    if (auto failed = SeedHomePage(project, library, inputs.ResourcesDir)) return failed;
  }
  transaction.Commit();
  return std::nullopt;
}

// The steps in their fixed order; a failure after opening undoes the database writes.
std::optional<std::string> RunSteps(Project& project, bramblet::Binding& library,
                                    const InitialiseInputs& inputs, const std::string& wizardName,
                                    bool hasTableOfContents, desktop::Feedback& feedback) {
  if (desktop::ChangeToDirectory(inputs.WizardDir) != desktop::ChangeDirectoryResult::Ok) {
    return "Cannot make " + inputs.WizardDir + " the current directory.";
  }
  // Covers a project file in use as well as a failed copy; either ends the run before the database
  // is opened.
  try {
    if (inputs.IsNewTitle) {
      CreateProjectFile(inputs.ResourcesDir, inputs.ProjectFile, inputs.ProjectStem);
    }
  } catch (const std::exception& error) {
    return error.what();
  }
  // OpenProject has already shown the detailed reason in a message box; the caller gets this short
  // text.
  if (OpenProject(project, inputs.ProjectStem, feedback) != OpenProjectResult::Opened) {
    return "Error Opening Project " + inputs.ProjectStem + ".";
  }
  feedback.CloseProgress();
  try {
    return WriteChoices(project.Open(), library, inputs, wizardName, hasTableOfContents);
  } catch (const std::exception& error) {
    // The project is still open at this point; InitialiseProject decides whether to close it.
    return std::string(error.what());
  }
}

// The overload with an error code does not throw for a failed status query; such a path gives
// false.
bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

}  // namespace

std::optional<std::string> InitialiseProject(Project& project, bramblet::Binding& library,
                                             const InitialiseInputs& inputs,
                                             const std::string& wizardName, bool hasTableOfContents,
                                             desktop::Feedback& feedback) {
  // A new title's files that this run makes go again when it fails: an empty project file
  // without its Wizard Info record would be refused by every later start.
  const std::string lockFile = inputs.ProjectStem + ".LDB";
  // Both flags must be taken before RunSteps, since afterwards a file made by this run looks like
  // one that was there. If a new title's project file existed but its .LDB did not, a failure
  // removes only the .LDB.
  const bool makesProjectFile = inputs.IsNewTitle && !Exists(inputs.ProjectFile);
  const bool makesLockFile = inputs.IsNewTitle && !Exists(lockFile);
  std::optional<std::string> failed =
      RunSteps(project, library, inputs, wizardName, hasTableOfContents, feedback);
  // For an existing title both flags are false, so a failure removes nothing and leaves the
  // project as RunSteps left it.
  if (failed && (makesProjectFile || makesLockFile)) {
    project = Project();  // closes the file before it is removed
    // Removal errors are dropped so that the caller still receives the original failure text.
    std::error_code ignored;
    if (makesProjectFile) {
      std::filesystem::remove(inputs.ProjectFile, ignored);
      std::filesystem::remove(inputs.ProjectFile + "-journal", ignored);
    }
    if (makesLockFile) std::filesystem::remove(lockFile, ignored);
  }
  return failed;
}

}  // namespace store
