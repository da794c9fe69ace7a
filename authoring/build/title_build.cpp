#include "title_build.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "authoring/store/groups_keywords.h"
#include "authoring/store/lookups.h"
#include "authoring/store/pages_panes_templates.h"
#include "authoring/store/topics.h"
#include "compile_report.h"
#include "platform/base/ascii_case.h"
#include "platform/desktop/files.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/process.h"
#include "text_file.h"
#include "topic_file_names.h"
#include "topic_files.h"

namespace titlebuild {
namespace {

using store::OpenProjectState;
using store::Table;

constexpr const char* kCreatingMvp = "Creating MVP File...";
constexpr const char* kContentsFile = "__TOC__";
constexpr const char* kDummyTopicsStem = "__Pages";
constexpr const char* kDummyTopicsFile = "__Pages.RTF";
constexpr const char* kMarkerExtension = ".$$$";
constexpr const char* kCompiler = "MVCC14N.EXE";

std::string ProgressText(const char* step) { return std::string(kCreatingMvp) + " \r\n" + step; }

struct TitlePaths {
  std::string titleDir;
  std::string titleName;
  std::string mvp;
  std::string contents;
  std::string dummyTopics;

  std::string InTitleDir(const std::string& name) const {
    return desktop::JoinPath(titleDir, name);
  }
};

// The MVP file names the marker by its full path and the compiler reads it from the MVP file's
// directory, so a relative stem is made absolute here, where every caller passes.
TitlePaths PathsOf(std::string stem) {
  if (!desktop::IsAbsolutePath(stem)) stem = desktop::JoinPath(desktop::CurrentDirectory(), stem);
  TitlePaths paths;
  paths.titleDir = desktop::DirectoryPart(stem);
  paths.titleName = desktop::FileNamePart(stem);
  paths.mvp = paths.InTitleDir(paths.titleName + ".MVP");
  paths.contents = paths.InTitleDir(kContentsFile);
  paths.dummyTopics = paths.InTitleDir(kDummyTopicsFile);
  return paths;
}

bool IsFile(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(std::filesystem::path(path), ignored);
}

void ShowMessage(OpenProjectState& project, const std::string& text) {
  project.feedback->Ask({text, ""});
}

int TotalSteps(OpenProjectState& project) {
  std::int64_t steps = 0;
  for (Table table :
       {Table::TableOfContents, Table::Topics, Table::BrowseGroups, Table::SearchGroups,
        Table::KeywordGroups, Table::MediaElements, Table::PageInstances}) {
    steps += jet::RecordCount(project.Cursor(table));
  }
  return static_cast<int>(std::min<std::int64_t>(steps, INT32_MAX));
}

// The marker baggage file: Wizard Name + ".$$$"; nothing when the stored name cannot name a file.
std::optional<std::string> MarkerFile(OpenProjectState& project, const TitlePaths& paths) {
  jet::TableCursor& info = project.Cursor(Table::WizardInfo);
  info.MoveFirst();
  const std::string name =
      (info.Eof() ? std::string() : jet::AsText(info.Get("Wizard Name"))) + kMarkerExtension;
  if (!IsPlainFileName(name)) {
    ShowMessage(project, "The wizard name of this title cannot name its marker file " + name +
                             "; the title is built without it.");
    return std::nullopt;
  }
  return paths.InTitleDir(name);
}

void WriteContentsFile(OpenProjectState& project, const std::string& path) {
  CrLfTextFile contents(path);
  jet::TableCursor& entries = project.Cursor(Table::TableOfContents);
  for (entries.MoveFirst(); !entries.Eof(); entries.MoveNext()) {
    const std::int32_t pageId = store::IdOf(entries, "Page ID");
    contents.Line(OneLine(jet::AsText(entries.Get("TOC Text")) + "," +
                          store::PageContextString(project, pageId) + "," +
                          std::to_string(jet::AsInteger(entries.Get("Indent")))));
    project.feedback->StepProgress(1);
  }
  contents.Close();
}

void WriteOptions(OpenProjectState& project, CrLfTextFile& mvp, const std::string& titleName) {
  const std::int32_t homePage = store::HomePageId(project);
  const std::string contents = homePage == 0 ? "" : store::PageContextString(project, homePage);
  for (const std::string& line :
       {std::string(), std::string("[WARNIGNORE]"), std::string("4686"), std::string(),
        std::string("[OPTIONS]"), std::string("ROOT=."), std::string("BATCH=TRUE"),
        "Title=" + OneLine(titleName), std::string("WARNING=3"), std::string("MAKE=FULL"),
        "CONTENTS=" + OneLine(contents), std::string(), std::string("[FILES]")}) {
    mvp.Line(line);
  }
}

// Calls visit with the Topic ID and Topic Name of every topic but the first, in Topic ID order,
// the Topics cursor standing on that topic.
template <typename Visit>
void ForEachBuiltTopic(OpenProjectState& project, Visit visit) {
  jet::TableCursor& topics = project.Cursor(Table::Topics);
  topics.SetIndex("PrimaryKey");
  topics.MoveFirst();
  if (topics.Eof()) return;
  for (topics.MoveNext(); !topics.Eof(); topics.MoveNext()) {
    visit(store::IdOf(topics, "Topic ID"), jet::AsText(topics.Get("Topic Name")));
  }
}

// Gives every topic that gets a file its file name, keeping the build's own names (the dummy
// topics file, the contents file, the marker) from topics.
void NameTopicFiles(BuildContext& context, const std::optional<std::string>& marker) {
  std::vector<std::pair<std::int32_t, std::string>> topics;
  ForEachBuiltTopic(context.project, [&](std::int32_t topicId, const std::string& name) {
    if (IsPlainFileName(name)) topics.emplace_back(topicId, name);
  });
  std::vector<std::string> reserved = {kDummyTopicsStem, kContentsFile};
  if (marker) {
    const std::string markerName = desktop::FileNamePart(*marker);
    reserved.push_back(markerName);
    reserved.push_back(
        markerName.substr(0, markerName.size() - std::string(kMarkerExtension).size()));
  }
  context.topicFiles = AssignTopicFileNames(topics, reserved);
}

// Returns the names of the topics the library did not write; they are left out of [FILES], so
// that an older file of the name is not compiled in their place.
std::vector<std::string> WriteTopicFiles(BuildContext& context, CrLfTextFile& mvp) {
  OpenProjectState& project = context.project;
  std::vector<std::string> notWritten;
  ForEachBuiltTopic(project, [&](std::int32_t topicId, const std::string& name) {
    if (!IsPlainFileName(name)) {
      ShowMessage(project, "The topic name " + name +
                               " cannot name a file; the topic is left out of the title.");
    } else {
      const EmitResult result = store::TopicInMasterPane(project, topicId)
                                    ? EmitPageTopicFile(context, topicId)
                                    : EmitTopicFile(context, topicId);
      if (result == EmitResult::Written) mvp.Line(context.topicFiles.at(topicId));
      if (result == EmitResult::Failed) notWritten.push_back(name);
    }
    project.feedback->StepProgress(1);
  });
  return notWritten;
}

// A quotation mark in the name is doubled, as the compiler reads it; unescaped it would end the
// name early and the compiler would drop the line.
std::string QuotedName(const store::NameIdList& list, std::size_t i) {
  std::string quoted = ", \"";
  for (const char c : OneLine(list.names[i])) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

void WriteKeywordIndexes(OpenProjectState& project, CrLfTextFile& mvp) {
  project.feedback->SetProgressText(ProgressText("Writing Keyword Groups..."));
  mvp.Line("[KEYINDEX]");
  const store::NameIdList groups = store::LoadGroupList(project, 2, true);
  for (std::size_t i = 0; i < groups.ids.size(); ++i) {
    if (store::KeywordGroupInUse(project, groups.ids[i])) {
      mvp.Line("keyword=" + OneLine(store::KeywordGroupTag(project, groups.ids[i])) +
               QuotedName(groups, i));
    }
    project.feedback->StepProgress(1);
  }
  for (const char* line : {"", "[FTINDEX]",
                           "dtype0=MVBRKR!FBreakWords;Change DLL Routine to FBreakAndStemWords to "
                           "use word stemming",
                           "dtype1 = MVBRKR!FBreakNumber", "dtype2 = MVBRKR!FBreakDate",
                           "dtype3 = MVBRKR!FBreakTime", "dtype4 = MVBRKR!FBreakEpoch", ""}) {
    mvp.Line(line);
  }
}

void WriteGroupLines(OpenProjectState& project, CrLfTextFile& mvp, int kind,
                     const std::string& idPrefix) {
  const store::NameIdList groups = store::LoadGroupList(project, kind, true);
  for (std::size_t i = 0; i < groups.ids.size(); ++i) {
    mvp.Line("group=" + idPrefix + std::to_string(groups.ids[i]) + QuotedName(groups, i));
    project.feedback->StepProgress(1);
  }
}

void WriteGroups(OpenProjectState& project, CrLfTextFile& mvp) {
  project.feedback->SetProgressText(ProgressText("Writing Browse Groups..."));
  mvp.Line("[GROUPS]");
  WriteGroupLines(project, mvp, 0, "_");
  project.feedback->SetProgressText(ProgressText("Writing Search Groups..."));
  WriteGroupLines(project, mvp, 1, "");
  for (const char* line : {"", "[DLLMAPS]", "MVBRKR = MVBK14W, MVBK14W, MVBK14N, MVBK14N",
                           "MVMCI = MVMC14W, MVMC14W, MVMC14N, MVMC14N",
                           "MVIMG = MVMG14W, MVMG14W, MVMG14N, MVMG14N", ""}) {
    mvp.Line(line);
  }
}

void WriteBaggage(OpenProjectState& project, CrLfTextFile& mvp,
                  const std::optional<std::string>& marker, bool hasTableOfContents) {
  project.feedback->SetProgressText(ProgressText("Listing Baggage Files..."));
  mvp.Line("[BAGGAGE]");
  if (marker) mvp.Line(OneLine(*marker));
  if (hasTableOfContents) mvp.Line(kContentsFile);
  jet::TableCursor& media = project.Cursor(Table::MediaElements);
  media.SetIndex("PrimaryKey");
  for (media.MoveFirst(); !media.Eof(); media.MoveNext()) {
    mvp.Line(OneLine(jet::AsText(media.Get("Path")) + jet::AsText(media.Get("File Name"))));
    project.feedback->StepProgress(1);
  }
}

void WriteCompilerInput(BuildContext& context, const TitlePaths& paths,
                        const std::optional<std::string>& marker, bool hasTableOfContents,
                        BuildOutcome& outcome) {
  OpenProjectState& project = context.project;
  if (hasTableOfContents) WriteContentsFile(project, paths.contents);
  CrLfTextFile mvp(paths.mvp);
  WriteOptions(project, mvp, paths.titleName);
  project.feedback->SetProgressText(ProgressText("Creating RTF Files..."));
  outcome.topicsNotWritten = WriteTopicFiles(context, mvp);
  outcome.dummyTopicsMissing = WriteDummyTopics(context, paths.dummyTopics);
  mvp.Line(kDummyTopicsFile);
  mvp.Line("");
  WriteKeywordIndexes(project, mvp);
  WriteGroups(project, mvp);
  WriteBaggage(project, mvp, marker, hasTableOfContents);
  mvp.Close();
}

void RecordBuildTime(OpenProjectState& project) {
  jet::TableCursor& info = project.Cursor(Table::ProjectInfo);
  info.MoveFirst();
  if (info.Eof()) return;
  info.Edit();
  info.Set("Last Build Time", jet::NowAsDate());
  info.Update();
}

// Where the compiler wrote its outputs under the short name of the MVP file, they take the
// title's long names, replacing older files of those names.
void GiveOutputsTheLongName(const TitlePaths& paths, const std::string& shortMvp) {
  if (base::EqualsIgnoringCase(desktop::FileNamePart(paths.mvp), desktop::FileNamePart(shortMvp)))
    return;
  if (shortMvp.size() < 4) return;
  const std::string base = shortMvp.substr(0, shortMvp.size() - 4);
  if (!IsFile(base + ".M14")) return;
  for (const char* extension : {".M14", ".LOG"}) {
    const std::string longName = paths.InTitleDir(paths.titleName + extension);
    DeleteIfPresent(longName);
    std::error_code ignored;
    if (IsFile(base + extension)) std::filesystem::rename(base + extension, longName, ignored);
  }
}

struct KeptFiles {
  bool rtf = false;
  bool mvp = false;
};

// The topic files are those named before writing, so the store need not be read again (and
// cannot fail) while tidying up.
void DeleteIntermediateFiles(const BuildContext& context, const TitlePaths& paths, KeptFiles kept,
                             const std::optional<std::string>& marker) {
  DeleteIfPresent(paths.contents);
  if (marker) DeleteIfPresent(*marker);
  if (!kept.rtf) {
    for (const auto& [topicId, file] : context.topicFiles) {
      DeleteIfPresent(paths.InTitleDir(file));
    }
    DeleteIfPresent(paths.dummyTopics);
  }
  if (!kept.mvp) DeleteIfPresent(paths.mvp);
}

// The compiler's log: under the title's long name, or where a compile that wrote no title left
// it under the short one.
void ReadCompilerLog(const TitlePaths& paths, const std::string& shortMvp, BuildOutcome& outcome) {
  for (const std::string& log : {paths.InTitleDir(paths.titleName + ".LOG"),
                                 shortMvp.substr(0, shortMvp.size() - 4) + ".LOG"}) {
    if (!IsFile(log)) continue;
    outcome.logFile = log;
    try {
      outcome.logErrors = ErrorLinesOfLog(desktop::ReadWholeFile(log));
    } catch (const std::exception& error) {
      outcome.logErrors = {"the compiler's log cannot be read: " + std::string(error.what())};
    }
    return;
  }
}

void Compile(const BuildContext& context, const TitlePaths& paths, const BuildOptions& options,
             const std::optional<std::string>& marker, BuildOutcome& outcome) {
  outcome.titleFile = paths.InTitleDir(paths.titleName + ".M14");
  const std::string shortMvp =
      options.shortPathForm ? options.shortPathForm(paths.mvp) : desktop::ShortPathForm(paths.mvp);
  // Quoted when it holds blanks: on this host the path is its long form.
  const desktop::RunResult run = desktop::RunAndWait(
      desktop::JoinCommandLine({kCompiler, shortMvp}), desktop::WindowStyle::Normal);
  if (!run.started) {
    context.project.feedback->Ask(
        {"The title compiler " + std::string(kCompiler) + " could not be run: " + run.error, "",
         desktop::Buttons::Ok, desktop::Icon::Critical});
  }
  outcome.compilerRan = run.started;
  outcome.compilerExitStatus = run.exitStatus;
  GiveOutputsTheLongName(paths, shortMvp);
  DeleteIntermediateFiles(context, paths, {options.keepRtfFiles, options.keepMvpFile}, marker);
  // Exit status 1: a title written with errors in its log.
  outcome.titleWritten =
      run.started && (run.exitStatus == 0 || run.exitStatus == 1) && IsFile(outcome.titleFile);
  if (run.started && shortMvp.size() >= 4) ReadCompilerLog(paths, shortMvp, outcome);
}

// The whole project is read as one unit: a title made from one state of the project (the title
// manager may be editing it), and one lock of the file instead of one per lookup, which would
// cost more than the lookup itself. The title manager's writes wait until the build's own write
// of Last Build Time. A caller that holds a transaction already has grouped the reads.
std::optional<jet::Transaction> BeginSnapshot(jet::Database& database) {
  try {
    return database.BeginTransaction();
  } catch (const jet::Error&) {
    return std::nullopt;
  }
}

}  // namespace

BuildOutcome BuildTitle(OpenProjectState& project, TopicOutput& output,
                        const BuildOptions& options) {
  const TitlePaths paths = PathsOf(options.stem);
  BuildContext context{project, output, paths.titleDir, {}};
  std::optional<std::string> marker;
  BuildOutcome outcome;
  std::optional<jet::Transaction> snapshot = BeginSnapshot(project.database);
  try {
    project.feedback->ShowProgress(TotalSteps(project));
    project.feedback->SetProgressText(kCreatingMvp);
    marker = MarkerFile(project, paths);
    NameTopicFiles(context, marker);
    if (marker) WriteEmptyFile(*marker);
    WriteCompilerInput(context, paths, marker, options.hasTableOfContents, outcome);
  } catch (...) {
    // Half-written input is of no use to anyone: nothing of it is kept, whatever the keep flags
    // say, and the build time stays that of the last build that got this far.
    project.feedback->CloseProgress();
    DeleteIntermediateFiles(context, paths, KeptFiles{}, marker);
    throw;
  }
  project.feedback->CloseProgress();
  RecordBuildTime(project);
  if (snapshot) snapshot->Commit();
  if (options.compile) Compile(context, paths, options, marker, outcome);
  // A compiler that could not be started has been reported already.
  if (outcome.HasErrors() && (outcome.compilerRan || !options.compile)) {
    project.feedback->Ask({BuildErrorsMessage(paths.titleName, outcome), "", desktop::Buttons::Ok,
                           desktop::Icon::Warning});
  }
  return outcome;
}

}  // namespace titlebuild
