/*
 * Builds the title inside a single SQLite transaction that Create opens and Finish commits. Topic,
 * context, group and baggage rows are inserted at once; browse links, keyword lists and title
 * information collect in State until Finish, because they need the whole title, and the terms of
 * each topic go to the posting threads, to be merged there. A request refused before anything is
 * written, such as a context string already taken, leaves the writer usable; a failed write is
 * remembered in State, and from then on topics, baggage and Finish are refused with the same
 * message.
 */
#include "title_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "address.h"
#include "context_hash.h"
#include "posting_thread.h"
#include "record_codec.h"
#include "region_codec.h"
#include "sqlite_util.h"
#include "title_schema.h"

namespace titlefile {

namespace {

struct KeywordEntry {
  std::string keyword;  // the first spelling met
  std::vector<std::uint32_t> addresses;
};

struct BrowseEntry {
  std::string group;
  std::string sequence;
  std::uint32_t topic = 0;
};

std::string SqliteMessage(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

}  // namespace

EncodedRegion EncodeForTitle(const Region& region) {
  return {EncodeRegion(region), region.blocks.size()};
}

// db is declared first so that it is destroyed last, after the statements prepared on it. The
// positions in groupIds and keywordIndexes are the ordinals handed to the caller.
struct TitleWriter::State {
  Database db;
  FullTextOptions options;
  IndexSettings settings;
  std::unique_ptr<TopicIndexer> indexer;
  TermBatch batch;
  std::unique_ptr<PostingThreads> postings;

  Statement insertTopic, insertContext, insertMember, insertTopicKeyword, findContext;
  std::vector<std::string> groupIds;
  std::vector<std::map<std::string, KeywordEntry>> keywordIndexes;
  std::vector<BrowseEntry> browse;
  std::map<std::string, std::string> info;
  std::uint32_t topicCount = 0;
  // Once set by Fail it stays set: with the journal off, a half-done step cannot be rolled back,
  // so nothing may build on it.
  bool failed = false;
  std::string failure;
  FaultPoint faultPoint;
  bool faultInjected = false;

  // False when the fault point fails this step.
  bool Allowed(std::string_view step) {
    if (!faultPoint || !faultPoint(step)) return true;
    faultInjected = true;
    return false;
  }
  bool Run(Statement& statement, std::string_view step) { return Allowed(step) && statement.Run(); }
  bool Exec(const char* sql, std::string_view step) {
    return Allowed(step) && Execute(db.get(), sql);
  }

