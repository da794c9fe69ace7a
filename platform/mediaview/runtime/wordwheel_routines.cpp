// Word wheels and key indexes: the keywords of a title's keyword index in their sorted order, and
// the topic addresses each keyword leads to.
#include <algorithm>
#include <cstring>

#include "runtime_state.h"

namespace {

// Looks the handle up by value and never follows it, so a stale or foreign pointer yields null
// here and is not read.
MVWordWheel* FindWordWheel(HWORDWHEEL handle) {
  if (!handle) return nullptr;
  auto& wheels = State().wordWheels;
  auto it = wheels.find(handle);
  return it == wheels.end() ? nullptr : it->second.get();
}

// The longest start of text that fits in limit bytes without splitting a UTF-8 character.
std::size_t CutLength(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // text[cut] is the first byte left out. While it is a UTF-8 continuation byte the cut falls
  // inside a character and moves back: for "Crème" and a limit of 3, text[3] is 0xA8, so the cut
  // becomes 2 and gives "Cr".
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

// The keyword's addresses; absent (with the error recorded) on a bad handle or a damaged title,
// empty for a keyword the word wheel does not hold.
std::optional<std::vector<std::uint32_t>> AddressesOf(HWORDWHEEL handle, const char* keyword,
                                                      MVError* error) {
  MVWordWheel* wheel = FindWordWheel(handle);
  if (!wheel) {
    Fail(error, kMVErrorInvalidValue, "not an open word wheel");
    return std::nullopt;
  }
  if (!keyword) {
    Fail(error, kMVErrorInvalidValue, "no keyword");
    return std::nullopt;
  }
  // The reader reports an unknown keyword as InvalidValue. That one error is turned into an empty
  // list below; other errors reach the caller.
  auto addresses = wheel->title->reader->KeyIndexAddresses(wheel->wheel, keyword);
  if (addresses.ok()) {
    Succeed(error);
    return std::move(*addresses);
  }
  if (addresses.error().error == titlefile::TitleError::InvalidValue) {
    Succeed(error);  // not a keyword of this index: no addresses, and no fault
    return std::vector<std::uint32_t>{};
  }
  Fail(error, ErrorNumberOf(addresses.error()), addresses.error().message);
  return std::nullopt;
}

}  // namespace

HWORDWHEEL hMVWordWheelOpenTitle(HTITLE title, const char* name, MVError* error) {
  MVTitle* open = FindTitle(title);
  if (!open) {
    Fail(error, kMVErrorInvalidValue, "not an open title");
    return nullptr;
  }
  // Exactly two characters, as in "|K". Null is tested first because strlen needs a real string.
  if (!name || std::strlen(name) != 2 || name[0] != '|') {
    Fail(error, kMVErrorInvalidValue,
         std::string("a word wheel is named \"|\" and an index character, not \"") +
             (name ? name : "") + "\"");
    return nullptr;
  }
  auto wheel = open->data->reader->OpenWordWheel(name);
  if (!wheel) {
    Fail(error, kMVErrorFileNotFound, std::string("the title has no keyword index ") + name);
    return nullptr;
  }
  auto opened = std::make_unique<MVWordWheel>();
  // Shares the title's data instead of pointing at the title, so the wheel outlives MVTitleClose.
  opened->title = open->data;
  opened->wheel = *wheel;
  // Taken before the move below, after which opened no longer holds the pointer.
  HWORDWHEEL handle = opened.get();
  State().wordWheels.emplace(handle, std::move(opened));
  Succeed(error);
  return handle;
}

void MVWordWheelClose(HWORDWHEEL wheel) {
  if (FindWordWheel(wheel)) State().wordWheels.erase(wheel);
}

std::int32_t lMVWordWheelLength(HWORDWHEEL handle) {
  const MVWordWheel* wheel = FindWordWheel(handle);
  return wheel ? static_cast<std::int32_t>(wheel->wheel.length) : -1;
}

std::int32_t nMVWordWheelLookup(HWORDWHEEL handle, std::int32_t i, std::span<char> buffer,
                                std::int32_t size, MVError* error) {
  const MVWordWheel* wheel = FindWordWheel(handle);
  if (!wheel) {
    Fail(error, kMVErrorInvalidValue, "not an open word wheel");
    return kMVErrorInvalidValue;
  }
  // The negative case is tested first, so the cast to unsigned compares real positions only.
  if (i < 0 || static_cast<std::uint32_t>(i) >= wheel->wheel.length) {
    Fail(error, kMVErrorInvalidValue, "no keyword " + std::to_string(i) + " in the word wheel");
    return kMVErrorInvalidValue;
  }
  auto keyword = wheel->title->reader->WordWheelKeyword(wheel->wheel, static_cast<std::uint32_t>(i));
  if (!keyword.ok()) {
    Fail(error, ErrorNumberOf(keyword.error()), keyword.error().message);
    return ErrorNumberOf(keyword.error());
  }
  // The smaller of the caller's size and the span, with a negative size counted as 0.
  const std::size_t room = std::min(static_cast<std::size_t>(std::max(size, 0)), buffer.size());
  // One byte of room is kept for the terminator. The test for 0 also keeps room - 1 from wrapping
  // to a huge limit; in that case the buffer stays untouched and the call still succeeds.
  if (room > 0) CopyToBuffer(keyword->substr(0, CutLength(*keyword, room - 1)), buffer, room);
  Succeed(error);
  return kMVErrorNone;
}

std::int32_t lMVWordWheelPrefix(HWORDWHEEL handle, const char* text) {
  const MVWordWheel* wheel = FindWordWheel(handle);
  if (!wheel || !text) return -1;
  return wheel->title->reader->WordWheelPrefix(wheel->wheel, text);
}

// Fetches the full address list only to count it, so it costs as much as reading the addresses.
// Zero means an unknown keyword, -1 an error.
std::int32_t nMVKeyIndexGetCount(HWORDWHEEL wheel, const char* keyword, MVError* error) {
  const auto addresses = AddressesOf(wheel, keyword, error);
  return addresses ? static_cast<std::int32_t>(addresses->size()) : -1;
}

std::int32_t lMVKeyIndexGetAddrs(HWORDWHEEL wheel, const char* keyword, std::int32_t first,
                                 std::int32_t count, std::span<ADDR> array, MVError* error) {
  // Checked before the handle and the keyword, and needed for the casts to size_t below, where -1
  // would become a huge number.
  if (first < 0 || count < 0) {
    Fail(error, kMVErrorInvalidValue, "a negative first address or count");
    return -1;
  }
  const auto addresses = AddressesOf(wheel, keyword, error);
  if (!addresses) return -1;
  // Clamping first to the list keeps the subtraction below from wrapping: with four addresses and
  // first 99, start is 4 and nothing is left to copy.
  const std::size_t start = std::min(static_cast<std::size_t>(first), addresses->size());
  const std::size_t copied =
      std::min({static_cast<std::size_t>(count), array.size(), addresses->size() - start});
  std::transform(addresses->begin() + static_cast<std::ptrdiff_t>(start),
                 addresses->begin() + static_cast<std::ptrdiff_t>(start + copied), array.begin(),
                 [](std::uint32_t address) { return static_cast<ADDR>(address); });
  return static_cast<std::int32_t>(copied);
}
