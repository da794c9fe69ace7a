#include "topic_output.h"

namespace titlebuild {

// The emit routines' results are not examined: the compiler reports what a topic lacks.
void LibraryTopicOutput::EmitRtfFile(const std::string& topicText, const TopicStrings& strings,
                                     const std::string& rtfPath, std::int32_t nsrPosition) {
  library_.TopicEmitRtfFile(topicText, strings.contextString, strings.title, strings.entryString,
                            strings.keywordString, strings.browseString, rtfPath, nsrPosition);
}

std::int32_t LibraryTopicOutput::OpenDummyFile(const std::string& path) {
  return library_.TopicOpenDummyFile(path);
}

void LibraryTopicOutput::AddDummyTopic(std::int32_t dummyFile, const TopicStrings& strings,
                                       const std::string& embeddedWindowText,
                                       std::int32_t nonScrolling) {
  library_.TopicDummy(dummyFile, strings.contextString, strings.title, strings.entryString,
                      strings.keywordString, strings.browseString, embeddedWindowText,
                      nonScrolling);
}

std::int32_t LibraryTopicOutput::CloseDummyFile(std::int32_t dummyFile) {
  return library_.TopicCloseDummyFile(dummyFile);
}

}  // namespace titlebuild
