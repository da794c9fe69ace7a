/*
 * Compiles one project file into a title and a log beside it. CompileTitle builds a Compilation
 * and runs it: the project is parsed, the writer created with its groups and keyword indexes, the
 * source files prepared on worker threads, and their topics added in project order on the calling
 * thread. Jump targets, baggage and the contents topic follow, since they need all contexts known.
 * The title is written under a temporary name and renamed only when every step succeeded. Errors
 * are logged and the compile goes on; only a fatal problem stops it.
 */
#include "title_compiler.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>

#include "compile_log.h"
#include "mvp_project.h"
#include "ordered_pipeline.h"
#include "platform/base/whole_file.h"
#include "platform/mediaview/format/context_hash.h"
#include "platform/mediaview/format/title_writer.h"
#include "platform/mediaview/format/usable_cores.h"
#include "platform/rtf/rtf.h"
#include "prepared_file.h"
#include "problem_numbers.h"
#include "source_paths.h"
#include "style_turns.h"
#include "topic_source.h"

namespace compiler {
namespace fs = std::filesystem;

namespace {

// 16 MiB, the size limit for reading the project file itself.
constexpr std::uintmax_t kMaxProjectBytes = 16u << 20;
// Footnote marks that already carry topic properties: context, title, entry, browse sequence and
// search groups. A keyword index whose tag starts with one of them cannot be told apart from
// these.
constexpr std::string_view kReservedMarks = "#$!+^";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Preparing runs on every core this process may use; the consumer and the posting threads
// mostly wait, so they do not count against the workers. Beyond eight, the one consumer
// cannot keep pace.
std::size_t WorkerThreads() { return std::clamp<std::size_t>(titlefile::UsableCores(), 1, 8); }

// Who claimed a context string first. The topic number resolves CONTENTS, and the place goes into
// the report of a later duplicate.
struct ContextOwner {
  std::string context;  // as first written
  std::uint32_t topic = 0;
  std::string where;
};

// A jump or popup waiting for its check. It may point forward to a topic in a later file, so it is
// kept until all files are in, with its place already spelled out because the topic is gone by
// then.
struct PendingTarget {
  std::string context;
  std::string hotspotText;
  std::string where;
};

// The state of one compile, in the order the steps use it.
class Compilation {
 public:
  // For docs/guide.mvp the title is docs/guide.M14, the log docs/guide.LOG and the temporary file
  // docs/guide.M14.<pid>.tmp. A path without a directory uses ".". The temporary file sits in the
  // title's own directory so that the rename stays within one file system, and the process id
  // keeps two compiles running at once from sharing it.
  Compilation(const fs::path& mvpPath, const CompileOptions& options)
      : mvpPath_(mvpPath), options_(options), started_(std::chrono::steady_clock::now()) {
    dir_ = mvpPath.has_parent_path() ? mvpPath.parent_path() : fs::path(".");
    const std::string base = mvpPath.stem().string();
    result_.titlePath = dir_ / (base + ".M14");
    result_.logPath = dir_ / (base + ".LOG");
    tempPath_ = dir_ / (base + ".M14." + std::to_string(::getpid()) + ".tmp");
    mvpName_ = mvpPath.filename().string();
  }

  // The order matters: a failed rename is added to the log before the log is written, and the
  // totals are taken last so that they include it.
  CompileResult Run() {
    if (Compile()) {
      std::error_code error;
      // Lets a caller make the rename fail on purpose; the same hook is handed to the writer for
      // its own steps.
      if (options_.faultPoint && options_.faultPoint("rename")) {
        error = std::make_error_code(std::errc::io_error);
      } else {
        fs::rename(tempPath_, result_.titlePath, error);
      }
      if (error) {
        log_.Add(Severity::Fatal, problem::kCannotWriteTitle, result_.titlePath.string(),
                 "cannot put the title in place: " + error.message());
      } else {
        result_.written = true;
      }
    }
    if (!result_.written) {
      // The writer is destroyed before its file is removed. Removal may find no file at all, for
      // example when the project could not be read, so its error is ignored.
      writer_.reset();
      std::error_code ignored;
      fs::remove(tempPath_, ignored);
    }
    // A project that cannot be read is not this compiler's to log: the caller named the wrong
    // file, and a log named after it would only litter the directory.
    if (projectRead_) {
      WriteLog();
      result_.logWritten = true;
    }
    // Fatal problems count as errors in the result.
    result_.errors = log_.errors() + log_.fatals();
    result_.warnings = log_.warnings();
    return result_;
  }

