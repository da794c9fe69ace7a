// The Xapian peer, built when libxapian-dev is installed (bench/compiler/run.sh installs it).
#include "xapian_peer.h"

#include <xapian.h>

#include <filesystem>
#include <string_view>

#include "plain_topics.h"

namespace bench {

// Builds a Xapian database from the topics in a text, starting from an empty path, with title, nsr
// and sr text of each topic going into one document.
bool XapianPeerBuilt() { return true; }

int IndexWithXapian(const std::string& text, const std::string& dbPath) {
  std::filesystem::remove_all(dbPath);
  Xapian::WritableDatabase db(dbPath, Xapian::DB_CREATE_OR_OVERWRITE);
  Xapian::TermGenerator generator;
  ForEachTopic(text, [&](std::string_view title, std::string_view nsr, std::string_view sr) {
    Xapian::Document document;
    // The generator and this handle share one document, so terms indexed below are already in it
    // when it is added.
    generator.set_document(document);
    generator.index_text(std::string(title), 1, "S");
    generator.index_text(std::string(nsr), 1, "XN");
    generator.index_text(std::string(sr));
    db.add_document(document);
  });
  db.commit();
  return 0;
}

}  // namespace bench
