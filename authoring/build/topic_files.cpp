/*
 * Turns topic records into calls on a TopicOutput. For a single topic, the record is copied out of
 * the Topics table, its strings are built from where the topic is placed, and both go to
 * EmitRtfFile, whose result becomes an EmitResult. The dummy topics take another path: a walk over
 * the pages, then over a page's panes, adds topics to one open file that must be closed at the
 * end. Table cursors belong to the project and are shared with the store's lookups, so values are
 * copied before further lookups and loops depend on where those lookups leave a cursor.
 */
#include "topic_files.h"

#include <exception>
#include <optional>
#include <stdexcept>

#include "authoring/store/groups_keywords.h"
#include "authoring/store/lookups.h"
#include "authoring/store/pages_panes_templates.h"
#include "authoring/store/topics.h"
#include "page_strings.h"
#include "platform/desktop/paths.h"

namespace titlebuild {
namespace {

using store::IdOf;
using store::OpenProjectState;
using store::SeekPrimaryKey;
using store::Table;

// A copy of the fields, so later lookups that move the Topics cursor cannot change what is
// emitted.
struct StoredTopic {
  std::string name;
  std::string contextString;
  std::string text;
  std::int32_t nsrPosition = 0;
};

// The topic's record, when it exists and its name can name its file.
std::optional<StoredTopic> ReadTopic(OpenProjectState& project, std::int32_t topicId) {
  if (!SeekPrimaryKey(project, Table::Topics, topicId)) return std::nullopt;
  const jet::TableCursor& topic = project.Cursor(Table::Topics);
  StoredTopic stored{jet::AsText(topic.Get("Topic Name")), jet::AsText(topic.Get("Context String")),
                     jet::AsText(topic.Get("Text")), IdOf(topic, "NSR Position")};
  if (!IsPlainFileName(stored.name)) return std::nullopt;
  return stored;
}

void ShowMessage(OpenProjectState& project, const std::string& text) {
  project.feedback->Ask({text, ""});
}

// The library's emit result: negative when it wrote no file (1 is a file with parts of the
// keyword string left out, still a topic of the title).
EmitResult Emitted(std::int32_t result) {
  return result < 0 ? EmitResult::Failed : EmitResult::Written;
}

// Closes an open dummy topics file when the writing stops early.
class DummyFile {
 public:
  DummyFile(TopicOutput& output, const std::string& path)
      : output_(output), handle_(output.OpenDummyFile(path)) {
    // Zero counts as a failure too. A throw from the constructor means the destructor never runs,
    // so no close is tried on a handle that was not opened.
    if (handle_ <= 0) {
      throw std::runtime_error("the file " + path + " could not be opened (error " +
                               std::to_string(handle_) + ")");
    }
  }
  ~DummyFile() {
    // Close sets the handle to 0, which keeps the normal path from closing the file a second time
    // here.
    if (handle_ <= 0) return;
    // This may run while another exception unwinds the stack; a second one leaving the destructor
    // would end the program.
    try {
      output_.CloseDummyFile(handle_);
    } catch (const std::exception&) {
      // Already failing: the first error is the one reported.
    }
  }
  DummyFile(const DummyFile&) = delete;
  DummyFile& operator=(const DummyFile&) = delete;

  void Add(const TopicStrings& strings, const std::string& embeddedWindowText,
           std::int32_t nonScrolling) {
    // A refused topic is noted instead of thrown, so the remaining topics still get their turn.
    const std::int32_t added =
        output_.AddDummyTopic(handle_, strings, embeddedWindowText, nonScrolling);
    if (added < 0) {
      missing_.push_back("the dummy topic " + strings.contextString + " (error " +
                         std::to_string(added) + ")");
    }
  }
  // The dummy topics the library did not add.
  const std::vector<std::string>& missing() const { return missing_; }

  void Close(const std::string& path) {
    const std::int32_t closed = output_.CloseDummyFile(handle_);
    // Cleared before the result is checked: the throw below runs the destructor, which would
    // otherwise close the same handle again.
    handle_ = 0;
    if (closed < 0) {
      throw std::runtime_error("the file " + path + " could not be written (error " +
                               std::to_string(closed) + ")");
    }
  }

