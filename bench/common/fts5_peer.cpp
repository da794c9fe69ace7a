/*
 * Loads the plain-text topics into an SQLite FTS5 table and queries it. WriteFts5Index inserts one
 * row per topic inside a single transaction, with row ids counting from 1 in file order.
 * Fts5Search opens such a database read-only and keeps two prepared statements, which are reset
 * after each use so they can be bound again. Terms reads the vocabulary table v, which is a view
 * of the index in t.
 */
#include "fts5_peer.h"

#include <filesystem>
#include <string_view>

#include "plain_topics.h"

namespace bench {

bool WriteFts5Index(const std::string& plainText, const std::string& dbPath, bool contentless,
                    bool optimized) {
  // An old database would already hold table t and make the CREATE fail.
  std::filesystem::remove(dbPath);
  sqlite3* db = nullptr;
  if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK) return false;
  const std::string create = std::string("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                                           "CREATE VIRTUAL TABLE t USING fts5(title, nsr, sr") +
                             (contentless ? ", content=''" : "") +
                             ");CREATE VIRTUAL TABLE v USING fts5vocab(t, 'row');";
  sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t(rowid, title, nsr, sr) VALUES(?,?,?,?)", -1, &insert,
                     nullptr);
  sqlite3_int64 rowid = 0;
  ForEachTopic(plainText, [&](std::string_view title, std::string_view nsr, std::string_view sr) {
    sqlite3_bind_int64(insert, 1, ++rowid);
    // SQLITE_STATIC makes SQLite use the bytes in place; the views stay valid through the step
    // below, which is the last use of them.
    sqlite3_bind_text(insert, 2, title.data(), static_cast<int>(title.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, nsr.data(), static_cast<int>(nsr.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, sr.data(), static_cast<int>(sr.size()), SQLITE_STATIC);
    sqlite3_step(insert);
    // A statement must be reset before it can take the next topic's values.
    sqlite3_reset(insert);
  });
  sqlite3_finalize(insert);
  int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  // FTS5 treats an insert into the column named after the table as a command; this one merges the
  // index segments.
  if (rc == SQLITE_OK && optimized)
    rc = sqlite3_exec(db, "INSERT INTO t(t) VALUES('optimize');", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc == SQLITE_OK;
}

Fts5Search::Fts5Search(const std::string& dbPath) {
  // On failure both statements stay null, so ok() is false.
  if (sqlite3_open_v2(dbPath.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return;
  sqlite3_prepare_v2(db_,
                     "SELECT highlight(t, 0, char(2), char(3)), highlight(t, 1, char(2), "
                     "char(3)), highlight(t, 2, char(2), char(3)) FROM t WHERE t MATCH ? AND "
                     "rowid = ?",
                     -1, &highlight_, nullptr);
  // bm25 gives better matches lower values, so ascending order puts the best first.
  sqlite3_prepare_v2(db_, "SELECT rowid FROM t WHERE t MATCH ? ORDER BY bm25(t)", -1, &ranked_,
                     nullptr);
}

Fts5Search::~Fts5Search() {
  // sqlite3_close refuses while statements are open, so they go first; finalizing a null one does
  // nothing.
  sqlite3_finalize(ranked_);
  sqlite3_finalize(highlight_);
  sqlite3_close(db_);
}

bool Fts5Search::Ranked(const std::string& match, std::vector<std::int64_t>& rows) {
  rows.clear();
  sqlite3_bind_text(ranked_, 1, match.data(), static_cast<int>(match.size()), SQLITE_STATIC);
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(ranked_)) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(ranked_, 0));
  sqlite3_reset(ranked_);
  // The loop also ends on an error, and then rows may hold only part of the matches.
  return rc == SQLITE_DONE;
}

int Fts5Search::Highlights(const std::string& match, std::int64_t row) {
  sqlite3_bind_text(highlight_, 1, match.data(), static_cast<int>(match.size()), SQLITE_STATIC);
  sqlite3_bind_int64(highlight_, 2, row);
  int marks = 0;
  if (sqlite3_step(highlight_) == SQLITE_ROW) {
    // Only the opening mark, char(2), is counted: two marked stretches in the title and one in the
    // body give 3. A null column adds nothing.
    for (int column = 0; column < 3; ++column) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(highlight_, column));
      for (; text && *text; ++text) marks += *text == '\x02';
    }
  }
  sqlite3_reset(highlight_);
  return marks;
}

std::vector<std::pair<std::string, std::int64_t>> Fts5Search::Terms(const std::string& glob) {
  std::vector<std::pair<std::string, std::int64_t>> terms;
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db_, "SELECT term, doc FROM v WHERE term GLOB ? ORDER BY term", -1, &query,
                     nullptr);
  sqlite3_bind_text(query, 1, glob.data(), static_cast<int>(glob.size()), SQLITE_STATIC);
  while (sqlite3_step(query) == SQLITE_ROW) {
    // The text is copied here because the next step invalidates SQLite's pointer.
    terms.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)),
                       sqlite3_column_int64(query, 1));
  }
  sqlite3_finalize(query);
  return terms;
}

}  // namespace bench
