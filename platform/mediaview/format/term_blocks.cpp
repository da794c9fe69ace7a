/*
 * Packs ascending terms and their posting lists into prefix-compressed blocks, and unpacks such a
 * block while checking its lengths and order. Add appends to the open block and calls Finish when
 * the next record would overfill it. Finish must also be called once after the last term, or the
 * open block never reaches the sink. DecodeTermBlock reads the record layout that Add writes, so
 * the two have to change together.
 */
#include "term_blocks.h"

#include <algorithm>
#include <cstring>

#include "byte_codec.h"
#include "fulltext.h"

namespace titlefile {
namespace {

std::size_t SharedPrefix(std::string_view a, std::string_view b) {
  const std::size_t limit = std::min(a.size(), b.size());
  std::size_t n = 0;
  // Typed terms share long prefixes: eight bytes at a time until they differ.
  for (; n + 8 <= limit; n += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + n, 8);
    std::memcpy(&y, b.data() + n, 8);
    if (x != y) break;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

bool TermBlockBuilder::Add(std::string_view term, std::string_view postings) {
  // Only a block that already holds something is closed, so an oversized list still gets in,
  // alone. With 30000 bytes held, a 10-byte term with 3000 bytes of postings makes 33010, past
  // 32768, and starts a new block.
  if (!block_.empty() && block_.size() + term.size() + postings.size() > kTermBlockBytes) {
    if (!Finish()) return false;
  }
  // The first record shares nothing, although previous_ still holds the last term of the block
  // before: each block must decode alone. After "index", the term "indoor" shares 3 bytes and
  // stores "oor".
  const std::size_t shared = block_.empty() ? 0 : SharedPrefix(previous_, term);
  if (block_.empty()) first_.assign(term);
  const std::size_t suffix = term.size() - shared;
  // Reserves room for three varints of the greatest length; Truncate below gives back what they
  // did not use.
  char* out = block_.Extend(3 * kMaxVarintBytes + suffix + postings.size());
  out = PutVarint(PutVarint(out, shared), suffix);
  if (suffix > 0) std::memcpy(out, term.data() + shared, suffix);
  out = PutVarint(out + suffix, postings.size());
  if (!postings.empty()) std::memcpy(out, postings.data(), postings.size());
  block_.Truncate(static_cast<std::size_t>(out + postings.size() - block_.data()));
  // The previous term already holds the shared prefix.
  previous_.resize(term.size());
  if (suffix > 0) std::memcpy(previous_.data() + shared, term.data() + shared, suffix);
  return true;
}

bool TermBlockBuilder::Finish() {
  if (block_.empty()) return true;
  // The block is emptied even when the sink refuses it, so a failed block is not offered again.
  const bool ok = sink_(first_, block_.view());
  block_.Clear();
  return ok;
}

std::optional<std::vector<TermRecord>> DecodeTermBlock(std::string_view block,
                                                       std::string_view after) {
  ByteReader in(block);
  std::vector<TermRecord> records;
  // `after` serves only the order check: the first record must still share 0 bytes, though
  // previous may not be empty here.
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
  // An empty block counts as damage, since Finish never hands one out.
  if (records.empty()) return std::nullopt;
  return records;
}

}  // namespace titlefile
