// VB colour values as Qt colours: &H00BBGGRR& is red in the low byte; &H800000nn& is system
// colour nn (button face &H8000000F&, window text &H80000008&, ...), taken from a palette.
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>
#include <optional>

namespace forms {

// Nothing for a system colour number above 24 or a value whose high byte is neither 0x00 nor
// 0x80.
std::optional<QColor> ColorFromVb(std::uint32_t value, const QPalette& palette);

}  // namespace forms
