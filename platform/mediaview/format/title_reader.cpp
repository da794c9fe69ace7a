/*
 * Opens a compiled title, an SQLite database, for reading and answers questions about its topics,
 * groups, keywords, baggage and full-text index. Open checks the file header, then the schema, and
 * then loads the small tables into State; larger data such as regions, keywords and term blocks is
 * fetched when asked for and checked as it is decoded. A request for something the title does not
 * hold is reported differently from stored data that contradicts itself. Const methods share a
 * cache of prepared statements and the last decoded term block without a lock, so calls on one
 * reader must not overlap.
 */
#include "title_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <unordered_map>

#include "address.h"
#include "byte_codec.h"
#include "context_hash.h"
#include "record_codec.h"
#include "region_codec.h"
#include "sqlite_util.h"
#include "term_blocks.h"
#include "title_schema.h"

namespace titlefile {

namespace {

// The length is given because the magic ends in a zero byte: 15 characters and the zero make 16.
// Built from the literal alone, the view would stop before the zero.
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

// For stored data that is missing, unreadable or inconsistent, as opposed to a bad request by the
// caller, which NotInTitle reports.
TitleStatus Damaged(const std::string& what) {
  return Failure(TitleError::ReadFailed, "the title file is damaged: " + what);
}

TitleStatus NotInTitle(const std::string& what) {
  return Failure(TitleError::InvalidValue, what + " is not in the title");
}

// Each byte goes through uint8_t first, because a plain char may be signed and 0x80 would then
// widen to 0xFFFFFF80 and spoil the higher bytes. The bytes 00 00 01 02 give 258.
std::uint32_t BigEndian32(const char* p) {
  return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[3]));
}

// The file header says what the file is before SQLite is asked to open it.
TitleStatus CheckHeader(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // This test comes before the one for error, since a missing file may set error as well and would
  // then be reported as one that cannot be opened.
  if (status.type() == std::filesystem::file_type::not_found) {
    return Failure(TitleError::FileNotFound, path + " does not exist");
  }
  if (error) return Failure(TitleError::CannotOpen, "cannot open " + path + ": " + error.message());
  if (status.type() == std::filesystem::file_type::directory) {
    return Failure(TitleError::CannotOpen, path + " is a directory, not a title file");
  }
  // Refused before the stream is opened: opening a named pipe for reading, for example, can block
  // until something writes to it.
  if (status.type() != std::filesystem::file_type::regular) {
    return Failure(TitleError::CannotOpen, path + " is a device or special file, not a title file");
  }
  std::ifstream in(path, std::ios::binary);
  // An SQLite database starts with a header of 100 bytes. It holds the user version at offset 60
  // and the application id at offset 68, both big-endian.
  std::array<char, 100> header{};
  if (!in) return Failure(TitleError::CannotOpen, "cannot open " + path);
  // The order matters: a file shorter than 100 bytes fails the read, and its partly filled header
  // is never compared.
  if (!in.read(header.data(), header.size()) ||
      std::string_view(header.data(), kSqliteMagic.size()) != kSqliteMagic ||
      BigEndian32(&header[68]) != static_cast<std::uint32_t>(kApplicationId)) {
    return Failure(TitleError::WrongTypeOrVersion, path + " is not a compiled title");
  }
  // The version is looked at only once the application id matches, so a foreign database is called
  // no title at all rather than a title of some odd version.
  if (BigEndian32(&header[60]) != static_cast<std::uint32_t>(kFormatVersion)) {
    return Failure(TitleError::WrongTypeOrVersion,
                   path + " is a compiled title of format version " +
                       std::to_string(BigEndian32(&header[60])) + "; this reader reads version " +
                       std::to_string(kFormatVersion));
  }
  return {};
}