 private:
  // Runs the steps in the order they depend on each other. Each false return has a Fatal entry in
  // the log behind it; problems that leave a usable title return true, so a title can be written
  // although errors were reported.
  bool Compile() {
    const auto text = base::ReadWholeFile(mvpPath_, kMaxProjectBytes);
    if (!text) {
      log_.Add(Severity::Fatal, problem::kCannotReadProject, mvpPath_.string(),
               "cannot read the project file");
      return false;
    }
    projectRead_ = true;
    project_ = ParseMvp(*text);
    // Set before the project's own notes are added, so that its warning level and ignored numbers
    // are known from the first warning on.
    log_.SetWarningFilter(project_.warningLevel, project_.ignoredWarnings);
    for (const MvpNote& note : project_.warnings) {
      log_.Add(Severity::Warning, note.number, MvpWhere(note.line), note.message);
    }
    if (!project_.make.empty() && project_.make != "FULL") {
      log_.Add(Severity::Warning, problem::kUnsupportedOption, mvpName_,
               "MAKE=" + project_.make + ": every compile is a full one");
    }
    // If HostPath gives an absolute path, the / operator drops dir_ and the root is that path
    // alone.
    root_ = dir_ / HostPath(project_.root);
    if (!CreateWriter()) return false;
    if (!CompileFiles()) return false;
    // Has to wait for the last file, since any topic may be the target of a jump in an earlier
    // one.
    CheckTargets();
    if (topics_ == 0) {
      log_.Add(Severity::Fatal, problem::kNoTopics, mvpName_, "the project has no topics");
      return false;
    }
    if (!AddBaggage()) return false;
    return Finish();
  }

  std::string MvpWhere(int line) const { return mvpName_ + "(" + std::to_string(line) + ")"; }

  // Must come before CompileFiles: the workers need the writer's index settings and tags_, and
  // AddTopic needs the group ordinals.
  bool CreateWriter() {
    titlefile::FullTextOptions fullText;
    fullText.postingBudgetBytes = options_.postingBudgetBytes;
    for (const MvpDataType& type : project_.dataTypes) {
      // A breaker may be written as "library!function"; only the part after the first "!" selects
      // the kind, while the full text is passed on to the writer. "LIB!Func" is looked up as
      // "Func".
      const std::size_t bang = type.function.find('!');
      const std::string function =
          bang == std::string::npos ? type.function : type.function.substr(bang + 1);
      const titlefile::BreakerKind kind = titlefile::BreakerOfFunction(function);
      if (kind == titlefile::BreakerKind::Unknown) {
        log_.Add(Severity::Warning, problem::kUnknownBreaker, MvpWhere(type.line),
                 "unknown word breaker " + type.function + "; data type " +
                     std::to_string(type.dtype) + " is not indexed");
      }
      // A type with an unknown breaker is still listed, with kind Unknown, after its warning.
      fullText.types.push_back({type.dtype, type.function, kind});
    }
    auto writer = titlefile::TitleWriter::Create(tempPath_.string(), std::move(fullText),
                                                 options_.faultPoint);
    if (!writer.ok()) {
      log_.Add(Severity::Fatal, problem::kCannotWriteTitle, result_.titlePath.string(),
               writer.error().message);
      return false;
    }
    writer_ = std::move(*writer);
    writer_->SetInfo("name", project_.title.empty() ? mvpPath_.stem().string() : project_.title);
    for (const MvpDllMap& map : project_.dllMaps) writer_->SetDllMap(map.name, map.value);
    DeclareGroups();
    DeclareKeywordIndexes();
    return true;
  }

