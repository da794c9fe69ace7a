// One [FILES] entry as a worker thread prepares it: read, converted into topics, indexed and
// (once the file's character styles have their title-wide numbers) encoded. The compile then
// checks and writes the topics on its own thread, in [FILES] order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/mediaview/format/title_writer.h"
#include "platform/mediaview/format/topic_indexer.h"
#include "platform/rtf/rtf.h"
#include "topic_source.h"

namespace compiler {

// The topic's regions are in their title encoding (with title-wide style numbers) once the file
// is encoded; its Region values are then left empty.
struct PreparedTopic {
  SourceTopic topic;
  titlefile::TermBatch terms;
  titlefile::EncodedRegion nonScrolling;
  titlefile::EncodedRegion scrolling;
};

struct PreparedFile {
  enum class Outcome { Missing, Unreadable, RtfError, Compiled };
  Outcome outcome = Outcome::Missing;
  std::string error;
  std::vector<rtf::Diagnostic> warnings;
  std::uint64_t bytes = 0;
  StyleTable styles;  // the file's own numbering; the title's is assigned in file order
  std::vector<PreparedTopic> topics;
};

// Per-worker scratch state, reused from file to file so its buffers keep their capacity.
struct PrepareScratch {
  explicit PrepareScratch(const titlefile::IndexSettings& settings) : indexer(settings) {}
  titlefile::TopicIndexer indexer;
  std::string bytes;
};

// Reads and compiles one source file (nullopt: the file was not found). Never throws.
PreparedFile PrepareFile(const std::optional<std::filesystem::path>& path,
                         const std::vector<std::string>& keywordTags, PrepareScratch& scratch);

// Gives the file's topics title-wide style numbers (`remap`: file style -> title style) and
// encodes their regions.
void EncodeTopics(PreparedFile& file, const std::vector<std::uint32_t>& remap);

}  // namespace compiler
