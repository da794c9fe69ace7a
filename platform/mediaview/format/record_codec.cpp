/*
 * Turns a character style or an ascending address list into a varint blob and back. The blob
 * carries no field names, so each encoder and its decoder must handle the same values in the same
 * order. The decoders return nullopt for a blob that ends early, holds a value out of range or has
 * bytes left over.
 */
#include "record_codec.h"

#include "byte_codec.h"
#include "stored_rtf_enums.h"

namespace titlefile {

std::string EncodeCharStyle(const CharStyle& style) {
  ByteWriter out;
  out.Text(style.fontName);
  out.Unsigned(static_cast<std::uint64_t>(style.family));
  out.Signed(style.charset);
  out.Signed(style.size);
  out.Unsigned(style.color);
  out.Unsigned(style.background);
  out.Signed(style.raise);
  out.Unsigned(static_cast<std::uint64_t>(style.underline));
  out.Unsigned(static_cast<std::uint64_t>(style.strike));
  out.Unsigned(static_cast<std::uint64_t>(style.vertical));
  // Bold with small caps gives 1 + 8 = 9. The decoder's bound of 15 is all four bits, so a fifth
  // flag needs a higher bound there.
  out.Unsigned((style.bold ? 1u : 0u) | (style.italic ? 2u : 0u) | (style.allCaps ? 4u : 0u) |
               (style.smallCaps ? 8u : 0u));
  return out.Take();
}

std::optional<CharStyle> DecodeCharStyle(std::string_view bytes) {
  ByteReader in(bytes);
  CharStyle style;
  style.fontName = in.Text();
  style.family = static_cast<rtf::FontFamily>(in.Bounded(static_cast<int>(rtf::FontFamily::Bidi)));
  style.charset = in.Int32();
  style.size = in.Int32();
  style.color = in.Bounded(UINT32_MAX);
  style.background = in.Bounded(UINT32_MAX);
  style.raise = in.Int32();
  style.underline =
      static_cast<rtf::Underline>(in.Bounded(static_cast<int>(rtf::Underline::HeavyWave)));
  style.strike = static_cast<rtf::Strike>(in.Bounded(static_cast<int>(rtf::Strike::Double)));
  style.vertical = static_cast<rtf::VerticalPosition>(
      in.Bounded(static_cast<int>(rtf::VerticalPosition::Subscript)));
  const std::uint32_t flags = in.Bounded(15);
  style.bold = flags & 1;
  style.italic = flags & 2;
  style.allCaps = flags & 4;
  style.smallCaps = flags & 8;
  // One check covers all the reads above. The size is stored signed, so a negative one has to be
  // refused here.
  if (!in.ok() || !in.AtEnd() || style.size < 0) return std::nullopt;
  return style;
}

std::string EncodeAddresses(const std::vector<std::uint32_t>& addresses) {
  ByteWriter out;
  out.Unsigned(addresses.size());
  std::uint32_t previous = 0;
  for (std::uint32_t address : addresses) {
    // Addresses 100, 250, 260 are stored as 3, 100, 150, 10. The list must ascend: a smaller
    // successor wraps the difference, and the decoder's sum then passes its limit.
    out.Unsigned(address - previous);
    previous = address;
  }
  return out.Take();
}

std::optional<std::vector<std::uint32_t>> DecodeAddresses(std::string_view bytes) {
  ByteReader in(bytes);
  std::vector<std::uint32_t> addresses;
  std::uint64_t address = 0;
  for (std::size_t n = in.Count(); n > 0 && in.ok(); --n) {
    address += in.Unsigned();
    // Checked before the sum is narrowed to 32 bits. A difference of 0 is accepted, so repeated
    // addresses survive.
    if (address > 0x7FFFFFFFu) return std::nullopt;
    addresses.push_back(static_cast<std::uint32_t>(address));
  }
  if (!in.ok() || !in.AtEnd()) return std::nullopt;
  return addresses;
}

}  // namespace titlefile