  // Reads SQLite's message at once, as the next call on the connection may replace it. Callers
  // that return no status, such as DeclareGroup, rely on the flag set here to bring the error out
  // later.
  TitleStatus Fail(const std::string& what) {
    failed = true;
    failure =
        what + ": " + (faultInjected ? "write failed at a fault point" : SqliteMessage(db.get()));
    return Failure(TitleError::WriteFailed, failure);
  }
};

TitleWriter::TitleWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Defaulted here and not in the header, where State is incomplete and unique_ptr could not delete
// it. Nothing is committed on the way out.
TitleWriter::~TitleWriter() = default;

Outcome<std::unique_ptr<TitleWriter>> TitleWriter::Create(const std::string& path,
                                                          FullTextOptions options,
                                                          FaultPoint faultPoint) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto state = std::make_unique<State>();
  // Taken over before rc is checked: sqlite3_open_v2 usually hands back a connection even when it
  // fails, and that one must be closed too.
  state->db.reset(raw);
  state->faultPoint = std::move(faultPoint);
  if (rc != SQLITE_OK) {
    return Failure(TitleError::CannotCreate, path + ": " + SqliteMessage(raw));
  }
  // These run before BEGIN because the page size takes effect only before the first table is
  // written, and synchronous cannot change inside a transaction. A negative cache_size counts KiB,
  // so this is a 16 MB cache. With the journal off there is no rollback: a failed title has to be
  // thrown away.
  const std::string pragmas = std::string("PRAGMA page_size=") + std::to_string(kPageSize) +
                              "; PRAGMA journal_mode=OFF; "
                              "PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE; "
                              "PRAGMA cache_size=-16384; PRAGMA application_id=" +
                              std::to_string(kApplicationId) +
                              "; PRAGMA user_version=" + std::to_string(kFormatVersion) + ";";
  if (!state->Exec(pragmas.c_str(), "pragmas") || !state->Exec("BEGIN", "begin") ||
      !state->Exec(kSchemaSql, "schema")) {
    return Failure(TitleError::CannotCreate, path + ": " + state->Fail("schema").message);
  }
  sqlite3* db = raw;
  IndexSettings& settings = state->settings;
  for (const FullTextType& type : options.types) {
    if (type.kind == BreakerKind::StemmedWords) settings.stemming = true;
    if (type.kind == BreakerKind::Number || type.kind == BreakerKind::Date ||
        type.kind == BreakerKind::Time || type.kind == BreakerKind::Epoch) {
      settings.typedBreakers.push_back({type.dtype, type.kind});
    }
  }
  for (const std::string& word : options.stopWords) settings.stopWords.push_back(FoldWord(word));
  std::sort(settings.stopWords.begin(), settings.stopWords.end());
  settings.stopWords.erase(std::unique(settings.stopWords.begin(), settings.stopWords.end()),
                           settings.stopWords.end());
  if (settings.stopWords.size() > kMaxStopWords) {
    return Failure(TitleError::InvalidValue, "a title carries at most 1024 stop words");
  }
  state->indexer = std::make_unique<TopicIndexer>(settings);
  state->postings = std::make_unique<PostingThreads>(
      options.postingBudgetBytes,
      options.postingShards > 0 ? std::min(options.postingShards, 16u) : PostingShards());
  state->insertTopic = Statement(db, "INSERT INTO topics VALUES(?,?,?,?,?,?,?,?,?,?)");
  // OR IGNORE: a topic may list the same alias twice.
  state->insertContext = Statement(db, "INSERT OR IGNORE INTO contexts VALUES(?,?,?)");
  state->insertMember = Statement(db, "INSERT OR IGNORE INTO group_topics VALUES(?,?)");
  state->insertTopicKeyword = Statement(db, "INSERT OR IGNORE INTO topic_keywords VALUES(?,?,?)");
  state->findContext = Statement(db, "SELECT context FROM contexts WHERE hash = ?");
  state->options = std::move(options);
  if (!state->insertTopic.valid() || !state->insertContext.valid() ||
      !state->insertMember.valid() || !state->insertTopicKeyword.valid() ||
      !state->findContext.valid()) {
    return Failure(TitleError::CannotCreate, path + ": " + SqliteMessage(db));
  }
  return std::unique_ptr<TitleWriter>(new TitleWriter(std::move(state)));
}

// Only memory is touched; the rows are written in Finish, which overwrites topic_count, contents,
// ft_positions and ft_stemming with its own values.
void TitleWriter::SetInfo(const std::string& key, const std::string& value) {
  state_->info[key] = value;
}

// The ordinal is returned even when the insert fails, and the id is still pushed so that later
// ordinals stay in step. The failure comes out at the next topic, baggage file or Finish.
std::uint32_t TitleWriter::DeclareGroup(const std::string& id, const std::string& name) {
  const auto ordinal = static_cast<std::uint32_t>(state_->groupIds.size());
  Statement insert(state_->db.get(), "INSERT INTO groups VALUES(?,?,?)");
  if (!state_->Run(insert.Bind(1, ordinal).Bind(2, id).Bind(3, name), "groups")) {
    state_->Fail("groups");
  }
  state_->groupIds.push_back(id);
  return ordinal;
}

std::uint32_t TitleWriter::DeclareKeywordIndex(const std::string& tag, const std::string& name) {
  const auto ordinal = static_cast<std::uint32_t>(state_->keywordIndexes.size());
  Statement insert(state_->db.get(), "INSERT INTO keyword_indexes VALUES(?,?,?)");
  if (!state_->Run(insert.Bind(1, ordinal).Bind(2, tag).Bind(3, name), "keyword indexes")) {
    state_->Fail("keyword indexes");
  }
  state_->keywordIndexes.emplace_back();
  return ordinal;
}

void TitleWriter::SetDllMap(const std::string& name, const std::string& value) {
  Statement insert(state_->db.get(), "INSERT OR REPLACE INTO dll_maps VALUES(?,?)");
  if (!state_->Run(insert.Bind(1, name).Bind(2, value), "dll maps")) state_->Fail("dll maps");
}

const IndexSettings& TitleWriter::indexSettings() const { return state_->settings; }

Outcome<std::uint32_t> TitleWriter::AddTopic(const TopicInput& topic) {
  state_->indexer->Index(PlainText(topic.nonScrolling), PlainText(topic.scrolling), topic.title,
                         state_->batch);
  return AddIndexedTopic(topic, std::move(state_->batch));
}

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A hash names one context string and a context string one topic (the contexts table is keyed
// by hash), so a topic whose context string is taken, or hashes like another, is refused before
// any of it is written; the title stays sound.
TitleStatus CheckContexts(Statement& findContext, const std::vector<std::string>& contexts) {
  for (std::size_t i = 0; i < contexts.size(); ++i) {
    const std::string& context = contexts[i];
    const std::uint32_t hash = ContextHash(context);
    // Earlier strings of the same topic are not in the table yet, so they are compared here. The
    // same string twice passes, and the insert later ignores the repeat; two different strings
    // with one hash are refused.
    for (std::size_t j = 0; j < i; ++j) {
      if (ContextHash(contexts[j]) == hash && !SameContextString(contexts[j], context)) {
        return Failure(
            TitleError::InvalidValue,
            "context string " + Quoted(context) + " has the same hash as " + Quoted(contexts[j]));
      }
    }
    const bool taken = findContext.Bind(1, hash).Step() == SQLITE_ROW;
    // Copied before Reset, which ends the life of the column text that SQLite handed out. The
    // reset also readies the statement for the next lookup.
    const std::string owner(taken ? findContext.Text(0) : std::string_view());
    findContext.Reset();
    if (!taken) continue;
    if (SameContextString(owner, context)) {
      return Failure(TitleError::InvalidValue,
                     "context string " + Quoted(context) + " already names a topic");
    }
    return Failure(TitleError::InvalidValue,
                   "context string " + Quoted(context) + " has the same hash as " + Quoted(owner));
  }
  return {};
}

}  // namespace

// The topic number is the count so far. topicCount rises only at the end, after the inserts have
// gone through, so a refused topic leaves no gap in the numbers. The failure flag, the topic limit
// and the context strings are checked before the first insert.
Outcome<std::uint32_t> TitleWriter::AddIndexedTopic(const TopicInput& topic, TermBatch terms) {
  State& s = *state_;
  if (s.failed) return Failure(TitleError::WriteFailed, s.failure);
  if (s.topicCount >= kMaxTopics) {
    return Failure(TitleError::InvalidValue, "a title holds at most 8388608 topics");
  }
  if (TitleStatus checked = CheckContexts(s.findContext, topic.contexts); !checked.ok()) {
    return checked;
  }
  const std::uint32_t number = s.topicCount;
  const std::string context = topic.contexts.empty() ? std::string() : topic.contexts.front();
  const EncodedRegion nonScrolling =
      topic.encodedNonScrolling ? EncodedRegion() : EncodeForTitle(topic.nonScrolling);
  const EncodedRegion scrolling =
      topic.encodedScrolling ? EncodedRegion() : EncodeForTitle(topic.scrolling);
  const EncodedRegion& nsr = topic.encodedNonScrolling ? *topic.encodedNonScrolling : nonScrolling;
  const EncodedRegion& sr = topic.encodedScrolling ? *topic.encodedScrolling : scrolling;
  s.insertTopic.Bind(1, number)
      .Bind(2, context)
      .Bind(3, context.empty() ? 0 : ContextHash(context))
      .Bind(4, topic.title)
      .Bind(5, topic.entry)
      .BindBlob(6, nsr.bytes)
      .BindBlob(7, sr.bytes)
      .Bind(8, static_cast<std::int64_t>(nsr.blocks))
      .Bind(9, static_cast<std::int64_t>(sr.blocks))
      .Bind(10, topic.source);
  if (!s.Run(s.insertTopic, "topics")) return s.Fail("topic " + std::to_string(number));
  for (const std::string& alias : topic.contexts) {
    s.insertContext.Bind(1, ContextHash(alias)).Bind(2, alias).Bind(3, number);
    if (!s.Run(s.insertContext, "contexts")) return s.Fail("context strings");
  }
  for (std::uint32_t group : topic.searchGroups) {
    // An ordinal that was not declared is skipped without an error: with two groups declared, 0
    // and 1 pass and 2 is dropped.
    if (group >= s.groupIds.size()) continue;
    s.insertMember.Bind(1, group).Bind(2, number);
    if (!s.Run(s.insertMember, "group topics")) return s.Fail("group topics");
  }
  if (!topic.browseGroup.empty())
    s.browse.push_back({topic.browseGroup, topic.browseSequence, number});
  for (const auto& [index, keyword] : topic.keywords) {
    if (index >= s.keywordIndexes.size() || keyword.empty()) continue;
    KeywordEntry& entry = s.keywordIndexes[index][FoldWord(keyword)];
    if (entry.keyword.empty()) entry.keyword = keyword;
    const std::uint32_t address = AddressOfTopic(number);
    // Topics arrive in number order, so comparing with the last address is enough to keep a topic
    // from being listed twice. If topic 5 gives two spellings that fold alike, the entry gets one
    // address, while topic_keywords keeps both spellings.
    if (entry.addresses.empty() || entry.addresses.back() != address) {
      entry.addresses.push_back(address);
    }
    s.insertTopicKeyword.Bind(1, number).Bind(2, index).Bind(3, keyword);
    if (!s.Run(s.insertTopicKeyword, "topic keywords")) return s.Fail("topic keywords");
  }
  // Read before terms is moved away below.
  counts_.wordsIndexed += terms.words;
  if (s.postings->failed()) return s.Fail("full-text index");
  s.postings->Push(number, std::move(terms));
  ++s.topicCount;
  counts_.topics = s.topicCount;
  return number;
}

namespace {

// Inserts a baggage row: a name already in the title is the caller's mistake and leaves the
// title sound; any other failure is a write failure that ends it.
TitleStatus InsertBaggage(TitleWriter::State& s, Statement& insert, const std::string& name) {
  if (s.failed) return Failure(TitleError::WriteFailed, s.failure);
  if (!s.Allowed("baggage")) return s.Fail("baggage " + name);
  if (insert.Run()) return {};
  // The low byte of an extended code is the primary one: 1555, a primary key conflict, gives 1555
  // & 0xff = 19, SQLITE_CONSTRAINT. The name column ignores case, so Intro.bmp after INTRO.BMP
  // ends up here.
  if ((sqlite3_extended_errcode(s.db.get()) & 0xff) == SQLITE_CONSTRAINT) {
    return Failure(TitleError::InvalidValue, "baggage file " + name + " is already in the title");
  }
  return s.Fail("baggage " + name);
}

}  // namespace

TitleStatus TitleWriter::AddBaggageBytes(const std::string& name, std::string_view bytes) {
  Statement insert(state_->db.get(), "INSERT INTO baggage(name, data) VALUES(?,?)");
  const TitleStatus inserted =
      InsertBaggage(*state_, insert.Bind(1, name).BindBlob(2, bytes), name);
  if (!inserted.ok()) return inserted;
  ++counts_.baggageFiles;
  return {};
}

// Inserts a row of the file's full size filled with zeros, then overwrites it piece by piece,
// since an incremental blob write cannot change the size of a blob. The file is checked before the
// insert, so a missing one leaves the title as it was.
TitleStatus TitleWriter::AddBaggageFile(const std::string& name, const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  if (error || !in) return Failure(TitleError::FileNotFound, "cannot read " + path);
  State& s = *state_;
  sqlite3* db = s.db.get();
  Statement insert(db, "INSERT INTO baggage(name, data) VALUES(?,?)");
  const TitleStatus inserted =
      InsertBaggage(s, insert.Bind(1, name).BindZeroBlob(2, static_cast<std::int64_t>(size)), name);
  if (!inserted.ok()) return inserted;
  sqlite3_blob* blob = nullptr;
  // The rowid is that of the insert just made, so no other insert may come between. The 1 asks for
  // write access.
  if (!s.Allowed("baggage blob") ||
      sqlite3_blob_open(db, "main", "baggage", "data", sqlite3_last_insert_rowid(db), 1, &blob) !=
          SQLITE_OK) {
    sqlite3_blob_close(blob);
    return s.Fail("baggage " + name);
  }
  // Copied in pieces: a large media file never sits in memory whole.
  std::vector<char> chunk(1u << 20);
  std::uintmax_t offset = 0;
  while (offset < size) {
    // A file of 2.5 MiB goes in three pieces: 1048576, 1048576 and 524288 bytes. An empty file
    // skips the loop.
    const auto piece =
        static_cast<std::streamsize>(std::min<std::uintmax_t>(chunk.size(), size - offset));
    // The row already stands with its full size, so a file that has shrunk since it was measured
    // counts as a write failure and ends the title; otherwise zeros would remain at the end of the
    // blob.
    if (!in.read(chunk.data(), piece)) {
      sqlite3_blob_close(blob);
      return s.Fail("cannot read " + path + " whole");
    }
    if (!s.Allowed("baggage blob") ||
        sqlite3_blob_write(blob, chunk.data(), static_cast<int>(piece), static_cast<int>(offset)) !=
            SQLITE_OK) {
      sqlite3_blob_close(blob);
      return s.Fail("cannot copy " + path + " into the title");
    }
    offset += static_cast<std::uintmax_t>(piece);
  }
  sqlite3_blob_close(blob);
  ++counts_.baggageFiles;
  return {};
}

// Must be the last call: it closes the posting input near the start and gives up the connection at
// the end.
TitleStatus TitleWriter::Finish(const std::vector<CharStyle>& styles, std::uint32_t contentsTopic) {
  State& s = *state_;
  if (s.failed) return Failure(TitleError::WriteFailed, s.failure);
  sqlite3* db = s.db.get();
  // The posting threads merge their runs while the other tables are written.
  s.postings->CloseInput();

  Statement insertStyle(db, "INSERT INTO char_styles VALUES(?,?)");
  for (std::size_t i = 0; i < styles.size(); ++i) {
    if (!s.Run(insertStyle.Bind(1, static_cast<std::int64_t>(i))
                   .BindBlob(2, EncodeCharStyle(styles[i])),
               "character styles")) {
      return s.Fail("character styles");
    }
  }

  // Sorting brings each group together, so a topic's links are simply its neighbours. Sequences
  // compare as text, "10" before "9", and topics with equal sequences keep the order in which they
  // were added.
  std::stable_sort(s.browse.begin(), s.browse.end(),
                   [](const BrowseEntry& a, const BrowseEntry& b) {
                     return a.group != b.group ? a.group < b.group : a.sequence < b.sequence;
                   });
  Statement insertBrowse(db, "INSERT INTO browse VALUES(?,?,?,?,?)");
  for (std::size_t i = 0; i < s.browse.size(); ++i) {
    const BrowseEntry& entry = s.browse[i];
    const bool hasPrev = i > 0 && s.browse[i - 1].group == entry.group;
    const bool hasNext = i + 1 < s.browse.size() && s.browse[i + 1].group == entry.group;
    // For a group sorted as topics 7, 2, 9, topic 2 gets prev 7 and next 9, topic 7 gets prev -1
    // and topic 9 gets next -1.
    insertBrowse.Bind(1, entry.topic)
        .Bind(2, entry.group)
        .Bind(3, entry.sequence)
        .Bind(4, hasPrev ? static_cast<std::int64_t>(s.browse[i - 1].topic) : -1)
        .Bind(5, hasNext ? static_cast<std::int64_t>(s.browse[i + 1].topic) : -1);
    if (!s.Run(insertBrowse, "browse")) return s.Fail("browse sequences");
  }

  Statement insertKeyword(db, "INSERT INTO keywords VALUES(?,?,?,?,?)");
  for (std::size_t index = 0; index < s.keywordIndexes.size(); ++index) {
    std::int64_t position = 0;
    // The map is walked in order of the folded text, so position, which restarts at 0 for each
    // index, is also the sort order of the word wheel.
    for (const auto& [folded, entry] : s.keywordIndexes[index]) {
      insertKeyword.Bind(1, static_cast<std::int64_t>(index))
          .Bind(2, position++)
          .Bind(3, folded)
          .Bind(4, entry.keyword)
          .BindBlob(5, EncodeAddresses(entry.addresses));
      if (!s.Run(insertKeyword, "keywords")) return s.Fail("keywords");
      ++counts_.keywords;
    }
  }

  Statement insertType(db, "INSERT INTO ft_types VALUES(?,?,?)");
  for (const FullTextType& type : s.options.types) {
    if (!s.Run(insertType.Bind(1, type.dtype)
                   .Bind(2, type.function)
                   .Bind(3, static_cast<int>(type.kind)),
               "full-text data types")) {
      return s.Fail("full-text data types");
    }
  }
  Statement insertStop(db, "INSERT OR IGNORE INTO ft_stop_words VALUES(?)");
  for (const std::string& word : s.settings.stopWords) {
    if (!s.Run(insertStop.Bind(1, word), "stop words")) return s.Fail("stop words");
  }
  Statement insertBlock(db, "INSERT INTO ft_blocks(first_term, data) VALUES(?,?)");
  // The lambda refers to insertBlock and s, so both must stay alive while the builder works.
  // Returning false tells the builder that the block was not stored.
  TermBlockBuilder blocks([&s, &insertBlock](std::string_view first, std::string_view block) {
    return s.Run(insertBlock.BindBlob(1, first).BindBlob(2, block), "full-text blocks");
  });
  if (!s.postings->MergeInto(blocks, counts_.terms) || !blocks.Finish()) {
    return s.Fail("full-text index");
  }
  counts_.postingRuns = s.postings->runCount();

  s.info["topic_count"] = std::to_string(s.topicCount);
  // A contents topic past the end is pulled back to the last one: with 10 topics, 25 becomes 9.
  // The test for 0 keeps topicCount - 1 from wrapping round in an empty title.
  s.info["contents"] =
      std::to_string(s.topicCount == 0 ? 0 : std::min(contentsTopic, s.topicCount - 1));
  s.info["ft_positions"] = "1";
  s.info["ft_stemming"] = s.settings.stemming ? "1" : "0";
  Statement insertInfo(db, "INSERT OR REPLACE INTO title_info VALUES(?,?)");
  for (const auto& [key, value] : s.info) {
    if (!s.Run(insertInfo.Bind(1, key).Bind(2, value), "title information"))
      return s.Fail("title information");
  }
  // Statements must be finalised before the connection can close.
  for (Statement* statement :
       {&insertStyle, &insertBrowse, &insertKeyword, &insertType, &insertStop, &insertInfo,
        &insertBlock, &s.insertTopic, &s.insertContext, &s.insertMember, &s.insertTopicKeyword,
        &s.findContext}) {
    *statement = Statement();
  }
  if (!s.Exec("COMMIT", "commit")) return s.Fail("commit");
  if (!s.Allowed("close")) return s.Fail("close");
  // Released first, so that the State destructor does not close the connection a second time.
  // sqlite3_close refuses while a statement is still open, and the check catches that.
  if (sqlite3_close(s.db.release()) != SQLITE_OK) {
    return Failure(TitleError::WriteFailed, "the title file could not be closed");
  }
  return {};
}

}  // namespace titlefile
