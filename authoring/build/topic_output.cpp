#include "topic_output.h"

namespace titlebuild {

// The emit routines' results go back to the build, which leaves out and reports a topic the
// library did not write: an older file of its name would otherwise be compiled in its place.
std::int32_t LibraryTopicOutput::EmitRtfFile(const std::string& topicText,
                                             const TopicStrings& strings,
                                             const std::string& rtfPath,
                                             std::int32_t nsrPosition) {
  return library_.TopicEmitRtfFile(topicText, strings.contextString, strings.title, strings.entryString,
                            strings.keywordString, strings.browseString, rtfPath, nsrPosition);
}

std::int32_t LibraryTopicOutput::OpenDummyFile(const std::string& path) {
  return library_.TopicOpenDummyFile(path);
}

std::int32_t LibraryTopicOutput::AddDummyTopic(std::int32_t dummyFile,
                                               const TopicStrings& strings,
                                               const std::string& embeddedWindowText,
                                               std::int32_t nonScrolling) {
  return library_.TopicDummy(dummyFile, strings.contextString, strings.title, strings.entryString,
                      strings.keywordString, strings.browseString, embeddedWindowText,
                      nonScrolling);
}

std::int32_t LibraryTopicOutput::CloseDummyFile(std::int32_t dummyFile) {
  return library_.TopicCloseDummyFile(dummyFile);
}

}  // namespace titlebuild
