// The SQLite schema of a compiled title (private to this folder; docs/title-file.md is the
// reference for outside tools). The file is identified by its application id and versioned by
// its user version; anything else is refused on open.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace titlefile {

inline constexpr std::int32_t kApplicationId = 0x4D313454;  // "M14T"
// A change to the tables or to the encoding of a blob needs a new number here. Without it, files
// of the old layout would pass the version check on open and go wrong only later, when their rows
// are read.
inline constexpr std::int32_t kFormatVersion = 1;

// Large topics overflow 4 KB pages; 8 KB pages waste less on them.
inline constexpr int kPageSize = 8192;

// The writer runs this as one script inside its transaction and fills most tables by bare VALUES
// lists, so a column moved or added here must be matched in the bind order there. Absent values
// have markers: a topic without a context string has an empty context and hash 0, and browse ends
// hold -1, since 0 is a real topic. baggage must keep its rowid, because incremental blob writes
// cannot open a WITHOUT ROWID table. A new UNIQUE column, or a text primary key on a rowid table,
// also creates an sqlite_autoindex entry, which kSchemaObjects must then list.
inline constexpr const char* kSchemaSql = R"sql(
CREATE TABLE title_info(key TEXT PRIMARY KEY, value ANY NOT NULL) WITHOUT ROWID;
CREATE TABLE topics(number INTEGER PRIMARY KEY, context TEXT NOT NULL, hash INTEGER NOT NULL,
  title TEXT NOT NULL, entry TEXT NOT NULL, nsr BLOB NOT NULL, sr BLOB NOT NULL,
  nsr_blocks INTEGER NOT NULL, sr_blocks INTEGER NOT NULL, source TEXT NOT NULL);
CREATE TABLE contexts(hash INTEGER PRIMARY KEY, context TEXT NOT NULL, topic INTEGER NOT NULL);
CREATE TABLE browse(topic INTEGER PRIMARY KEY, group_id TEXT NOT NULL, sequence TEXT NOT NULL,
  prev INTEGER NOT NULL, next INTEGER NOT NULL);
CREATE TABLE groups(ordinal INTEGER PRIMARY KEY, id TEXT NOT NULL, name TEXT NOT NULL);
CREATE TABLE group_topics(ordinal INTEGER NOT NULL, topic INTEGER NOT NULL,
  PRIMARY KEY(ordinal, topic)) WITHOUT ROWID;
CREATE TABLE keyword_indexes(ordinal INTEGER PRIMARY KEY, tag TEXT NOT NULL, name TEXT NOT NULL);
CREATE TABLE keywords(keyword_index INTEGER NOT NULL, position INTEGER NOT NULL,
  folded TEXT NOT NULL, keyword TEXT NOT NULL, addresses BLOB NOT NULL,
  PRIMARY KEY(keyword_index, position)) WITHOUT ROWID;
CREATE INDEX keywords_by_text ON keywords(keyword_index, folded);
CREATE TABLE topic_keywords(topic INTEGER NOT NULL, keyword_index INTEGER NOT NULL,
  keyword TEXT NOT NULL, PRIMARY KEY(topic, keyword_index, keyword)) WITHOUT ROWID;
CREATE TABLE char_styles(number INTEGER PRIMARY KEY, style BLOB NOT NULL);
CREATE TABLE baggage(name TEXT PRIMARY KEY COLLATE NOCASE, data BLOB NOT NULL);
CREATE TABLE dll_maps(name TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE ft_types(dtype INTEGER PRIMARY KEY, function TEXT NOT NULL, kind INTEGER NOT NULL);
CREATE TABLE ft_stop_words(word TEXT PRIMARY KEY) WITHOUT ROWID;
CREATE TABLE ft_blocks(id INTEGER PRIMARY KEY, first_term BLOB NOT NULL UNIQUE, data BLOB NOT NULL);
)sql";

// Every table and index a valid title has, and nothing else may be in its schema.
inline constexpr std::array<std::string_view, 18> kSchemaObjects = {"title_info",
                                                                    "topics",
                                                                    "contexts",
                                                                    "browse",
                                                                    "groups",
                                                                    "group_topics",
                                                                    "keyword_indexes",
                                                                    "keywords",
                                                                    "keywords_by_text",
                                                                    "topic_keywords",
                                                                    "char_styles",
                                                                    "baggage",
                                                                    "dll_maps",
                                                                    "ft_types",
                                                                    "ft_stop_words",
                                                                    "ft_blocks",
                                                                    "sqlite_autoindex_baggage_1",
                                                                    "sqlite_autoindex_ft_blocks_1"};

}  // namespace titlefile
