// SQLite FTS5 as the search benchmark's peer: a table holding the same topics' plain text (title,
// heading, body as three columns, rowid = topic number + 1), so that highlight() can mark the
// words a match found.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Indexes the plain-text topics file into a new FTS5 database at dbPath; false on failure.
bool WriteFts5Index(const std::string& plainText, const std::string& dbPath);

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
