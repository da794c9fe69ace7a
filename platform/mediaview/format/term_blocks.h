// How the full-text index is stored: the sorted terms with their posting lists, packed into
// blocks of about 32 KB (one row of ft_blocks each, keyed by the block's first term). Within a
// block each term shares a prefix with the one before it:
//   block  := record*
//   record := shared-prefix-length suffix-length suffix postings-length postings
// A term whose postings pass the block size has a block of its own. Packing many lists into one
// row keeps the index as small as its contents (small rows and overflow chains waste pages).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_buffer.h"

namespace titlefile {

inline constexpr std::size_t kTermBlockBytes = 32u << 10;

// Collects terms in ascending order and hands out each finished block.
class TermBlockBuilder {
 public:
  using Sink = std::function<bool(std::string_view firstTerm, std::string_view block)>;
  explicit TermBlockBuilder(Sink sink) : sink_(std::move(sink)) {}

  bool Add(std::string_view term, std::string_view postings);  // terms strictly ascending
  bool Finish();

 private:
  Sink sink_;
  ByteBuffer block_;
  std::string first_;
  std::string previous_;
};

struct TermRecord {
  std::string term;
  std::string_view postings;  // points into the block
};

// The block's records; nullopt when the block is damaged (lengths, order or a term that does
// not sort after `after`).
std::optional<std::vector<TermRecord>> DecodeTermBlock(std::string_view block,
                                                       std::string_view after = {});

}  // namespace titlefile