 private:
  TopicOutput& output_;
  std::int32_t handle_;
  std::vector<std::string> missing_;
};

void WritePageDummyTopics(OpenProjectState& project, DummyFile& file, std::int32_t pageId) {
  // A page without a master pane still gets a topic with its page strings, but without a browse
  // position, and its panes are gone through afterwards as usual.
  if (!store::PageHasMasterPane(project, pageId)) {
    ShowMessage(project,
                "Should never get here - all pages should have master pane - break and look !!!!");
    file.Add(PageTopicStrings(project, pageId, true, /*browsePosition=*/false), "", 0);
  }
  jet::Selection panes = store::SelectEqual(project, Table::Panes, "Page ID", std::int64_t{pageId});
  if (panes.Empty()) ShowMessage(project, "??? Page with no panes ???");
  for (; !panes.Eof(); panes.MoveNext()) {
    const std::int32_t paneId = IdOf(panes, "Pane ID");
    if (!store::PaneIsDummyTopicPane(project, paneId)) continue;
    const std::string embeddedWindowText = jet::AsText(panes.Get("EWString"));
    // The library takes the flag as -1 or 0, not as a C++ bool converted to 1.
    const std::int32_t nonScrolling = jet::AsBool(panes.Get("Non-Scrolling")) ? -1 : 0;
    // The master pane's topic stands for the whole page and so carries the page's strings. Other
    // panes get a context string alone.
    if (store::PaneIsMaster(project, paneId)) {
      file.Add(PageTopicStrings(project, pageId, true, /*browsePosition=*/true), embeddedWindowText,
               nonScrolling);
      continue;
    }
    // Pane 12 showing media element 7 gives "__12_7"; the other four strings stay empty.
    TopicStrings paneTopic;
    paneTopic.contextString = "__" + std::to_string(paneId) + "_" +
                              std::to_string(jet::AsInteger(panes.Get("Media Element ID")));
    file.Add(paneTopic, embeddedWindowText, nonScrolling);
  }
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length makes the NUL a third forbidden character; without it the set would end
  // after the backslash. Both separators are refused on every platform.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string TopicFilePath(const BuildContext& context, std::int32_t topicId,
                          const std::string& topicName) {
  // With "Intro_1.RTF" stored for topic 5, that name is used; a topic without an entry falls back
  // to its own name, as in "Intro.RTF".
  const auto named = context.topicFiles.find(topicId);
  return desktop::JoinPath(context.titleDir,
                           named != context.topicFiles.end() ? named->second : topicName + ".RTF");
}

EmitResult EmitTopicFile(BuildContext& context, std::int32_t topicId) {
  OpenProjectState& project = context.project;
  const std::optional<StoredTopic> topic = ReadTopic(project, topicId);
  if (!topic) return EmitResult::Skipped;
  TopicStrings strings;
  strings.contextString = topic->contextString;
  // An unplaced topic has no page to ask about, so it keeps nothing but its context string.
  if (!store::TopicIsUnplaced(project, topicId)) {
    const std::int32_t pageId = store::PageOfTopic(project, topicId);
    strings.entryString = "@" + store::PageContextString(project, pageId);
    if (store::TopicIsSearchable(project, topicId)) {
      strings.title = store::PageTitle(project, pageId);
      const std::string searchGroups = store::SearchGroupIdList(project, pageId);
      // The list already ends in a semicolon: groups 3 and 8 arrive as "3;8;" and become ";3;8;".
      // Without groups the string stays empty rather than a lone ";".
      if (!searchGroups.empty()) strings.browseString = ";" + searchGroups;
    }
  }
  return Emitted(context.output.EmitRtfFile(
      topic->text, strings, TopicFilePath(context, topicId, topic->name), topic->nsrPosition));
}

// The topic must belong to a page, since PageOfTopic is asked without a test for unplaced topics.
// The topic's own context string is not used; the page's takes its place.
EmitResult EmitPageTopicFile(BuildContext& context, std::int32_t topicId) {
  OpenProjectState& project = context.project;
  const std::optional<StoredTopic> topic = ReadTopic(project, topicId);
  if (!topic) return EmitResult::Skipped;
  const std::int32_t pageId = store::PageOfTopic(project, topicId);
  const bool searchable = store::TopicIsSearchable(project, topicId);
  const TopicStrings strings = PageTopicStrings(project, pageId, searchable, true);
  return Emitted(context.output.EmitRtfFile(
      topic->text, strings, TopicFilePath(context, topicId, topic->name), topic->nsrPosition));
}

std::vector<std::string> WriteDummyTopics(BuildContext& context, const std::string& path) {
  OpenProjectState& project = context.project;
  std::vector<std::string> missing;
  try {
    project.Cursor(Table::Topics).SetIndex("PrimaryKey");
    project.Cursor(Table::Panes).SetIndex("PrimaryKey");
    DummyFile file(context.output, path);
    jet::TableCursor& pages = project.Cursor(Table::PageInstances);
    pages.SetIndex("PrimaryKey");
    // Code called from this loop must leave the PageInstances cursor on the current page, or pages
    // would be skipped or repeated. PageBrowseGroup, for one, seeks on that same cursor.
    for (pages.MoveFirst(); !pages.Eof(); pages.MoveNext()) {
      WritePageDummyTopics(project, file, IdOf(pages, "Page ID"));
    }
    // Taken before Close, which may throw: the handler then adds its message to the topics already
    // noted instead of losing them.
    missing = file.missing();
    file.Close(path);
  } catch (const std::exception& error) {
    // The DummyFile has been destroyed by now, so the file's close was attempted before the
    // message appears.
    const std::string text = std::string("Error Creating Dummy RTF File. - ") + error.what();
    project.feedback->Ask({text, "Error"});
    missing.push_back(text);
  }
  return missing;
}

}  // namespace titlebuild
