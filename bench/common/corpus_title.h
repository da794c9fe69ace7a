// Builds benchmark titles from a corpus of real text: topic RTF files in the form the title
// build writes (footnotes, a non-scrolling heading, formatting, a hotspot), an MVP file, and the
// same topics as plain text for the peers that index text alone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace bench {

struct CorpusTitle {
  std::filesystem::path mvp;
  std::filesystem::path plainText;  // topics as title \x1F heading \x1F body \x1E
  std::uint64_t topics = 0;
  std::uint64_t rtfBytes = 0;
  std::uint64_t textBytes = 0;
};

// Writes a title of at least `minTopics` topics and `minRtfBytes` of RTF into `dir`, from the
// corpus file's paragraphs (repeated paragraphs skipped). Fails (topics = 0) when the corpus is
// too small.
CorpusTitle WriteCorpusTitle(const std::filesystem::path& corpus, const std::filesystem::path& dir,
                             std::uint64_t minTopics, std::uint64_t minRtfBytes);

}  // namespace bench