  // Keeps the ordinal the writer gives each group, which topics later use for their search groups.
  // A repeated id keeps its first ordinal and name.
  void DeclareGroups() {
    for (const MvpGroup& group : project_.groups) {
      if (groupOrdinals_.count(group.id)) {
        log_.Add(Severity::Warning, problem::kDuplicateDeclaration, MvpWhere(group.line),
                 "group " + group.id + " is declared twice; the first one counts");
        continue;
      }
      groupOrdinals_[group.id] = writer_->DeclareGroup(group.id, group.name);
    }
  }

  // A tag's position in tags_ is the index number its keywords carry, so tags_ and the writer must
  // receive the same indexes in the same order. With tags K and KW, a "KW" keyword has index 1. A
  // repeated tag is skipped in both.
  void DeclareKeywordIndexes() {
    for (const MvpKeyIndex& index : project_.keyIndexes) {
      const bool taken = std::any_of(tags_.begin(), tags_.end(),
                                     [&](const std::string& tag) { return tag == index.tag; });
      // Compares with earlier tags only, as this one is not added yet. A repeated tag shares its
      // first character too, but leaves the loop first and so gets one warning.
      const bool sharesCharacter =
          std::any_of(tags_.begin(), tags_.end(),
                      [&](const std::string& tag) { return tag[0] == index.tag[0]; });
      if (taken) {
        log_.Add(Severity::Warning, problem::kDuplicateDeclaration, MvpWhere(index.line),
                 "keyword index " + index.tag + " is declared twice; the first one counts");
        continue;
      }
      // This and the next case only warn; the index is still declared and keeps its number.
      if (kReservedMarks.find(index.tag[0]) != std::string_view::npos) {
        log_.Add(Severity::Warning, problem::kDuplicateDeclaration, MvpWhere(index.line),
                 "keyword index " + index.tag +
                     " begins with a footnote mark the compiler "
                     "reserves; its keywords cannot be written");
      }
      if (sharesCharacter) {
        log_.Add(Severity::Warning, problem::kDuplicateDeclaration, MvpWhere(index.line),
                 "keyword index " + index.tag +
                     " shares its identifying character with an "
                     "earlier index; its word wheel cannot be opened by name");
      }
      tags_.push_back(index.tag);
      writer_->DeclareKeywordIndex(index.tag, index.name);
    }
  }

  // Files are read, compiled and indexed on worker threads; their topics are numbered, checked
  // and written here, in [FILES] order.
  bool CompileFiles() {
    const std::vector<MvpPath>& files = project_.files;
    const std::size_t threads = WorkerThreads();
    // One scratch per worker, picked by worker number, so no two threads share one and no lock is
    // needed.
    std::vector<PrepareScratch> scratch(threads, PrepareScratch(writer_->indexSettings()));
    // Declared before the pipeline, like scratch and prepare, and therefore destroyed after it:
    // the workers use all three until the pipeline has stopped them.
    StyleTurns turns(styles_);
    const auto prepare = [&](std::size_t i, std::size_t worker) {
      auto slot = std::make_shared<FileSlot>();
      slot->file = PrepareFile(FindSourceFile(root_, files[i].path, dir_), tags_, scratch[worker]);
      // Style numbers must come out as in a serial compile, so a file can be numbered only after
      // those before it. The slot is shared because its encoding may finish later, and on another
      // worker's thread.
      turns.Prepared(i, slot);
      return slot;
    };
    // Room for a few files per worker: enough that the threads rarely wait on each other, few
    // enough that memory stays a handful of files.
    const std::size_t window = std::max<std::size_t>(16, threads * 4);
    OrderedPipeline<std::shared_ptr<FileSlot>> pipeline(files.size(), threads, window, prepare);
    bool ok = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::shared_ptr<FileSlot> slot = pipeline.Take();
      // Take only promises that the file was prepared. Its topics may still lack their encoded
      // text, so nothing in the slot may be read before this wait ends.
      turns.WaitEncoded(*slot);
      // After a failure the loop keeps taking and waiting for the remaining files but adds none of
      // them.
      if (ok && !AddFile(files[i], slot->file)) ok = false;
    }
    return ok;
  }