// The whole text must be one decimal number that fits 32 bits. An empty text, "12x", "-1", " 5"
// and "4294967296" all give nullopt; "007" gives 7.
std::optional<std::uint32_t> ParseUnsigned(std::string_view text) {
  std::uint32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// The range is checked on the 64-bit value, before narrowing could turn a bad number into a
// plausible one. With count 3 the values 0 to 2 pass and -1 and 3 do not; with count 0 nothing
// passes.
std::optional<std::uint32_t> TopicColumn(const Statement& row, int column, std::uint32_t count) {
  const std::int64_t value = row.Int(column);
  if (value < 0 || value >= count) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

struct TitleReader::State {
  // Declared first and so destroyed last, after the prepared statements in cache, which belong to
  // this connection.
  Database db;
  std::string path;
  std::map<std::string, std::string> info;
  std::string name;
  std::uint32_t topicCount = 0;
  std::uint32_t contents = 0;
  // In groups, keywordIndexes and styles an entry's place in the vector is its number in the file.
  // LoadTables enforces this, and lookups convert between the two without searching.
  std::vector<GroupEntry> groups;
  std::vector<KeywordIndexEntry> keywordIndexes;
  std::vector<CharStyle> styles;
  FullTextInfo fullText;
  // Mutable because const lookups fill it. The key is the pointer, not the text, so Query must be
  // given string literals: a buffer reused for other SQL would find the statement of its earlier
  // text.
  mutable std::unordered_map<const char*, Statement> cache;
  // The term block read last, decoded: a query's expanded terms come in key order, so most of
  // them lie in the block the one before them needed. One block, so memory stays bounded.
  struct TermBlock {
    // The records point into this string, so it must stay in place and unchanged for as long as
    // they are used.
    std::string data;
    std::vector<TermRecord> records;  // views into data
  };
  mutable std::optional<TermBlock> lastBlock;

  // Prepared once per SQL text (the literal's address is the key).
  Statement& Query(const char* sql) const {
    auto it = cache.find(sql);
    // References to elements of an unordered_map survive later insertions, so a caller may hold
    // one statement while another SQL text is prepared. TermsInRange does so.
    if (it == cache.end()) it = cache.emplace(sql, Statement(db.get(), sql)).first;
    // Each call starts the statement afresh. Asking for the same SQL again while still walking its
    // rows would therefore restart that walk.
    it->second.Reset();
    return it->second;
  }

  TitleStatus LoadSchema();
  TitleStatus LoadInfo();
  TitleStatus LoadTables();
  TitleStatus CheckTopicReferences();
};

// The browse and context tables hold only numbers and short texts, so every topic number they
// name is checked at open: a link out of range is damage, not a topic shown blank later.
TitleStatus TitleReader::State::CheckTopicReferences() {
  // The numbered parameter ?1 lets one Bind serve all three comparisons. A prev or next of -1
  // means there is no neighbour and is not counted as a bad link.
  Statement browse(db.get(),
                   "SELECT count(*) FROM browse WHERE topic NOT BETWEEN 0 AND ?1 "
                   "OR (prev != -1 AND prev NOT BETWEEN 0 AND ?1) "
                   "OR (next != -1 AND next NOT BETWEEN 0 AND ?1)");
  // Computed in signed 64 bits so that an empty title gives -1 and not 4294967295. BETWEEN 0 AND
  // -1 holds for no number, so a browse row naming any topic is then damage.
  const std::int64_t last = static_cast<std::int64_t>(topicCount) - 1;
  if (browse.Bind(1, last).Step() != SQLITE_ROW) return Damaged("browse sequence");
  if (browse.Int(0) != 0) {
    return Damaged(std::to_string(browse.Int(0)) + " browse links to topics not in the title");
  }
  Statement contexts(db.get(), "SELECT count(*) FROM contexts WHERE topic NOT BETWEEN 0 AND ?");
  if (contexts.Bind(1, last).Step() != SQLITE_ROW) return Damaged("context strings");
  if (contexts.Int(0) != 0) {
    return Damaged(std::to_string(contexts.Int(0)) + " context strings of topics not in the title");
  }
  return {};
}

// Compares the file's objects with kSchemaObjects in both directions: nothing unlisted may be
// present and nothing listed may be absent. It has to run before the other loaders, which query
// those tables by name.
TitleStatus TitleReader::State::LoadSchema() {
  Statement objects(db.get(), "SELECT type, name FROM sqlite_master");
  if (!objects.valid()) return Damaged(sqlite3_errmsg(db.get()));
  // The transparent comparison lets the check below look up a string_view without building a
  // string for it.
  std::set<std::string, std::less<>> found;
  int rc;
  while ((rc = objects.Step()) == SQLITE_ROW) {
    const std::string_view type = objects.Text(0);
    const std::string_view objectName = objects.Text(1);
    const bool known =
        std::find(kSchemaObjects.begin(), kSchemaObjects.end(), objectName) != kSchemaObjects.end();
    // The type is tested besides the name, so a view or trigger is refused even if it bears the
    // name of an expected table.
    if (!known || (type != "table" && type != "index")) {
      return Failure(TitleError::WrongTypeOrVersion, "the title file holds an unexpected " +
                                                         std::string(type) + " " +
                                                         std::string(objectName));
    }
    found.emplace(objectName);
  }
  // The loop also ends when a step fails. Only SQLITE_DONE shows that all rows were seen; the
  // other loaders make the same test after their loops.
  if (rc != SQLITE_DONE) return Damaged(sqlite3_errmsg(db.get()));
  for (std::string_view object : kSchemaObjects) {
    if (!found.contains(object)) {
      return Failure(TitleError::WrongTypeOrVersion,
                     "the title file lacks " + std::string(object) + ", part of its format");
    }
  }
  return {};
}

// Reads the key and value pairs and derives the topic count from them. That count bounds every
// topic number checked later, so it is itself checked against the topics table.
TitleStatus TitleReader::State::LoadInfo() {
  Statement rows(db.get(), "SELECT key, value FROM title_info");
  int rc;
  while ((rc = rows.Step()) == SQLITE_ROW) info.emplace(rows.Text(0), rows.Text(1));
  if (rc != SQLITE_DONE) return Damaged(sqlite3_errmsg(db.get()));
  // A missing key reads as an empty text here, which ParseUnsigned refuses, so absent and
  // malformed numbers both end as damage.
  const auto count = ParseUnsigned(info["topic_count"]);
  const auto contentsTopic = ParseUnsigned(info["contents"]);
  // In a title of 3 topics the contents topic must be 0 to 2. With no topics there is nothing to
  // point at, so any number that parses is accepted.
  if (!count || *count > kMaxTopics || !contentsTopic || (*count > 0 && *contentsTopic >= *count)) {
    return Damaged("title information");
  }
  topicCount = *count;
  contents = *contentsTopic;
  name = info["name"];
  // For 5 topics the table must have 5 rows and a largest number of 4. In an empty table max is
  // NULL, which coalesce turns into -1, matching a count of 0 less 1.
  Statement topics(db.get(), "SELECT count(*), coalesce(max(number), -1) FROM topics");
  if (topics.Step() != SQLITE_ROW || topics.Int(0) != topicCount ||
      topics.Int(1) != static_cast<std::int64_t>(topicCount) - 1) {
    return Damaged("topic count");
  }
  // Only the exact text "1" switches a feature on; a missing key or any other value leaves it off.
  fullText.positions = info["ft_positions"] == "1";
  fullText.stemming = info["ft_stemming"] == "1";
  return {};
}

TitleStatus TitleReader::State::LoadTables() {
  Statement groupRows(db.get(), "SELECT ordinal, id, name FROM groups ORDER BY ordinal");
  int rc;
  while ((rc = groupRows.Step()) == SQLITE_ROW) {
    // Sorted ordinals must run 0, 1, 2 and so on. A gap or a repeat makes the ordinal differ from
    // the number of entries read so far.
    if (groupRows.Int(0) != static_cast<std::int64_t>(groups.size())) return Damaged("groups");
    groups.push_back({std::string(groupRows.Text(1)), std::string(groupRows.Text(2))});
  }
  if (rc != SQLITE_DONE) return Damaged("groups");

  Statement indexRows(db.get(), "SELECT ordinal, tag, name FROM keyword_indexes ORDER BY ordinal");
  while ((rc = indexRows.Step()) == SQLITE_ROW) {
    const std::string_view tag = indexRows.Text(1);
    // An empty tag is refused here because its first byte is taken below as the index's character,
    // the one OpenWordWheel searches for.
    if (indexRows.Int(0) != static_cast<std::int64_t>(keywordIndexes.size()) || tag.empty()) {
      return Damaged("keyword indexes");
    }
    keywordIndexes.push_back(
        {std::string(tag), static_cast<std::uint8_t>(tag[0]), std::string(indexRows.Text(2))});
  }
  if (rc != SQLITE_DONE) return Damaged("keyword indexes");

  Statement styleRows(db.get(), "SELECT number, style FROM char_styles ORDER BY number");
  while ((rc = styleRows.Step()) == SQLITE_ROW) {
    auto style = DecodeCharStyle(styleRows.Blob(1));
    // The number must again equal the place in the vector, and a style that does not decode is
    // damage. The count of styles is later handed to DecodeRegion.
    if (styleRows.Int(0) != static_cast<std::int64_t>(styles.size()) || !style) {
      return Damaged("character styles");
    }
    styles.push_back(std::move(*style));
  }
  if (rc != SQLITE_DONE) return Damaged("character styles");

  // Relies on topicCount, which LoadInfo has set by now.
  if (TitleStatus links = CheckTopicReferences(); !links.ok()) return links;

  Statement typeRows(db.get(), "SELECT dtype, function, kind FROM ft_types ORDER BY dtype");
  while ((rc = typeRows.Step()) == SQLITE_ROW) {
    const std::int64_t kind = typeRows.Int(2);
    // Both values are checked at full width before they are narrowed or cast. Without the bound on
    // kind, the cast could yield a BreakerKind that names no enumerator.
    if (typeRows.Int(0) < 0 || typeRows.Int(0) > 255 || kind < 0 ||
        kind > static_cast<int>(BreakerKind::Unknown)) {
      return Damaged("full-text data types");
    }
    fullText.types.push_back({static_cast<std::uint32_t>(typeRows.Int(0)),
                              std::string(typeRows.Text(1)), static_cast<BreakerKind>(kind)});
  }
  if (rc != SQLITE_DONE) return Damaged("full-text data types");

  Statement stopRows(db.get(), "SELECT word FROM ft_stop_words ORDER BY word");
  while ((rc = stopRows.Step()) == SQLITE_ROW) {
    // Tested before the word is added, so exactly kMaxStopWords words are accepted and one more is
    // damage. This also bounds the memory a file can claim here.
    if (fullText.stopWords.size() == kMaxStopWords) return Damaged("too many stop words");
    fullText.stopWords.emplace_back(stopRows.Text(0));
  }
  if (rc != SQLITE_DONE) return Damaged("stop words");
  return {};
}

TitleReader::TitleReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is complete, because destroying the owned State needs its full
// definition.
TitleReader::~TitleReader() = default;

// Checks the header without SQLite, opens the database read-only, restricts the connection and
// only then reads from it. Any failure destroys the partly filled State and with it the
// connection, so a caller gets either a fully loaded reader or an error.
Outcome<std::unique_ptr<TitleReader>> TitleReader::Open(const std::string& path) {
  if (TitleStatus header = CheckHeader(path); !header.ok()) return header;
  auto state = std::make_unique<State>();
  state->path = path;
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // SQLite may hand back a handle even when opening fails, so ownership is taken before rc is
  // examined; otherwise that handle would leak.
  state->db.reset(raw);
  if (rc != SQLITE_OK) return Failure(TitleError::CannotOpen, "cannot open " + path);
  // A hostile file must not run code of its own making: no triggers or views are trusted, and
  // SQLite checks cells as it reads them.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  Execute(raw, "PRAGMA cell_size_check=ON; PRAGMA query_only=ON;");
  // The order is required: LoadInfo and LoadTables query tables whose presence LoadSchema
  // confirms, and LoadTables needs the topic count from LoadInfo.
  for (TitleStatus (State::*step)() : {&State::LoadSchema, &State::LoadInfo, &State::LoadTables}) {
    if (TitleStatus status = (state.get()->*step)(); !status.ok()) return status;
  }
  return std::unique_ptr<TitleReader>(new TitleReader(std::move(state)));
}

const std::string& TitleReader::Name() const { return state_->name; }
std::uint32_t TitleReader::TopicCount() const { return state_->topicCount; }
std::uint32_t TitleReader::ContentsTopic() const { return state_->contents; }
const std::vector<GroupEntry>& TitleReader::Groups() const { return state_->groups; }
const std::vector<KeywordIndexEntry>& TitleReader::KeywordIndexes() const {
  return state_->keywordIndexes;
}
const std::vector<CharStyle>& TitleReader::CharStyles() const { return state_->styles; }
const FullTextInfo& TitleReader::FullText() const { return state_->fullText; }

// A group with id "g1" and name "Help" gives g1.GRP "Help" and one trailing space. An n past the
// last group gives nullopt, so a caller can count up from 0 until nothing comes back.
std::optional<std::string> TitleReader::GroupInfoEntry(std::size_t n) const {
  if (n >= state_->groups.size()) return std::nullopt;
  const GroupEntry& group = state_->groups[n];
  return group.id + ".GRP \"" + group.name + "\" ";
}

std::optional<std::string> TitleReader::Info(const std::string& key) const {
  const auto it = state_->info.find(key);
  if (it == state_->info.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> TitleReader::DllMap(const std::string& name) const {
  Statement& query = state_->Query("SELECT value FROM dll_maps WHERE name = ?");
  if (query.Bind(1, name).Step() != SQLITE_ROW) return std::nullopt;
  return std::string(query.Text(0));
}

Outcome<TopicSummary> TitleReader::Topic(std::uint32_t number) const {
  // A number out of range is the caller's mistake. Below the count a row is expected, since
  // LoadInfo compared the count with the table, so a missing row further down is damage.
  if (number >= state_->topicCount) return NotInTitle("topic " + std::to_string(number));
  // The left join keeps topics that belong to no browse sequence; their browse columns are NULL,
  // which the test on column 7 detects.
  Statement& query = state_->Query(
      "SELECT t.context, t.hash, t.title, t.entry, t.source, t.nsr_blocks, "
      "t.sr_blocks, b.group_id, b.sequence, b.prev, b.next "
      "FROM topics t LEFT JOIN browse b ON b.topic = t.number WHERE t.number = ?");
  if (query.Bind(1, number).Step() != SQLITE_ROW) return Damaged("topic " + std::to_string(number));
  TopicSummary topic;
  topic.number = number;
  topic.context = query.Text(0);
  topic.hash = static_cast<std::uint32_t>(query.Int(1));
  topic.title = query.Text(2);
  topic.entry = query.Text(3);
  topic.source = query.Text(4);
  if (query.Int(5) < 0 || query.Int(6) < 0) {
    return Damaged("block counts of topic " + std::to_string(number));
  }
  topic.hasNonScrolling = query.Int(5) > 0;
  topic.hasScrolling = query.Int(6) > 0;
  // The hash is recomputed from the stored string, since lookups by context go through hashes and
  // a mismatch would lead them astray. A topic without a context string has nothing to compare.
  if (!topic.context.empty() && topic.hash != ContextHash(topic.context)) {
    return Damaged("context string of topic " + std::to_string(number));
  }
  if (!query.IsNull(7)) {
    topic.browseGroup = query.Text(7);
    topic.browseSequence = query.Text(8);
    // -1 leaves the neighbour unset, which marks an end of the sequence. Any other value must be a
    // topic of this title.
    if (query.Int(9) != -1) {
      topic.browsePrev = TopicColumn(query, 9, state_->topicCount);
      if (!topic.browsePrev) return Damaged("browse sequence");
    }
    if (query.Int(10) != -1) {
      topic.browseNext = TopicColumn(query, 10, state_->topicCount);
      if (!topic.browseNext) return Damaged("browse sequence");
    }
  }
  return topic;
}

// Reads one column without the join and checks in Topic, for callers that need no more than the
// title.
Outcome<std::string> TitleReader::TopicTitle(std::uint32_t number) const {
  if (number >= state_->topicCount) return NotInTitle("topic " + std::to_string(number));
  Statement& query = state_->Query("SELECT title FROM topics WHERE number = ?");
  if (query.Bind(1, number).Step() != SQLITE_ROW) return Damaged("topic " + std::to_string(number));
  return std::string(query.Text(0));
}

// Gives nullopt both for an unknown hash and for a row whose topic number is out of range.
std::optional<std::uint32_t> TitleReader::TopicByHash(std::uint32_t hash) const {
  Statement& query = state_->Query("SELECT topic FROM contexts WHERE hash = ?");
  if (query.Bind(1, hash).Step() != SQLITE_ROW) return std::nullopt;
  return TopicColumn(query, 0, state_->topicCount);
}

std::optional<std::uint32_t> TitleReader::TopicByContext(std::string_view context) const {
  Statement& query = state_->Query("SELECT topic, context FROM contexts WHERE hash = ?");
  if (query.Bind(1, ContextHash(context)).Step() != SQLITE_ROW) return std::nullopt;
  // Different strings can share a hash, so the stored string has to agree as well.
  // SameContextString decides that, not a plain comparison.
  if (!SameContextString(query.Text(1), context)) return std::nullopt;
  return TopicColumn(query, 0, state_->topicCount);
}

Outcome<Region> TitleReader::LoadRegion(std::uint32_t number, RegionKind region) const {
  if (number >= state_->topicCount) return NotInTitle("topic " + std::to_string(number));
  // A column name cannot be bound as a parameter, so each region has its own SQL literal and
  // thereby its own cached statement.
  Statement& query = state_->Query(region == RegionKind::Scrolling
                                       ? "SELECT sr, sr_blocks FROM topics WHERE number = ?"
                                       : "SELECT nsr, nsr_blocks FROM topics WHERE number = ?");
  if (query.Bind(1, number).Step() != SQLITE_ROW) return Damaged("topic " + std::to_string(number));
  const std::string which =
      std::string(region == RegionKind::Scrolling ? "scrolling" : "non-scrolling") +
      " region of topic " + std::to_string(number);
  auto decoded = DecodeRegion(query.Blob(0), static_cast<std::uint32_t>(state_->styles.size()));
  if (!decoded) return Damaged(which + " does not decode");
  // The count beside the blob says whether the region exists; the two must tell the same.
  if (static_cast<std::int64_t>(decoded->blocks.size()) != query.Int(1)) {
    return Damaged(which + " holds " + std::to_string(decoded->blocks.size()) +
                   " blocks, its count says " + std::to_string(query.Int(1)));
  }
  return std::move(*decoded);
}

Outcome<std::string> TitleReader::RegionText(std::uint32_t number, RegionKind region) const {
  auto decoded = LoadRegion(number, region);
  if (!decoded.ok()) return decoded.error();
  return PlainText(*decoded);
}

Outcome<std::vector<std::pair<std::uint32_t, std::string>>> TitleReader::TopicKeywords(
    std::uint32_t number) const {
  Statement& query =
      state_->Query("SELECT keyword_index, keyword FROM topic_keywords WHERE topic = ?");
  // The topic number is not checked against the count: a topic without rows simply has an empty
  // list.
  query.Bind(1, number);
  std::vector<std::pair<std::uint32_t, std::string>> keywords;
  int rc;
  while ((rc = query.Step()) == SQLITE_ROW) {
    const std::int64_t index = query.Int(0);
    // The index must be a valid place in KeywordIndexes(), so callers can use it there directly.
    if (index < 0 || index >= static_cast<std::int64_t>(state_->keywordIndexes.size())) {
      return Damaged("topic keywords");
    }
    keywords.emplace_back(static_cast<std::uint32_t>(index), std::string(query.Text(1)));
  }
  if (rc != SQLITE_DONE) return Damaged("topic keywords");
  return keywords;
}

Outcome<std::vector<std::uint32_t>> TitleReader::GroupTopics(std::string_view groupId) const {
  const auto& groups = state_->groups;
  const auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const GroupEntry& g) { return g.id == groupId; });
  if (it == groups.end()) return NotInTitle("group " + std::string(groupId));
  std::vector<std::uint32_t> topics;
  int rc;
  // The two kinds of group are stored differently: browse groups are found by id in the browse
  // table, the others by ordinal in group_topics. Both loops leave their last result in rc, which
  // is tested once after them.
  if (it->isBrowseGroup()) {
    // A browse group's topics are its sequence, in browse order.
    Statement& query =
        state_->Query("SELECT topic FROM browse WHERE group_id = ? ORDER BY sequence, topic");
    query.Bind(1, groupId);
    while ((rc = query.Step()) == SQLITE_ROW) {
      const auto topic = TopicColumn(query, 0, state_->topicCount);
      if (!topic) return Damaged("browse sequence");
      topics.push_back(*topic);
    }
  } else {
    Statement& query =
        state_->Query("SELECT topic FROM group_topics WHERE ordinal = ? ORDER BY topic");
    // The place in the vector is the stored ordinal, because LoadTables accepts groups only when
    // the two agree.
    query.Bind(1, it - groups.begin());
    while ((rc = query.Step()) == SQLITE_ROW) {
      const auto topic = TopicColumn(query, 0, state_->topicCount);
      if (!topic) return Damaged("group topics");
      topics.push_back(*topic);
    }
  }
  if (rc != SQLITE_DONE) return Damaged("group topics");
  return topics;
}

std::optional<WordWheel> TitleReader::OpenWordWheel(std::string_view name) const {
  // A name is a bar followed by the index's character, as in "|K" for the index whose tag starts
  // with K.
  if (name.size() != 2 || name[0] != '|') return std::nullopt;
  const auto& indexes = state_->keywordIndexes;
  const auto it = std::find_if(indexes.begin(), indexes.end(), [&](const KeywordIndexEntry& k) {
    // The character was stored as an unsigned byte. Without the cast, a char above 127 could
    // compare as a negative number and never match.
    return k.character == static_cast<std::uint8_t>(name[1]);
  });
  if (it == indexes.end()) return std::nullopt;
  WordWheel wheel;
  wheel.index = static_cast<std::uint32_t>(it - indexes.begin());
  // Positions run 0 … n - 1, so the largest gives the length from one step down the key, where
  // counting walks the whole index.
  Statement& query = state_->Query(
      "SELECT coalesce(max(position) + 1, 0) FROM keywords WHERE keyword_index = ?");
  if (query.Bind(1, wheel.index).Step() != SQLITE_ROW) return std::nullopt;
  // The upper bound 2147483648 makes the last position at most 2147483647, the largest int32,
  // which WordWheelPrefix depends on when it returns a position as a signed number.
  wheel.length = static_cast<std::uint32_t>(std::clamp<std::int64_t>(query.Int(0), 0, 1u << 31));
  return wheel;
}

Outcome<std::string> TitleReader::WordWheelKeyword(const WordWheel& wheel,
                                                   std::uint32_t position) const {
  if (position >= wheel.length) return NotInTitle("keyword " + std::to_string(position));
  Statement& query =
      state_->Query("SELECT keyword FROM keywords WHERE keyword_index = ? AND position = ?");
  // The position lies within the length, so a missing row means a gap in the stored positions and
  // not a bad request.
  if (query.Bind(1, wheel.index).Bind(2, position).Step() != SQLITE_ROW) return Damaged("keywords");
  return std::string(query.Text(0));
}

// Finds the first keyword whose folded form is not below the folded prefix; it need not start with
// it. With folded keywords apple, cherry and plum at positions 0 to 2, both "b" and "ch" give 1,
// and "z", past them all, gives the last position, 2. Only an empty wheel gives -1.
std::int32_t TitleReader::WordWheelPrefix(const WordWheel& wheel, std::string_view prefix) const {
  if (wheel.length == 0) return -1;
  Statement& query = state_->Query(
      "SELECT position FROM keywords WHERE keyword_index = ? AND folded >= ? "
      "ORDER BY folded LIMIT 1");
  if (query.Bind(1, wheel.index).Bind(2, FoldWord(prefix)).Step() != SQLITE_ROW) {
    return static_cast<std::int32_t>(wheel.length - 1);
  }
  // A stored position outside the wheel is pulled back into it. The early return for an empty
  // wheel keeps wheel.length - 1 from wrapping round.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(query.Int(0), 0, wheel.length - 1));
}

// Matches on the folded form, so spellings that fold alike find the same entry.
Outcome<std::vector<std::uint32_t>> TitleReader::KeyIndexAddresses(const WordWheel& wheel,
                                                                   std::string_view keyword) const {
  Statement& query = state_->Query(
      // Without the hint the planner walks the whole index by its primary key.
      "SELECT addresses FROM keywords INDEXED BY keywords_by_text "
      "WHERE keyword_index = ? AND folded = ? LIMIT 1");
  if (query.Bind(1, wheel.index).Bind(2, FoldWord(keyword)).Step() != SQLITE_ROW) {
    return NotInTitle("keyword " + std::string(keyword));
  }
  auto addresses = DecodeAddresses(query.Blob(0));
  if (!addresses) return Damaged("keyword addresses");
  // An address is handed out only if it leads to a topic of this title; one bad address rejects
  // the whole list.
  for (std::uint32_t address : *addresses) {
    const auto topic = TopicOfAddress(address);
    if (!topic || *topic >= state_->topicCount) return Damaged("keyword addresses");
  }
  return std::move(*addresses);
}

std::vector<std::string> TitleReader::BaggageNames() const {
  std::vector<std::string> names;
  Statement& query = state_->Query("SELECT name FROM baggage ORDER BY name");
  while (query.Step() == SQLITE_ROW) names.emplace_back(query.Text(0));
  return names;
}

Outcome<std::string> TitleReader::Baggage(std::string_view name) const {
  Statement& query = state_->Query("SELECT data FROM baggage WHERE name = ?");
  const int rc = query.Bind(1, name).Step();
  // SQLITE_DONE means the query worked and found no such name. Any other result without a row is a
  // read failure and is reported as damage.
  if (rc == SQLITE_DONE) return NotInTitle("baggage file " + std::string(name));
  if (rc != SQLITE_ROW) return Damaged("baggage");
  return std::string(query.Blob(0));
}

namespace {

// The postings begin with the number of topics, so the count is had without decoding the rest.
std::uint32_t TopicCountOf(std::string_view postings) {
  ByteReader reader(postings);
  return static_cast<std::uint32_t>(reader.Unsigned());
}

}  // namespace

namespace {

// The term's encoded postings (empty for an absent term) handed to decode; its result, or
// nullopt, becomes the outcome.
template <typename Result, typename Decode>
Outcome<Result> DecodeTermPostings(TitleReader::State& state, std::string_view term,
                                   Decode decode) {
  auto& block = state.lastBlock;
  // Records are in term order, so the first and last tell what the block covers. If it runs from
  // "cat" to "dog", a search for "cow" is settled here even when the term is absent, while "dot"
  // needs another lookup.
  const bool inLastBlock = block && !block->records.empty() &&
                           std::string_view(block->records.front().term) <= term &&
                           term <= std::string_view(block->records.back().term);
  if (!inLastBlock) {
    // Dropped before the query, so that an early return cannot leave a block behind that does not
    // belong to the latest lookup.
    block.reset();
    // Blocks are keyed by their first term, so the only one that can hold the term is the one with
    // the greatest first term not above it.
    Statement& query = state.Query(
        "SELECT data FROM ft_blocks WHERE first_term <= ? ORDER BY first_term DESC LIMIT 1");
    // Bound as a blob, since SQLite compares blobs byte by byte, the same order string_view uses
    // for the comparisons in this function.
    const int rc = query.BindBlob(1, term).Step();
    // The term sorts before the first block, or there are no blocks. It is absent, which is an
    // empty result and not an error.
    if (rc == SQLITE_DONE) return Result();
    if (rc != SQLITE_ROW) return Damaged("full-text index");
    block.emplace();
    // The bytes are stored in their final place before decoding, because the records will point
    // into them.
    block->data = query.Blob(0);
    auto records = DecodeTermBlock(block->data);
    if (!records) {
      // The block already holds its bytes but no records; dropping it keeps a half-built entry out
      // of the cache.
      block.reset();
      return Damaged("a block of the full-text index");
    }
    block->records = std::move(*records);
  }
  const auto record = std::lower_bound(
      block->records.begin(), block->records.end(), term,
      [](const TermRecord& r, std::string_view t) { return std::string_view(r.term) < t; });
  if (record == block->records.end() || record->term != term) return Result();
  auto decoded = decode(record->postings);
  if (!decoded) return Damaged("postings of a term");
  return std::move(*decoded);
}

}  // namespace

Outcome<PostingList> TitleReader::Postings(std::string_view term) const {
  return DecodeTermPostings<PostingList>(*state_, term, [&](std::string_view bytes) {
    return DecodePostings(bytes, state_->topicCount);
  });
}

Outcome<PostingList> TitleReader::Postings(std::string_view term,
                                           const std::vector<std::uint32_t>& topics,
                                           std::uint32_t& topicsWithTerm) const {
  // Cleared first because the decoder never runs for an absent term, and the caller's old value
  // would otherwise remain.
  topicsWithTerm = 0;
  return DecodeTermPostings<PostingList>(*state_, term, [&](std::string_view bytes) {
    return DecodePostingsOfTopics(bytes, state_->topicCount, topics, topicsWithTerm);
  });
}

Outcome<std::vector<TopicFieldCounts>> TitleReader::TermTopics(std::string_view term) const {
  return DecodeTermPostings<std::vector<TopicFieldCounts>>(
      *state_, term,
      [&](std::string_view bytes) { return DecodeTopicFieldCounts(bytes, state_->topicCount); });
}

Outcome<std::vector<TermCount>> TitleReader::TermsWithPrefix(std::string_view prefix,
                                                             std::size_t limit) const {
  // Every term with the prefix sorts between the prefix and the prefix followed by 0xFF bytes.
  std::string upper(prefix);
  // For the prefix "ab" the bound is "ab" followed by 0xFF bytes, which sorts after "abz" but
  // before "ac". One byte more than kMaxTermBytes makes it longer than a term of that length.
  upper.append(kMaxTermBytes + 1, '\xFF');
  return TermsInRange(prefix, upper, limit);
}

Outcome<std::vector<TermCount>> TitleReader::TermsInRange(std::string_view lowest,
                                                          std::string_view highest,
                                                          std::size_t limit) const {
  // Start at the block that would hold `lowest` (or the first block) and walk on in order.
  std::string start;
  Statement& locate = state_->Query(
      "SELECT first_term FROM ft_blocks WHERE first_term <= ? ORDER BY first_term DESC LIMIT 1");
  if (locate.BindBlob(1, lowest).Step() == SQLITE_ROW) start = locate.Blob(0);
  Statement& blocks =
      state_->Query("SELECT data FROM ft_blocks WHERE first_term >= ? ORDER BY first_term");
  // Starting from the block that begins at or below lowest matters: lowest may lie in the middle
  // of it, where a search for later first terms would skip it.
  blocks.BindBlob(1, start);
  std::vector<TermCount> terms;
  int rc;
  // The limit is tested before the step, so no block is read once enough terms are found, and a
  // limit of 0 reads none.
  while (terms.size() < limit && (rc = blocks.Step()) == SQLITE_ROW) {
    const auto records = DecodeTermBlock(blocks.Blob(0));
    if (!records) return Damaged("a block of the full-text index");
    for (const TermRecord& record : *records) {
      // Only the first block visited can hold terms below the range.
      if (record.term < lowest) continue;
      // Terms come in ascending order across blocks, so the first one above highest ends the whole
      // walk. Highest itself is included.
      if (record.term > highest || terms.size() == limit) return terms;
      terms.push_back({record.term, TopicCountOf(record.postings)});
    }
  }
  // The size test comes first because rc is unset when the limit was 0 and no step was made.
  if (terms.size() < limit && rc != SQLITE_DONE) return Damaged("full-text index");
  return terms;
}

// Goes through the whole file, which Open does not: SQLite's own check, then every topic, region,
// term block, posting list and keyword address list. It stops at the first problem and reports
// that one.
TitleStatus TitleReader::CheckAll() const {
  sqlite3* db = state_->db.get();
  Statement check(db, "PRAGMA quick_check");
  if (check.Step() != SQLITE_ROW || check.Text(0) != "ok") return Damaged("integrity check");
  // Topic and LoadRegion bring their own checks, so context hashes, browse links and block counts
  // are covered by calling them.
  for (std::uint32_t n = 0; n < state_->topicCount; ++n) {
    auto topic = Topic(n);
    if (!topic.ok()) return topic.error();
    for (RegionKind kind : {RegionKind::NonScrolling, RegionKind::Scrolling}) {
      auto region = LoadRegion(n, kind);
      if (!region.ok()) return region.error();
    }
  }
  Statement blocks(db, "SELECT first_term, data FROM ft_blocks ORDER BY first_term");
  std::string last;
  int rc;
  while ((rc = blocks.Step()) == SQLITE_ROW) {
    // Passing the last term of the block before ties neighbouring blocks together; ordinary
    // lookups decode each block without it.
    const auto records = DecodeTermBlock(blocks.Blob(1), last);
    // Lookups choose a block by the first_term column, so a column that differs from the block's
    // real first term would make its terms impossible to find.
    if (!records || records->front().term != blocks.Blob(0)) return Damaged("full-text index");
    for (const TermRecord& record : *records) {
      if (!DecodePostings(record.postings, state_->topicCount))
        return Damaged("postings of a term");
    }
    // Kept as a string of its own, since the row's bytes do not outlast the next step.
    last = records->back().term;
  }
  if (rc != SQLITE_DONE) return Damaged("full-text index");
  Statement keywords(db, "SELECT addresses FROM keywords");
  while ((rc = keywords.Step()) == SQLITE_ROW) {
    if (!DecodeAddresses(keywords.Blob(0))) return Damaged("keyword addresses");
  }
  if (rc != SQLITE_DONE) return Damaged("keywords");
  Statement contexts(db, "SELECT topic FROM contexts");
  while ((rc = contexts.Step()) == SQLITE_ROW) {
    if (!TopicColumn(contexts, 0, state_->topicCount)) return Damaged("context strings");
  }
  if (rc != SQLITE_DONE) return Damaged("context strings");
  for (const GroupEntry& group : state_->groups) {
    // The topics themselves are not needed; GroupTopics fails if one of them is out of range.
    auto topics = GroupTopics(group.id);
    if (!topics.ok()) return topics.error();
  }
  return {};
}

}  // namespace titlefile
