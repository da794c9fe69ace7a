// Seed RTF into topic text, and stored topic text back into a body (docs/topic-text.md).
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/base/utf8.h"
#include "platform/rtf/rtf.h"
#include "routines.h"
#include "topic_body.h"

namespace bramblet_library {
namespace {

// A seed is binary (an image, an archive, a document of another program) when it holds control
// characters that no text has, or when most of its start is not UTF-8.
bool LooksBinary(std::string_view seed) {
  const auto control = [](unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F;
  };
  std::string_view body = seed;
  if (body.ends_with('\x1A')) body.remove_suffix(1);  // the end-of-file mark of old editors
  if (std::any_of(body.begin(), body.end(), control)) return true;
  constexpr std::size_t kSampledBytes = 4096;
  const std::string_view sample = body.substr(0, kSampledBytes);
  std::size_t malformed = 0;
  for (std::size_t pos = 0; pos < sample.size();) {
    const std::size_t before = pos;
    if (base::DecodeUtf8(sample, pos) == base::kReplacementCharacter && pos == before + 1) {
      ++malformed;
    }
  }
  return 2 * malformed > sample.size();
}

// Why a seed cannot be imported at all, or nothing when it is RTF or text.
std::optional<std::string> RefusalOf(std::string_view seed) {
  if (rtf::FindRtfStart(seed)) return std::nullopt;
  if (rtf::IsCutRtfHeader(seed)) return "The seed is cut short inside its RTF header";
  if (LooksBinary(seed)) return "The seed is neither RTF nor text";
  return std::nullopt;
}

}  // namespace

Result<rtf::Document> ReadTopicText(std::string_view topicText) {
  if (!rtf::FindRtfStart(topicText)) return detail::PlainTextBody(topicText);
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
  if (std::optional<std::string> refusal = RefusalOf(seedRtf)) {
    return Failure{Code::Unreadable, std::move(*refusal)};
  }
  Result<rtf::Document> body = ReadTopicText(seedRtf);
  if (!body.ok()) return body.error();
  ImportedTopic imported;
  imported.nsrPosition = detail::LeadingKeepWithNextCount(body.value());
  detail::ApplyNonScrollingRegion(body.value(), 0);
  imported.text = rtf::Write(body.value());
  return imported;
}

}  // namespace bramblet_library