  // False only when the title can no longer be written. A file that is missing, unreadable or not
  // valid RTF costs one error and its topics, and the compile goes on.
  bool AddFile(const MvpPath& file, PreparedFile& prepared) {
    const std::string fileName = FileNamePart(file.path);
    switch (prepared.outcome) {
      case PreparedFile::Outcome::Missing:
        log_.Add(Severity::Error, problem::kMissingFile, MvpWhere(file.line),
                 "missing file " + file.path);
        return true;
      case PreparedFile::Outcome::Unreadable:
        log_.Add(Severity::Error, problem::kMissingFile, MvpWhere(file.line),
                 "cannot read " + file.path);
        return true;
      case PreparedFile::Outcome::RtfError:
        log_.Add(Severity::Error, problem::kRtfError, fileName, prepared.error);
        return true;
      case PreparedFile::Outcome::Compiled:
        break;
    }
    rtfBytes_ += prepared.bytes;
    for (const rtf::Diagnostic& warning : prepared.warnings) {
      log_.Add(Severity::Warning, problem::kRtfWarning, fileName,
               "RTF at byte " + std::to_string(warning.offset) + ": " + warning.message);
    }
    for (PreparedTopic& topic : prepared.topics) {
      if (!AddTopic(fileName, topic)) return false;
    }
    return true;
  }

  // Gives, for example, guide.rtf, topic 3 "intro". Topic numbers start at 0 and run on across
  // files.
  std::string TopicWhere(const std::string& file, std::uint32_t number,
                         const SourceTopic& topic) const {
    std::string where = file + ", topic " + std::to_string(number);
    if (!topic.contexts.empty()) where += " " + Quoted(topic.contexts.front());
    return where;
  }

  // Resolves a prepared topic against the whole project and hands it to the writer. Invalid
  // contexts and groups are reported and left out, but the topic itself is still added. Most of
  // the prepared data is moved out, so it must not be used afterwards.
  bool AddTopic(const std::string& file, PreparedTopic& prepared) {
    SourceTopic& topic = prepared.topic;
    const std::uint32_t number = topics_;
    titlefile::TopicInput input;
    input.source = file;
    const std::string where = TopicWhere(file, number, topic);
    for (const SourceNote& note : topic.notes) {
      // Problem numbers from 4000 up are warnings, those below are errors.
      log_.Add(note.number >= 4000 ? Severity::Warning : Severity::Error, note.number, where,
               note.message);
    }
    for (const std::string& context : topic.contexts) {
      if (ClaimContext(context, number, where)) input.contexts.push_back(context);
    }
    // Looks at the contexts as written, not the accepted ones: a topic whose contexts were all
    // refused has had its errors already and gets no warning here.
    if (topic.contexts.empty()) {
      log_.Add(Severity::Warning, problem::kNoContextString, where,
               "topic has no context string; only its number reaches it");
    }
    if (topic.title.empty())
      log_.Add(Severity::Warning, problem::kNoTitle, where, "topic has no title");
    input.title = topic.title;
    input.entry = topic.entry;
    SetBrowse(topic.browse, where, input);
    for (const std::string& group : topic.searchGroups) {
      const auto it = groupOrdinals_.find(group);
      // A leading "_" marks browse groups, so such a name is refused as a search group even if it
      // is declared.
      if (it == groupOrdinals_.end() || group[0] == '_') {
        log_.Add(Severity::Error, problem::kUndeclaredSearchGroup, where,
                 "search group " + group + " is not declared in [GROUPS]");
        continue;
      }
      input.searchGroups.push_back(it->second);
    }
    input.keywords = std::move(topic.keywords);
    for (TargetReference& target : topic.targets) {
      targets_.push_back({std::move(target.context), std::move(target.hotspotText), where});
    }
    // This text was encoded with its final style numbers on the worker side, so the styles need no
    // renumbering here.
    input.encodedNonScrolling = std::move(prepared.nonScrolling);
    input.encodedScrolling = std::move(prepared.scrolling);
    auto added = writer_->AddIndexedTopic(input, std::move(prepared.terms));
    if (!added.ok()) {
      log_.Add(Severity::Fatal, problem::kCannotWriteTitle, where, added.error().message);
      return false;
    }
    // Counted only once the writer has accepted the topic, so the number taken above stays equal
    // to its position in the title.
    ++topics_;
    return true;
  }

