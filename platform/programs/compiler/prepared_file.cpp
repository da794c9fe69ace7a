#include "prepared_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>


namespace compiler {
namespace {

constexpr std::size_t kMaxRtfWarningsListed = 5;

// Reads the whole file into `bytes` (reusing its capacity); false when it cannot be read or is
// larger than `limit`.
bool ReadWholeFile(const std::filesystem::path& path, std::uint64_t limit, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uint64_t>(info.st_size) <= limit;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0)
        ok = false;  // the file shrank or failed while being read
      else
        done += static_cast<std::size_t>(got);
    }
  }
  ::close(fd);
  return ok;
}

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
  if (!ReadWholeFile(path, rtf::ReadLimits{}.maxInputBytes, scratch.bytes)) {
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
  const std::size_t listed = std::min(read.warnings.size(), kMaxRtfWarningsListed);
  file.warnings.assign(read.warnings.begin(),
                       read.warnings.begin() + static_cast<std::ptrdiff_t>(listed));
  for (SourceTopic& topic : CompileTopics(*read.document, tags, file.styles)) {
    PreparedTopic& prepared = file.topics.emplace_back();
    scratch.indexer.Index(titlefile::PlainText(topic.nonScrolling),
                          titlefile::PlainText(topic.scrolling), topic.title, prepared.terms);
    prepared.topic = std::move(topic);
  }
  return file;
}

}  // namespace

PreparedFile PrepareFile(const std::optional<std::filesystem::path>& path,
                         const std::vector<std::string>& keywordTags, PrepareScratch& scratch) {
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
    topic.nonScrolling = {};
    topic.scrolling = {};
  }
}

}  // namespace compiler
