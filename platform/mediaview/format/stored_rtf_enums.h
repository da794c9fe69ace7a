// Titles store the RTF model's enumerations as their numbers (docs/title-file.md). Each number
// is pinned here, so reordering or inserting an enumerator in platform/rtf fails to compile
// instead of silently changing what stored titles mean. A new enumerator goes at the end, with
// its number added below and to the format's description.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/rtf/document.h"

namespace titlefile::stored {

template <class Enum>
constexpr bool NumbersAre(std::initializer_list<Enum> values) {
  std::uint64_t expected = 0;
  for (Enum value : values) {
    if (static_cast<std::uint64_t>(value) != expected++) return false;
  }
  return true;
}

using namespace rtf;  // only for the lists below

static_assert(NumbersAre({FontFamily::Nil, FontFamily::Roman, FontFamily::Swiss,
                          FontFamily::Modern, FontFamily::Script, FontFamily::Decor,
                          FontFamily::Tech, FontFamily::Bidi}));
static_assert(NumbersAre({Underline::None, Underline::Single, Underline::Words, Underline::Double,
                          Underline::Dotted, Underline::Dashed, Underline::DashDot,
                          Underline::DashDotDot, Underline::LongDash, Underline::Thick,
                          Underline::Wave, Underline::DoubleWave, Underline::HeavyWave}));
static_assert(NumbersAre({Strike::None, Strike::Single, Strike::Double}));
static_assert(NumbersAre(
    {VerticalPosition::Baseline, VerticalPosition::Superscript, VerticalPosition::Subscript}));
static_assert(NumbersAre({Alignment::Left, Alignment::Center, Alignment::Right,
                          Alignment::Justify, Alignment::Distributed}));
static_assert(NumbersAre({TabKind::Left, TabKind::Center, TabKind::Right, TabKind::Decimal,
                          TabKind::Bar}));
static_assert(NumbersAre({TabLeader::None, TabLeader::Dots, TabLeader::Hyphens,
                          TabLeader::Underline, TabLeader::ThickLine, TabLeader::Equals}));
static_assert(NumbersAre({BorderStyle::None, BorderStyle::Single, BorderStyle::Thick,
                          BorderStyle::Double, BorderStyle::Dotted, BorderStyle::Dashed,
                          BorderStyle::Hairline}));
static_assert(NumbersAre({PictureType::Png, PictureType::Jpeg, PictureType::Dib,
                          PictureType::DeviceBitmap, PictureType::WindowsMetafile,
                          PictureType::EnhancedMetafile, PictureType::MacPict,
                          PictureType::Unknown}));
static_assert(NumbersAre({VerticalAlignment::Top, VerticalAlignment::Center,
                          VerticalAlignment::Bottom}));
static_assert(NumbersAre({CellMerge::None, CellMerge::First, CellMerge::Continued}));

}  // namespace titlefile::stored