  // Records a context string for the topic; false (and reported) when another topic has it.
  bool ClaimContext(const std::string& context, std::uint32_t topic, const std::string& where) {
    // Duplicates are looked up by folded spelling, and before the hash, so a repeated string is
    // reported as a duplicate and not as a collision. A topic that repeats its own context is
    // refused as well.
    const std::string folded = titlefile::FoldContextString(context);
    if (const auto it = contexts_.find(folded); it != contexts_.end()) {
      log_.Add(
          Severity::Error, problem::kDuplicateContext, where,
          "duplicate context string " + Quoted(context) + " (first in " + it->second.where + ")");
      return false;
    }
    const std::uint32_t hash = titlefile::ContextHash(context);
    if (const auto it = hashes_.find(hash); it != hashes_.end()) {
      log_.Add(Severity::Error, problem::kHashCollision, where,
               "context string " + Quoted(context) + " has the same hash as " + Quoted(it->second) +
                   "; rename one of them");
      return false;
    }
    // Both maps are filled only after both checks pass, so a refused string leaves no trace and
    // cannot block a later one.
    contexts_.emplace(folded, ContextOwner{context, topic, where});
    hashes_.emplace(hash, context);
    return true;
  }

  // "_4:00010" gives group "_4" and sequence "00010"; "_4" alone gives an empty sequence. The
  // group must be declared and start with "_", otherwise the topic is written without a browse
  // position.
  void SetBrowse(const std::string& browse, const std::string& where,
                 titlefile::TopicInput& input) {
    if (browse.empty()) return;
    const std::size_t colon = browse.find(':');
    const std::string group = browse.substr(0, colon);
    if (group.empty() || group[0] != '_' || !groupOrdinals_.count(group)) {
      log_.Add(Severity::Error, problem::kUndeclaredBrowseGroup, where,
               "browse group " + group + " is not declared in [GROUPS]");
      return;
    }
    input.browseGroup = group;
    input.browseSequence = colon == std::string::npos ? std::string() : browse.substr(colon + 1);
  }

  // Target and context are folded alike, so spellings that fold to the same string match. The
  // hotspot's text is added to the report only when it differs from the target.
  void CheckTargets() {
    for (const PendingTarget& target : targets_) {
      if (contexts_.count(titlefile::FoldContextString(target.context))) continue;
      log_.Add(Severity::Error, problem::kUnknownTarget, target.where,
               "jump or popup to unknown context string " + Quoted(target.context) +
                   (target.hotspotText != target.context
                        ? " (hotspot " + Quoted(target.hotspotText) + ")"
                        : ""));
    }
  }

  // False when the title cannot be written any further.
  bool AddBaggage() {
    for (const MvpPath& entry : project_.baggage) {
      const auto path = FindSourceFile(root_, entry.path, dir_);
      if (!path) {
        log_.Add(Severity::Error, problem::kMissingBaggage, MvpWhere(entry.line),
                 "missing baggage file " + entry.path);
        continue;
      }
      // Baggage goes in under its file name part alone, so entries from two directories can ask
      // for the same name.
      const titlefile::TitleStatus added =
          writer_->AddBaggageFile(FileNamePart(entry.path), path->string());
      switch (added.error) {
        case titlefile::TitleError::None:
          break;
        case titlefile::TitleError::InvalidValue:
          log_.Add(Severity::Warning, problem::kDuplicateDeclaration, MvpWhere(entry.line),
                   added.message);
          break;
        case titlefile::TitleError::FileNotFound:
          log_.Add(Severity::Error, problem::kMissingBaggage, MvpWhere(entry.line), added.message);
          break;
        // A rejected name or a missing file affects one entry only; any other error means the
        // title itself failed.
        default:
          log_.Add(Severity::Fatal, problem::kCannotWriteTitle, result_.titlePath.string(),
                   added.message);
          return false;
      }
    }
    return true;
  }

