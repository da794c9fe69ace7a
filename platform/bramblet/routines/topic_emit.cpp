// Topic files and the dummy topics file in the title source form of docs/topic-source-rtf.md.
#include <utility>
#include <variant>

#include "file_io.h"
#include "platform/rtf/rtf.h"
#include "routines.h"
#include "topic_body.h"
#include "topic_properties.h"

namespace bramblet_library {
namespace {

// Footnotes join the first paragraph when the title shows it; otherwise the compiler would drop
// that paragraph with them, so they get a paragraph of their own.
rtf::Paragraph& ParagraphForProperties(rtf::Document& body) {
  if (!body.blocks.empty()) {
    if (auto* first = std::get_if<rtf::Paragraph>(&body.blocks.front());
        first != nullptr && detail::TitleShows(*first)) {
      return *first;
    }
  }
  rtf::Paragraph own;
  own.markFormat.font = body.defaultFont;
  if (!body.blocks.empty()) {
    // Either region would do (the compiler does not count it); take the next paragraph's.
    if (const auto* next = std::get_if<rtf::Paragraph>(&body.blocks.front())) {
      own.format.keepWithNext = next->format.keepWithNext;
    }
  }
  // Inserting can move the blocks in memory, so the reference is fetched from the vector
  // afterwards. It holds only until the block list changes again.
  body.blocks.insert(body.blocks.begin(), std::move(own));
  return std::get<rtf::Paragraph>(body.blocks.front());
}

}  // namespace

// The steps depend on their order. The region is applied before a paragraph is chosen for the
// footnotes, because a paragraph inserted for them copies the flag of the one after it, and
// applying the region later would clear and recount the flags.
Result<TopicSource> TopicSourceRtf(std::string_view topicText, const TopicStrings& strings,
                                   std::int32_t nsrPosition) {
  Result<rtf::Document> body = ReadTopicText(topicText);
  if (!body.ok()) return body.error();
  rtf::Document& document = body.value();
  detail::ApplyNonScrollingRegion(document, nsrPosition);

  TopicSource source;
  const std::vector<detail::TopicProperty> properties =
      detail::PropertiesOf(strings, source.report);
  // Without this test a topic with no properties could gain an empty paragraph at its start.
  if (!properties.empty()) {
    detail::PutProperties(document, ParagraphForProperties(document), properties);
  }
  source.rtf = rtf::Write(document);
  return source;
}

// Text that cannot be read returns its error before the target file is touched. On success the
// caller gets the report of keyword pieces that were left out.
Result<EmitReport> WriteTopicFile(const std::filesystem::path& path, std::string_view topicText,
                                  const TopicStrings& strings, std::int32_t nsrPosition) {
  Result<TopicSource> source = TopicSourceRtf(topicText, strings, nsrPosition);
  if (!source.ok()) return source.error();
  Status written = detail::ReplaceFile(path, source.value().rtf);
  if (!written.ok()) return written.error();
  return source.value().report;
}

DummyTopicsFile::DummyTopicsFile(std::filesystem::path path)
    : path_(std::move(path)), document_(detail::EmptyBody()) {}

// Appends one topic to the document held in memory. Footnotes of all topics share one list, so
// numbering runs on: if the first topic has three, the next one's references start at index 3.
EmitReport DummyTopicsFile::Add(const TopicStrings& strings, std::string_view embeddedWindowText,
                                bool nonScrolling) {
  EmitReport report;
  rtf::Paragraph paragraph;
  paragraph.format.keepWithNext = nonScrolling;
  paragraph.markFormat.font = document_.defaultFont;
  const std::string text = detail::CleanText(embeddedWindowText);
  if (!text.empty()) paragraph.inlines.emplace_back(rtf::TextRun{text, paragraph.markFormat});
  // The references go in front of whatever the paragraph already holds, so the window text is
  // added before this call and the page break that ends the topic after it.
  detail::PutProperties(document_, paragraph, detail::PropertiesOf(strings, report));
  paragraph.inlines.emplace_back(rtf::PageBreak{});
  document_.blocks.emplace_back(std::move(paragraph));
  ++topicCount_;
  return report;
}

std::string DummyTopicsFile::Rtf() const { return rtf::Write(document_); }

// Writes out the whole document as gathered so far; the object itself is left unchanged.
Status DummyTopicsFile::Close() const { return detail::ReplaceFile(path_, Rtf()); }

}  // namespace bramblet_library
