// The Xapian peer, built when libxapian-dev is installed (the benchmarks' run.sh install it).
#include "xapian_peer.h"

#include <xapian.h>

#include <filesystem>
#include <string_view>

#include "plain_topics.h"

namespace bench {

bool XapianPeerBuilt() { return true; }

int IndexWithXapian(const std::string& text, const std::string& dbPath) {
  std::filesystem::remove_all(dbPath);
  Xapian::WritableDatabase db(dbPath, Xapian::DB_CREATE_OR_OVERWRITE);
  Xapian::TermGenerator generator;
  ForEachTopic(text, [&](std::string_view title, std::string_view nsr, std::string_view sr) {
    Xapian::Document document;
    // The generator adds its terms to the document set here, so each topic needs this call before
    // index_text.
    generator.set_document(document);
    // The prefixes must match those given to the query parser in XapianDatabaseSearch, or title:
    // and nsr: queries find nothing.
    generator.index_text(std::string(title), 1, "S");
    generator.index_text(std::string(nsr), 1, "XN");
    generator.index_text(std::string(sr));
    // A new database hands out ids from 1 upward, so an id is the topic number + 1, like the FTS5
    // row ids.
    db.add_document(document);
  });
  db.commit();
  return 0;
}

namespace {

class XapianDatabaseSearch final : public XapianSearch {
 public:
  // Members are initialised in declaration order, so db_ must stay declared before enquire_. A
  // failed open throws, which OpenXapian turns into null.
  explicit XapianDatabaseSearch(const std::string& dbPath) : db_(dbPath), enquire_(db_) {
    parser_.set_database(db_);
    parser_.add_prefix("title", "S");
    parser_.add_prefix("nsr", "XN");
  }

  bool Run(const std::string& query, std::vector<std::uint64_t>& top,
           std::uint64_t& count) override {
    try {
      // Wildcards are not among the default flags. A query that fails to parse or run leaves top
      // and count unchanged, since both are written afterwards.
      enquire_.set_query(parser_.parse_query(
          query, Xapian::QueryParser::FLAG_DEFAULT | Xapian::QueryParser::FLAG_WILDCARD));
      // Ten matches are returned, but the last argument makes Xapian check every document instead
      // of stopping early.
      const Xapian::MSet mset = enquire_.get_mset(0, 10, db_.get_doccount());
      top.clear();
      for (auto it = mset.begin(); it != mset.end(); ++it) top.push_back(*it);
      count = mset.get_matches_estimated();  // exact: every document was checked for
      return true;
    } catch (const Xapian::Error&) {
      return false;
    }
  }

 private:
  Xapian::Database db_;
  Xapian::Enquire enquire_;
  Xapian::QueryParser parser_;
};

}  // namespace

std::unique_ptr<XapianSearch> OpenXapian(const std::string& dbPath) {
  try {
    return std::make_unique<XapianDatabaseSearch>(dbPath);
  } catch (const Xapian::Error&) {
    return nullptr;
  }
}

}  // namespace bench
