// The title build's topic output: one RTF file per authored topic, written with the strings its
// placement calls for, and the dummy topics file with a generated topic per page whose master
// pane is a dummy-topic pane and per other dummy-topic pane.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "authoring/store/project.h"
#include "topic_output.h"

namespace titlebuild {

struct BuildContext {
  store::OpenProjectState& project;
  TopicOutput& output;
  std::string titleDir;  // where the topic files go
  // The file name of a topic's RTF where it is not Topic Name + ".RTF" (see TopicFileNames).
  std::map<std::int32_t, std::string> topicFiles;
};

enum class EmitResult {
  Written,
  Skipped,  // no such topic, or a name that cannot name a file: nothing to write
  Failed,   // the library did not write the file
};

// True for a name that names a file in its directory: not empty, not "." or "..", and without a
// path separator of either syntax. Stored names become file names only when this holds, so no
// name can write or delete a file outside the title directory.
bool IsPlainFileName(const std::string& name);

// TitleDir + the topic's file name: Topic Name + ".RTF" unless the context names another.
std::string TopicFilePath(const BuildContext& context, std::int32_t topicId,
                          const std::string& topicName);

// A topic outside any master pane: its own context string; when placed, "@" + its page's context
// string and, when searchable, the page's title and search groups. Skipped for a topic that does
// not exist or whose name cannot name a file.
EmitResult EmitTopicFile(BuildContext& context, std::int32_t topicId);

// A topic shown in its page's master pane: the page's context string, title (when the topic is
// searchable), keyword, page-entry and browse strings. Skipped as EmitTopicFile is.
EmitResult EmitPageTopicFile(BuildContext& context, std::int32_t topicId);

// Writes every dummy topic into the file at path. Any failure ends it with "Error Creating Dummy
// RTF File. - " + what went wrong (caption "Error"); the file is closed whatever happens.
// Returns what the file lacks: one line per dummy topic the library did not add, and the
// message of a failure that ended the writing; empty when the file is whole.
std::vector<std::string> WriteDummyTopics(BuildContext& context, const std::string& path);

}  // namespace titlebuild