  // Topic 0 is the contents unless CONTENTS names a known context; an unknown one is an error but
  // the title is still finished.
  bool Finish() {
    std::uint32_t contents = 0;
    if (!project_.contents.empty()) {
      const auto it = contexts_.find(titlefile::FoldContextString(project_.contents));
      if (it == contexts_.end()) {
        log_.Add(
            Severity::Error, problem::kUnknownContents, mvpName_,
            "CONTENTS=" + project_.contents + " names no topic; the first topic is the contents");
      } else {
        contents = it->second.topic;
      }
    }
    // The style table is complete here, because CompileFiles has waited for every file to be
    // encoded.
    const titlefile::TitleStatus finished = writer_->Finish(styles_.styles(), contents);
    if (!finished.ok()) {
      log_.Add(Severity::Fatal, problem::kCannotWriteTitle, result_.titlePath.string(),
               finished.message);
      return false;
    }
    counts_ = writer_->counts();
    return true;
  }

  // Runs after the rename so that it can tell whether the title is in place. The statistics appear
  // only then, since counts_ is filled at the very end of a successful Finish.
  void WriteLog() {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    char time[64];
    std::snprintf(time, sizeof time, "%.3f s", seconds);
    if (result_.written) {
      log_.Line("Topics: " + std::to_string(counts_.topics));
      log_.Line("Words indexed: " + std::to_string(counts_.wordsIndexed) + " (" +
                std::to_string(counts_.terms) + " distinct terms)");
      log_.Line("Keywords: " + std::to_string(counts_.keywords) + " in " +
                std::to_string(tags_.size()) + " keyword indexes");
      log_.Line("Groups: " + std::to_string(groupOrdinals_.size()));
      log_.Line("Baggage files: " + std::to_string(counts_.baggageFiles));
      log_.Line("Character styles: " + std::to_string(styles_.styles().size()));
      log_.Line("RTF read: " + std::to_string(rtfBytes_) + " bytes");
    }
    log_.Line(log_.CountsLine());
    log_.Line(std::string("Time taken: ") + time);
    log_.Line(result_.written ? "Title written: " + result_.titlePath.string()
                              : "No title written.");
    const std::string header =
        "MVCC14N.EXE title compiler\r\nProject: " + mvpPath_.string() +
        "\r\nTitle: " + (project_.title.empty() ? mvpPath_.stem().string() : project_.title) +
        "\r\n\r\n";
    // Binary mode keeps the "\r\n" line ends as they are; an earlier log is replaced.
    std::ofstream out(result_.logPath, std::ios::binary | std::ios::trunc);
    out << log_.Render(header);
  }

  fs::path mvpPath_;
  CompileOptions options_;
  std::chrono::steady_clock::time_point started_;
  fs::path dir_;
  fs::path root_;
  fs::path tempPath_;
  std::string mvpName_;
  CompileResult result_;
  // Decides whether a log is written at all.
  bool projectRead_ = false;
  CompileLog log_;
  MvpProject project_;
  std::unique_ptr<titlefile::TitleWriter> writer_;
  // Filled through StyleTurns while CompileFiles runs, and read only after that.
  StyleTable styles_;
  // Accepted keyword tags; the position is the index number.
  std::vector<std::string> tags_;
  std::map<std::string, std::uint32_t> groupOrdinals_;
  // Keyed by folded context string.
  std::map<std::string, ContextOwner> contexts_;
  // Hash to the context string that claimed it, as written.
  std::map<std::uint32_t, std::string> hashes_;
  std::vector<PendingTarget> targets_;
  // Topics added so far, which is also the number of the next one.
  std::uint32_t topics_ = 0;
  std::uint64_t rtfBytes_ = 0;
  titlefile::WriterCounts counts_;
};

}  // namespace

CompileResult CompileTitle(const fs::path& mvpPath, const CompileOptions& options) {
  return Compilation(mvpPath, options).Run();
}

}  // namespace compiler
