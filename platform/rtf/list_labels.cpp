#include "list_labels.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/base/utf8.h"

namespace rtf::detail {
namespace {

struct Glyph {
  unsigned char byte;
  char32_t shown;
};

// The bullets of the symbol fonts that list labels use, by the byte the font draws them for.
constexpr Glyph kSymbolBullets[] = {{0xB7, 0x2022}, {0x2D, 0x2212}};
constexpr Glyph kWingdingsBullets[] = {{0x6C, 0x25CF}, {0x6E, 0x25A0}, {0x71, 0x2751},
                                       {0x76, 0x2756}, {0x77, 0x2B25}, {0x9F, 0x2022},
                                       {0xA7, 0x25AA}, {0xD8, 0x27A2}, {0xFC, 0x2713}};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
           return std::tolower(static_cast<unsigned char>(c)) == lower;
         });
}

// The symbol font a run is written in, or none; a private-use code point U+F0xx is the byte xx
// of a symbol font whatever the run's font.
enum class SymbolFont { None, Symbol, Wingdings };

SymbolFont SymbolFontOf(const CharFormat& format, const std::vector<Font>& fonts) {
  if (format.font < 0 || static_cast<std::size_t>(format.font) >= fonts.size()) {
    return SymbolFont::None;
  }
  const Font& font = fonts[static_cast<std::size_t>(format.font)];
  if (StartsWithNoCase(font.name, "wingdings")) return SymbolFont::Wingdings;
  if (StartsWithNoCase(font.name, "symbol") || font.charset == 2) return SymbolFont::Symbol;
  return SymbolFont::None;
}

char32_t ShownGlyph(char32_t c, SymbolFont font) {
  const bool privateUse = c >= 0xF020 && c <= 0xF0FF;
  if (font == SymbolFont::None && !privateUse) return c;
  if (font == SymbolFont::None) font = SymbolFont::Symbol;
  // Text in these fonts was decoded as the document's code page, whose upper half is Latin-1
  // for the bytes that matter here.
  const char32_t byte = privateUse ? c - 0xF000 : c;
  if (byte > 0xFF) return c;
  const auto lookup = [&](const auto& table) {
    for (const Glyph& glyph : table) {
      if (glyph.byte == byte) return glyph.shown;
    }
    return c;
  };
  return font == SymbolFont::Wingdings ? lookup(kWingdingsBullets) : lookup(kSymbolBullets);
}

std::string ShownText(std::string_view text, SymbolFont font) {
  std::string shown;
  std::size_t pos = 0;
  while (pos < text.size()) {
    char utf8[base::kMaxUtf8Bytes];
    shown.append(utf8, base::EncodeUtf8(ShownGlyph(base::DecodeUtf8(text, pos), font), utf8));
  }
  return shown;
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

void TidyListLabel(std::vector<Inline>& inlines, std::size_t from, const std::vector<Font>& fonts) {
  bool visible = false;
  bool leading = true;
  for (std::size_t i = from; i < inlines.size();) {
    auto* run = std::get_if<TextRun>(&inlines[i]);
    if (run == nullptr) {
      const bool tab = std::holds_alternative<Tab>(inlines[i]);
      visible = visible || !tab;  // a picture bullet, for one
      leading = leading && !tab;
      ++i;
      continue;
    }
    run->text = ShownText(run->text, SymbolFontOf(run->format, fonts));
    if (leading) {
      run->text.erase(0, run->text.find_first_not_of(' '));
      if (run->text.empty()) {
        inlines.erase(inlines.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      leading = false;
    }
    visible = visible || !IsBlank(run->text);
    ++i;
  }
  if (!visible) inlines.erase(inlines.begin() + static_cast<std::ptrdiff_t>(from), inlines.end());
}

}  // namespace rtf::detail
