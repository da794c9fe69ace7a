// Where the title build's topics go: the utility library's emit routines, behind a small
// interface so that the build can be followed call by call. Strings are 8-bit text (UTF-8).
#pragma once

#include <cstdint>
#include <string>

#include "platform/bramblet/binding.h"

namespace titlebuild {

// The properties every emitted topic carries (see docs/topic-source-rtf.md for their forms).
struct TopicStrings {
  std::string contextString;
  std::string title;
  std::string entryString;
  std::string keywordString;
  std::string browseString;

  friend bool operator==(const TopicStrings&, const TopicStrings&) = default;
};

class TopicOutput {
 public:
  virtual ~TopicOutput() = default;
  // Creates or overwrites one topic's RTF file: 0 (or 1 with parts of the keyword string left
  // out) when written, negative when the file was not written.
  virtual std::int32_t EmitRtfFile(const std::string& topicText, const TopicStrings& strings,
                           const std::string& rtfPath, std::int32_t nsrPosition) = 0;
  // A positive handle, or the library's (negative) failure.
  virtual std::int32_t OpenDummyFile(const std::string& path) = 0;
  // nonScrolling is -1 or 0. Negative when the topic was not added.
  virtual std::int32_t AddDummyTopic(std::int32_t dummyFile, const TopicStrings& strings,
                             const std::string& embeddedWindowText, std::int32_t nonScrolling) = 0;
  // 0 when the file was written whole, else the library's failure.
  virtual std::int32_t CloseDummyFile(std::int32_t dummyFile) = 0;
};

// The utility library's routines TopicEmitRtfFile, TopicOpenDummyFile, TopicDummy and
// TopicCloseDummyFile. A library or routine that cannot be bound throws bramblet::BindingError.
class LibraryTopicOutput final : public TopicOutput {
 public:
  explicit LibraryTopicOutput(bramblet::Binding& library) : library_(library) {}

  std::int32_t EmitRtfFile(const std::string& topicText, const TopicStrings& strings,
                           const std::string& rtfPath, std::int32_t nsrPosition) override;
  std::int32_t OpenDummyFile(const std::string& path) override;
  std::int32_t AddDummyTopic(std::int32_t dummyFile, const TopicStrings& strings,
                             const std::string& embeddedWindowText,
                             std::int32_t nonScrolling) override;
  std::int32_t CloseDummyFile(std::int32_t dummyFile) override;

 private:
  bramblet::Binding& library_;
};

}  // namespace titlebuild
