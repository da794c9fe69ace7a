// SQLite FTS5 as the benchmarks' peer: the same topics' plain text as three columns (title,
// heading, body; rowid = topic number + 1).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Indexes the plain-text topics file into a new FTS5 database at dbPath; false on failure.
// Contentless keeps no text (the smallest index; no highlight()); optimized merges the index
// into one segment, as after a full build.
bool WriteFts5Index(const std::string& plainText, const std::string& dbPath, bool contentless,
                    bool optimized);

// Queries an index WriteFts5Index wrote with its text (highlight() marks the matched words).
class Fts5Search {
 public:
  explicit Fts5Search(const std::string& dbPath);
  ~Fts5Search();
  Fts5Search(const Fts5Search&) = delete;
  Fts5Search& operator=(const Fts5Search&) = delete;
  bool ok() const { return ranked_ != nullptr; }

  // Every matching rowid, best first by bm25; false on a query error.
  bool Ranked(const std::string& match, std::vector<std::int64_t>& rows);
  // The marked text of the three columns of one row for a match; the number of marks.
  int Highlights(const std::string& match, std::int64_t row);
  // Terms of the index whose text GLOB-matches pattern, with how many rows hold each.
  std::vector<std::pair<std::string, std::int64_t>> Terms(const std::string& glob);

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* ranked_ = nullptr;
  sqlite3_stmt* highlight_ = nullptr;
};

}  // namespace bench
