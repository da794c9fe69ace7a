/*
 * Writes posting records through RunWriter into a temporary file, takes the bytes out and reads
 * them back with RunReader. Encoded and ReadAll are the two halves of that trip, with the bytes
 * held as a string in between so that a test can cut or replace them. Whole runs must come back
 * unchanged, while cut or damaged ones must set the reader's failure flag.
 */
#include "posting_runs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace titlefile {
namespace {

// Owns its bytes, so the records ReadAll collects stay valid after the reader moves on and is
// destroyed.
struct Record {
  std::string term;
  std::uint32_t first, last, count;
  std::string data;
};

// The first record's data is longer than the reader's first buffer, so reading it must grow.
std::vector<Record> SampleRecords() {
  return {{"alpha", 3, 90, 4, std::string(70000, '\x05')},
          {"beta", 7, 7, 1, "\x07\x01\x02"},
          {std::string(300, 'z'), 1, 2, 2, "\x01\x02\x01\x03"}};
}

std::string Encoded(const std::vector<Record>& records) {
  RunFile file(std::tmpfile());
  RunWriter writer(file.get());
  for (const Record& r : records) {
    // The head announces the size of the data, so the Data call that follows has to write exactly
    // that many bytes.
    writer.Head({r.term, r.first, r.last, r.count, r.data.size()});
    writer.Data(r.data.data(), r.data.size());
  }
  EXPECT_TRUE(writer.Finish());
  // Going back to the start is also what the C library requires between writing to a stream and
  // reading from it.
  std::rewind(file.get());
  std::string bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    bytes.append(buffer, got);
  }
  return bytes;
}

RunFile FileOf(const std::string& bytes) {
  RunFile file(std::tmpfile());
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  // Pushes out the bytes stdio still buffers. Unlike in Encoded, the position is left at the end
  // of the file.
  std::fflush(file.get());
  return file;
}

// Reads every record it can; `failed` tells whether the reader found damage.
std::vector<Record> ReadAll(const std::string& bytes, bool& failed) {
  RunFile file = FileOf(bytes);
  RunReader reader(file.get());
  std::vector<Record> records;
  while (reader.Next()) {
    const RunRecordHead& h = reader.head();
    records.push_back({std::string(h.term), h.firstTopic, h.lastTopic, h.topicCount,
                       std::string(reader.data())});
  }
  failed = reader.failed();
  return records;
}

TEST(PostingRunsTest, RecordsReadBackAsWritten) {
  const std::vector<Record> written = SampleRecords();
  // Starts as true, so the check below passes only if ReadAll really cleared it.
  bool failed = true;
  const std::vector<Record> read = ReadAll(Encoded(written), failed);
  EXPECT_FALSE(failed);
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].term, written[i].term);
    EXPECT_EQ(read[i].first, written[i].first);
    EXPECT_EQ(read[i].last, written[i].last);
    EXPECT_EQ(read[i].count, written[i].count);
    EXPECT_EQ(read[i].data, written[i].data) << written[i].term;
  }
}

// A run cut anywhere gives the whole records before the cut and then fails, unless the cut
// falls exactly between records.
TEST(PostingRunsTest, ATruncatedRunFailsAfterItsWholeRecords) {
  const std::vector<Record> written = SampleRecords();
  const std::string bytes = Encoded(written);
  // Entry n is the size of a run with the first n records. It marks a cut in the full run because
  // a record's bytes do not depend on the records after it.
  std::vector<std::size_t> boundaries = {0};
  for (std::size_t n = 1; n <= written.size(); ++n) {
    boundaries.push_back(
        Encoded(std::vector<Record>(written.begin(), written.begin() + n)).size());
  }
  // Tries each cut below 200, where the first head lies, and then steps by 997, because 70000
  // bytes of data would make trying each position slow.
  for (std::size_t cut = 0; cut < bytes.size(); cut += cut < 200 ? 1 : 997) {
    bool failed = false;
    const std::vector<Record> read = ReadAll(bytes.substr(0, cut), failed);
    std::size_t whole = 0;
    while (whole + 1 < boundaries.size() && boundaries[whole + 1] <= cut) ++whole;
    EXPECT_EQ(read.size(), whole) << "cut at " << cut;
    // A cut at 0 equals the first boundary: an empty run has no records and is not a failure.
    EXPECT_EQ(failed, boundaries[whole] != cut) << "cut at " << cut;
  }
}

// Damaged heads are refused, not trusted: no allocation of a huge length, no read past the end.
TEST(PostingRunsTest, DamagedHeadsFailTheRead) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Lengths are given explicitly because some strings contain a zero byte, where construction from
  // a plain literal would stop.
  const Case cases[] = {
      {"term longer than any term", std::string("\xFF\xFF\x7F", 3) + "abc"},
      {"last topic before the first", std::string("\x01" "a" "\x05\x02\x01\x01" "x", 7)},
      {"no topics", std::string("\x01" "a" "\x01\x01\x00\x01" "x", 7)},
      {"no data", std::string("\x01" "a" "\x01\x01\x01\x00", 6)},
      {"data longer than the file", std::string("\x01" "a" "\x01\x01\x01\xFF\xFF\x03" "x", 9)},
      {"varint that never ends", std::string(12, '\xFF')},
  };
  for (const Case& c : cases) {
    bool failed = false;
    const std::vector<Record> read = ReadAll(c.bytes, failed);
    // The damage sits in the first record, so nothing may be returned before the failure.
    EXPECT_TRUE(read.empty()) << c.name;
    EXPECT_TRUE(failed) << c.name;
  }
}

}  // namespace
}  // namespace titlefile
