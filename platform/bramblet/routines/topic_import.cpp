// Seed RTF into topic text, and stored topic text back into a body (docs/topic-text.md).
#include <string>
#include <utility>

#include "platform/rtf/rtf.h"
#include "routines.h"
#include "topic_body.h"

namespace bramblet_library {
namespace {

bool LooksLikeRtf(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos && text.substr(start).starts_with("{\\rtf");
}

}  // namespace

Result<rtf::Document> ReadTopicText(std::string_view topicText) {
  if (!LooksLikeRtf(topicText)) return detail::PlainTextBody(topicText);
  rtf::ReadResult read = rtf::Read(topicText);
  if (!read.ok()) {
    return Failure{Code::Unreadable, "The topic text is not readable RTF: " + read.error->message +
                                         " (at byte " + std::to_string(read.error->offset) + ")"};
  }
  rtf::Document body = std::move(*read.document);
  detail::RemoveTopicBreaksAndFootnotes(body);
  return body;
}

Result<ImportedTopic> ImportTopic(std::string_view seedRtf) {
  Result<rtf::Document> body = ReadTopicText(seedRtf);
  if (!body.ok()) return body.error();
  ImportedTopic imported;
  imported.nsrPosition = detail::LeadingKeepWithNextCount(body.value());
  detail::ApplyNonScrollingRegion(body.value(), 0);
  imported.text = rtf::Write(body.value());
  return imported;
}

}  // namespace bramblet_library
