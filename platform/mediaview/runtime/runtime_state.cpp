/*
 * Keeps one process-wide state and resolves handles by looking them up as map keys, so an unknown
 * pointer is refused without being dereferenced. The error helpers accept a null record.
 */
#include "runtime_state.h"

#include <algorithm>
#include <cstring>

RuntimeState& State() {
  static RuntimeState state;
  return state;
}

MVTitle* FindTitle(HTITLE handle) {
  if (!handle) return nullptr;
  auto& titles = State().titles;
  auto it = titles.find(handle);
  return it == titles.end() ? nullptr : it->second.get();
}

MV* FindObject(LPMV handle) {
  if (!handle) return nullptr;
  auto& objects = State().objects;
  auto it = objects.find(handle);
  return it == objects.end() ? nullptr : it->second.get();
}

bool Fail(MVError* error, std::uint16_t number, std::string text) {
  if (error) {
    error->number = number;
    error->text = std::move(text);
  }
  return false;
}

void Succeed(MVError* error) {
  if (error) *error = MVError{};
}

std::uint16_t ErrorNumberOf(const titlefile::TitleStatus& status) {
  return status.ok() ? std::uint16_t{0} : static_cast<std::uint16_t>(status.number());
}

void CopyToBuffer(const std::string& text, std::span<char> buffer, std::size_t limit) {
  const std::size_t room = std::min(limit, buffer.size());
  // Without this return, room - 1 would wrap around for an empty buffer or a zero limit.
  if (room == 0) return;
  // One byte is kept for the terminator: "hello" with a limit of 4 becomes "hel".
  const std::size_t count = std::min(text.size(), room - 1);
  std::memcpy(buffer.data(), text.data(), count);
  buffer[count] = '\0';
}
