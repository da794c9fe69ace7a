/*
 * Turns one source file into topics in two stages, with a renumbering of styles between them.
 * PrepareFile reads the bytes, parses the RTF, compiles the topics under the file's own style
 * numbers and gathers each topic's search terms, reporting failure through the outcome.
 * EncodeTopics runs afterwards, once a remap covering those style numbers exists: it rewrites the
 * numbers in place and encodes both regions of each topic.
 */
#include "prepared_file.h"

#include <algorithm>

#include "platform/base/whole_file.h"

namespace compiler {
namespace {

constexpr std::size_t kMaxRtfWarningsListed = 5;

// Style numbers index remap unchecked, so it needs an entry for each number the paragraph uses.
// With remap {4, 0}, style 1 becomes 0; applying it again would turn that 0 into 4.
void RemapStyles(titlefile::TopicParagraph& paragraph, const std::vector<std::uint32_t>& remap) {
  paragraph.markStyle = remap[paragraph.markStyle];
  for (titlefile::Piece& piece : paragraph.pieces) {
    if (auto* text = std::get_if<titlefile::StyledText>(&piece)) text->style = remap[text->style];
  }
}

void RemapStyles(titlefile::Region& region, const std::vector<std::uint32_t>& remap) {
  for (titlefile::TopicBlock& block : region.blocks) {
    if (auto* paragraph = std::get_if<titlefile::TopicParagraph>(&block)) {
      RemapStyles(*paragraph, remap);
      continue;
    }
    for (titlefile::TopicRow& row : std::get<titlefile::TopicTable>(block).rows) {
      for (titlefile::TopicCell& cell : row.cells) {
        for (titlefile::TopicParagraph& paragraph : cell.paragraphs) RemapStyles(paragraph, remap);
      }
    }
  }
}

PreparedFile Prepare(const std::filesystem::path& path, const std::vector<std::string>& tags,
                     PrepareScratch& scratch) {
  PreparedFile file;
  if (!base::ReadWholeFileInto(path, rtf::ReadLimits{}.maxInputBytes, scratch.bytes)) {
    file.outcome = PreparedFile::Outcome::Unreadable;
    return file;
  }
  file.bytes = scratch.bytes.size();
  const rtf::ReadResult read = rtf::Read(scratch.bytes);
  if (!read.ok()) {
    file.outcome = PreparedFile::Outcome::RtfError;
    file.error =
        "RTF error at byte " + std::to_string(read.error->offset) + ": " + read.error->message;
    return file;
  }
  file.outcome = PreparedFile::Outcome::Compiled;
  // Of 12 warnings the first 5 are kept; of 3, all 3.
  const std::size_t listed = std::min(read.warnings.size(), kMaxRtfWarningsListed);
  file.warnings.assign(read.warnings.begin(),
                       read.warnings.begin() + static_cast<std::ptrdiff_t>(listed));
  for (SourceTopic& topic : CompileTopics(*read.document, tags, file.styles)) {
    PreparedTopic& prepared = file.topics.emplace_back();
    // Indexing must come before the move below, which takes the regions and title away from topic.
    scratch.indexer.Index(titlefile::PlainText(topic.nonScrolling),
                          titlefile::PlainText(topic.scrolling), topic.title, prepared.terms);
    prepared.topic = std::move(topic);
  }
  return file;
}

}  // namespace

PreparedFile PrepareFile(const std::optional<std::filesystem::path>& path,
                         const std::vector<std::string>& keywordTags, PrepareScratch& scratch) {
  // A default PreparedFile already has the outcome Missing.
  if (!path) return {};
  try {
    return Prepare(*path, keywordTags, scratch);
  } catch (const std::exception& e) {
    PreparedFile failed;
    failed.outcome = PreparedFile::Outcome::RtfError;
    failed.error = std::string("cannot be compiled: ") + e.what();
    return failed;
  }
}

void EncodeTopics(PreparedFile& file, const std::vector<std::uint32_t>& remap) {
  for (PreparedTopic& prepared : file.topics) {
    SourceTopic& topic = prepared.topic;
    RemapStyles(topic.nonScrolling, remap);
    RemapStyles(topic.scrolling, remap);
    prepared.nonScrolling = titlefile::EncodeForTitle(topic.nonScrolling);
    prepared.scrolling = titlefile::EncodeForTitle(topic.scrolling);
    // Frees the unencoded form topic by topic. A second call would therefore encode empty regions
    // over the real ones.
    topic.nonScrolling = {};
    topic.scrolling = {};
  }
}

}  // namespace compiler
