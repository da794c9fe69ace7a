// Topic addresses: the 32-bit numbers by which key indexes, browse links and the runtime name a
// place in a title. Bit 31 is always clear, so -1 (all bits set) stays free to mean "none".
//
//    31  30 ............................ 8  7 ........ 0
//   +---+----------------------------------+------------+
//   | 0 |  topic number (23 bits)          |  0         |
//   +---+----------------------------------+------------+
//
// The low byte is zero in every address the compiler writes (the start of the topic); readers
// ignore it when they look for the topic, which leaves room for places inside a topic.
#pragma once

#include <cstdint>
#include <optional>

namespace titlefile {

inline constexpr std::uint32_t kNoAddress = 0xFFFFFFFFu;
inline constexpr std::uint32_t kMaxTopics = 1u << 23;

constexpr std::uint32_t AddressOfTopic(std::uint32_t topic) { return topic << 8; }

constexpr std::optional<std::uint32_t> TopicOfAddress(std::uint32_t address) {
  if (address & 0x80000000u) return std::nullopt;
  return address >> 8;
}

}  // namespace titlefile
