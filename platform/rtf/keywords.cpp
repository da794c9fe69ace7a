#include "keywords.h"

#include <array>
#include <cstddef>

namespace rtf::detail {
namespace {

constexpr std::string_view kNames[] = {
#define RTF_KEYWORD_NAME(name) #name,
#define RTF_KEYWORD_NAME_NAMED(id, text) text,
    RTF_KEYWORDS(RTF_KEYWORD_NAME, RTF_KEYWORD_NAME_NAMED, RTF_KEYWORD_NO_GROUP)
#undef RTF_KEYWORD_NAME_NAMED
#undef RTF_KEYWORD_NAME
};
constexpr std::size_t kKeywordCount = sizeof(kNames) / sizeof(kNames[0]);

// The list once more, as group markers and words, to give each word the group before it.
struct ListEntry {
  bool isGroup;
  WordGroup group;
};
constexpr ListEntry kList[] = {
#define RTF_KEYWORD_ENTRY(name) {false, WordGroup::None},
#define RTF_KEYWORD_ENTRY_NAMED(id, text) {false, WordGroup::None},
#define RTF_KEYWORD_ENTRY_GROUP(group) {true, WordGroup::group},
    RTF_KEYWORDS(RTF_KEYWORD_ENTRY, RTF_KEYWORD_ENTRY_NAMED, RTF_KEYWORD_ENTRY_GROUP)
#undef RTF_KEYWORD_ENTRY_GROUP
#undef RTF_KEYWORD_ENTRY_NAMED
#undef RTF_KEYWORD_ENTRY
};

constexpr std::array<WordGroup, kKeywordCount + 1> BuildGroups() {
  std::array<WordGroup, kKeywordCount + 1> groups{};  // [0]: Keyword::Unknown
  WordGroup current = WordGroup::None;
  std::size_t word = 1;
  for (const ListEntry& entry : kList) {
    if (entry.isGroup) {
      current = entry.group;
    } else {
      groups[word++] = current;
    }
  }
  return groups;
}

constexpr std::array<WordGroup, kKeywordCount + 1> kGroups = BuildGroups();

constexpr bool EveryWordHasAGroup() {
  for (std::size_t word = 1; word < kGroups.size(); ++word) {
    if (kGroups[word] == WordGroup::None) return false;
  }
  return true;
}
static_assert(EveryWordHasAGroup(), "the keyword list must begin with a group");

// Open addressing over a power-of-two table at most a quarter full keeps probes short; the
// reader looks up every control word, so this sits on its hottest path.
constexpr std::size_t kSlots = 2048;
static_assert(kKeywordCount * 4 <= kSlots);

constexpr std::uint32_t Hash(std::string_view word) {
  std::uint32_t h = 2166136261u;
  for (char c : word) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

struct Table {
  std::array<std::uint16_t, kSlots> slots{};  // 0 = empty, else 1 + index into kNames
};

constexpr Table BuildTable() {
  Table table;
  for (std::size_t i = 0; i < kKeywordCount; ++i) {
    std::size_t slot = Hash(kNames[i]) & (kSlots - 1);
    while (table.slots[slot] != 0) slot = (slot + 1) & (kSlots - 1);
    table.slots[slot] = static_cast<std::uint16_t>(i + 1);
  }
  return table;
}

constexpr Table kTable = BuildTable();

// The names are a few letters long: a plain loop beats a call to memcmp.
bool SameWord(std::string_view name, std::string_view word) {
  if (name.size() != word.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != word[i]) return false;
  }
  return true;
}

}  // namespace

Keyword LookupKeyword(std::string_view word) {
  std::size_t slot = Hash(word) & (kSlots - 1);
  while (const std::uint16_t entry = kTable.slots[slot]) {
    if (SameWord(kNames[entry - 1], word)) return static_cast<Keyword>(entry);
    slot = (slot + 1) & (kSlots - 1);
  }
  return Keyword::Unknown;
}

WordGroup GroupOf(Keyword word) { return kGroups[static_cast<std::size_t>(word)]; }

}  // namespace rtf::detail
