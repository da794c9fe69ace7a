/*
 * Compares and hashes context strings through one shared ASCII case fold, so strings that compare
 * equal get equal hashes; different strings can still share one.
 */
#include "context_hash.h"

namespace titlefile {
namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string FoldContextString(std::string_view context) {
  std::string folded(context);
  for (char& c : folded) c = FoldAscii(c);
  return folded;
}

bool SameContextString(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

std::uint32_t ContextHash(std::string_view context) {
  std::uint32_t hash = 2166136261u;
  for (char c : context) {
    // The cast keeps bytes above 0x7F from being sign-extended into the upper bits.
    hash ^= static_cast<std::uint8_t>(FoldAscii(c));
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace titlefile
