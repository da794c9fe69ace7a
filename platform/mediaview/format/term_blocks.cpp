#include "term_blocks.h"

#include "byte_codec.h"
#include "fulltext.h"

namespace titlefile {
namespace {

void AppendVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

std::size_t SharedPrefix(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

bool TermBlockBuilder::Add(std::string_view term, std::string_view postings) {
  if (!block_.empty() && block_.size() + term.size() + postings.size() > kTermBlockBytes) {
    if (!Finish()) return false;
  }
  const std::size_t shared = block_.empty() ? 0 : SharedPrefix(previous_, term);
  if (block_.empty()) first_.assign(term);
  AppendVarint(block_, shared);
  AppendVarint(block_, term.size() - shared);
  block_.append(term.substr(shared));
  AppendVarint(block_, postings.size());
  block_.append(postings);
  previous_.assign(term);
  return true;
}

bool TermBlockBuilder::Finish() {
  if (block_.empty()) return true;
  const bool ok = sink_(first_, block_);
  block_.clear();
  return ok;
}

std::optional<std::vector<TermRecord>> DecodeTermBlock(std::string_view block,
                                                       std::string_view after) {
  ByteReader in(block);
  std::vector<TermRecord> records;
  std::string previous(after);
  bool first = true;
  while (!in.AtEnd()) {
    const std::uint64_t shared = in.Unsigned();
    const std::size_t suffix = in.Count();
    if (!in.ok() || shared > previous.size() || (first && shared != 0)) return std::nullopt;
    if (shared + suffix == 0 || shared + suffix > kMaxTermBytes + 32) return std::nullopt;
    std::string term = previous.substr(0, shared);
    term.append(in.Skip(suffix));
    const std::size_t length = in.Count();
    const std::string_view postings = in.Skip(length);
    if (!in.ok() || length == 0 || (!previous.empty() && term <= previous)) return std::nullopt;
    previous = term;
    records.push_back({std::move(term), postings});
    first = false;
  }
  if (records.empty()) return std::nullopt;
  return records;
}

}  // namespace titlefile
