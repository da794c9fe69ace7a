/*
 * Converts a paragraph's pieces into a single string with format ranges, hotspot runs and inline
 * objects, all positioned by UTF-16 index in that string. Prepare drives the work: it appends
 * piece by piece, takes fonts and formats from caches filled on first use, and gives each picture
 * or window a placeholder character stretched to the object's size. Each piece must add as many
 * characters here as ParagraphTextLength counts, because region offsets are computed without
 * preparing the text.
 */
#include "region_text.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace topiclayout {
namespace {

// Counts UTF-16 units from the lead bytes alone, without building a QString. Characters of 1, 2
// and 4 bytes in a row give 1 + 1 + 2 = 4. The result matches the converted string's size for
// well-formed UTF-8.
int Utf16Length(const std::string& utf8) {
  int length = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    length += c >= 0xF0 ? 2 : 1;       // four-byte sequences need a surrogate pair
  }
  return length;
}

// The hint matters when the named font is not available: Qt then uses it to choose a substitute.
QFont::StyleHint HintOf(rtf::FontFamily family) {
  switch (family) {
    case rtf::FontFamily::Roman:
      return QFont::Serif;
    case rtf::FontFamily::Swiss:
      return QFont::SansSerif;
    case rtf::FontFamily::Modern:
      return QFont::Monospace;
    case rtf::FontFamily::Script:
      return QFont::Cursive;
    case rtf::FontFamily::Decor:
      return QFont::Decorative;
    default:
      return QFont::AnyStyle;
  }
}

QTextCharFormat::UnderlineStyle UnderlineOf(rtf::Underline underline) {
  switch (underline) {
    case rtf::Underline::None:
      return QTextCharFormat::NoUnderline;
    case rtf::Underline::Dotted:
      return QTextCharFormat::DotLine;
    case rtf::Underline::Dashed:
    case rtf::Underline::LongDash:
      return QTextCharFormat::DashUnderline;
    case rtf::Underline::DashDot:
      return QTextCharFormat::DashDotLine;
    case rtf::Underline::DashDotDot:
      return QTextCharFormat::DashDotDotLine;
    case rtf::Underline::Wave:
    case rtf::Underline::DoubleWave:
    case rtf::Underline::HeavyWave:
      return QTextCharFormat::WaveUnderline;
    // Kinds without a case of their own still show as underlined, with a plain line.
    default:
      return QTextCharFormat::SingleUnderline;
  }
}

// The font size of an object's placeholder whose ascent reaches the object's height.
QFont PlaceholderFont(const QFont& base, const QSizeF& size) {
  QFont probe = base;
  probe.setPixelSize(100);
  // Measures the ascent at 100 pixels to get a ratio that holds roughly at other sizes. An ascent
  // of 90 gives 0.9, so an object 45 pixels high needs a font of 50. The floor of 0.1 keeps a font
  // that reports no ascent from causing a division by zero.
  const double ascentPerPixel = std::max(0.1, QFontMetricsF(probe).ascent() / 100.0);
  QFont font = base;
  font.setPixelSize(
      std::clamp(static_cast<int>(std::ceil(size.height() / ascentPerPixel)), 1, 4000));
  const double advance = QFontMetricsF(font).horizontalAdvance(QChar(kObjectPlaceholder));
  // Letter spacing makes up the difference between the character's advance and the object's width:
  // an advance of 25 for an object 40 wide adds 15. It is negative for an object narrower than the
  // character.
  font.setLetterSpacing(QFont::AbsoluteSpacing, size.width() - advance);
  return font;
}

// QTextLayout applies a font's capitalization only to the layout's own font, never to format
// ranges, so capitals are made here: one character for one, so that offsets stay those of the
// title's text. Small capitals are the capitals of lower-case letters at the size fonts use for
// them (four fifths).
template <typename AddFormat>
void AppendCapitals(const QString& text, const QTextCharFormat& format, bool allCaps,
                    AddFormat& addFormat, QString& out) {
  QTextCharFormat small = format;
  QFont smallFont = format.font();
  smallFont.setCapitalization(QFont::MixedCase);
  smallFont.setPixelSize(std::max(1, static_cast<int>(std::lround(smallFont.pixelSize() * 0.8))));
  small.setFont(smallFont);
  // Collects characters of equal size into a run and emits its format when the size changes. In
  // small capitals "Ab1" becomes "AB1" with three ranges: full, small, full. Text that opens with
  // a lower-case letter emits no empty range, because at still equals runStart.
  int runStart = static_cast<int>(out.size());
  bool runSmall = false;
  for (const QChar c : text) {
    const bool isSmall = !allCaps && c.isLower();
    const int at = static_cast<int>(out.size());
    if (isSmall != runSmall && at > runStart) {
      addFormat(runStart, at - runStart, runSmall ? small : format);
      runStart = at;
    }
    runSmall = isSmall;
    // Upper-casing a single QChar yields a single QChar, so a letter such as the German sharp s
    // does not grow into two, as it would with QString::toUpper.
    out.append(c.toUpper());
  }
  const int end = static_cast<int>(out.size());
  if (end > runStart) addFormat(runStart, end - runStart, runSmall ? small : format);
}

}  // namespace

// Red sits in the lowest byte and blue in the third, so 0x0000FF is pure red.
QColor ColorFromRgb(titlefile::Rgb rgb) {
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Must count just as Prepare and RegionIndex::UnitText append. If one of them gave a piece a
// different number of characters, region offsets would no longer point at the laid-out text.
int ParagraphTextLength(const titlefile::TopicParagraph& paragraph) {
  int length = 0;
  for (const auto& piece : paragraph.pieces) {
    if (const auto* text = std::get_if<titlefile::StyledText>(&piece)) {
      length += Utf16Length(text->text);
    } else {
      length += 1;  // tab, line break, picture, embedded window: one character each
    }
  }
  return length;
}

// The style's size is in half points: 24 is 12 points, which at 100 percent zoom and 96 dpi gives
// 16 pixels. The lower limit matters because Qt does not accept a pixel size of zero.
int StylePixelSize(const titlefile::CharStyle& style, const LayoutSettings& settings) {
  const double points = std::clamp(style.size, 1, 3276) / 2.0 * settings.zoomPercent / 100.0;
  return std::clamp(static_cast<int>(std::lround(points * settings.dpi / 72.0)), 1, 4000);
}

// The styles and hotspots are kept by reference and must outlive the formatter. The settings are
// copied, and the cached fonts and formats depend on them, so another zoom or dpi needs a new
// formatter.
TextFormatter::TextFormatter(const StyleTable& styles,
                             const std::vector<titlefile::Hotspot>& hotspots,
                             const LayoutSettings& settings, WindowSizer windowSizer)
    : styles_(styles),
      hotspots_(hotspots),
      settings_(settings),
      windowSizer_(std::move(windowSizer)) {}

QFont TextFormatter::FontOf(std::uint32_t styleIndex) const {
  auto it = fonts_.find(styleIndex);
  if (it == fonts_.end()) it = fonts_.emplace(styleIndex, BuildFont(styleIndex)).first;
  return it->second;
}

QFont TextFormatter::BuildFont(std::uint32_t styleIndex) const {
  static const titlefile::CharStyle kPlain;
  // An index beyond the style table falls back to a default style instead of reading past its end.
  const titlefile::CharStyle& style = styleIndex < styles_.size() ? styles_[styleIndex] : kPlain;
  QFont font(style.fontName.empty() ? settings_.defaultFamily
                                    : QString::fromStdString(style.fontName));
  font.setStyleHint(HintOf(style.family));
  font.setPixelSize(StylePixelSize(style, settings_));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  if (style.allCaps) font.setCapitalization(QFont::AllUppercase);
  if (style.smallCaps) font.setCapitalization(QFont::SmallCaps);
  // Half points times five are tenths of a point, so size 24 at 100 percent compares as 120.
  // Kerning is on only strictly above the boundary.
  const double tenthsOfPoint = std::clamp(style.size, 1, 3276) * 5.0 * settings_.zoomPercent / 100;
  font.setKerning(tenthsOfPoint > settings_.kerningBoundary);
  return font;
}

// An index outside the hotspot table gives the look of ordinary text. Prepare applies the same
// test before recording a run, so a label never looks active without having a hotspot behind it.
// Kinds other than Popup look like jumps.
TextFormatter::HotspotLook TextFormatter::LookOf(int hotspot) const {
  if (hotspot < 0 || static_cast<std::size_t>(hotspot) >= hotspots_.size()) {
    return HotspotLook::None;
  }
  return hotspots_[hotspot].kind == titlefile::HotspotKind::Popup ? HotspotLook::Popup
                                                                  : HotspotLook::Jump;
}

// The returned reference stays valid while more formats are added, since an unordered_map does not
// move its elements when it grows. The key includes the look because one style can serve both
// plain text and hotspots.
const QTextCharFormat& TextFormatter::FormatOf(std::uint32_t styleIndex, int hotspot) const {
  const HotspotLook look = LookOf(hotspot);
  auto it = formats_.find(FormatKey(styleIndex, look));
  if (it == formats_.end()) {
    it = formats_.emplace(FormatKey(styleIndex, look), BuildFormat(styleIndex, look)).first;
  }
  return it->second;
}

QTextCharFormat TextFormatter::BuildFormat(std::uint32_t styleIndex, HotspotLook look) const {
  static const titlefile::CharStyle kPlain;
  const titlefile::CharStyle& style = styleIndex < styles_.size() ? styles_[styleIndex] : kPlain;
  QTextCharFormat format;
  format.setFont(FontOf(styleIndex));
  const bool isHotspot = look != HotspotLook::None;
  // A colour set in the style wins even for a hotspot; the settings' colours apply only where the
  // style leaves it automatic.
  if (style.color != titlefile::kAutoColor) {
    format.setForeground(ColorFromRgb(style.color));
  } else {
    format.setForeground(isHotspot ? settings_.hotspotColor : settings_.textColor);
  }
  if (style.background != titlefile::kAutoColor) {
    format.setBackground(ColorFromRgb(style.background));
  }
  QTextCharFormat::UnderlineStyle underline = UnderlineOf(style.underline);
  // A hotspot's label keeps the title's look, except that its marking strike is not drawn and
  // a popup's single underline is dotted, so jumps and popups tell apart.
  if (look == HotspotLook::Popup &&
      underline == QTextCharFormat::SingleUnderline) {
    underline = QTextCharFormat::DotLine;
  }
  // A struck label without an underline gets a single line in place of the strike, while one
  // already underlined keeps its line. Outside hotspots the strike is drawn as a strike.
  if (isHotspot && style.strike != rtf::Strike::None && underline == QTextCharFormat::NoUnderline) {
    underline = QTextCharFormat::SingleUnderline;
  } else if (!isHotspot) {
    format.setFontStrikeOut(style.strike != rtf::Strike::None);
  }
  format.setUnderlineStyle(underline);
  // Only the sign of raise counts, not its amount. An explicit superscript is tested first and so
  // wins over a negative raise.
  if (style.vertical == rtf::VerticalPosition::Superscript || style.raise > 0) {
    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  } else if (style.vertical == rtf::VerticalPosition::Subscript || style.raise < 0) {
    format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  }
  return format;
}

InlineObject TextFormatter::PictureObject(const titlefile::PictureData& picture) const {
  InlineObject object;
  object.kind = InlineObject::Kind::Picture;
  object.hotspot = picture.hotspot;
  object.image = QImage::fromData(picture.data.data(), static_cast<int>(picture.data.size()));
  QSizeF size(TwipsToPixels(picture.width), TwipsToPixels(picture.height));
  // A picture lacking a usable stated width or height takes both from the decoded image. If that
  // failed too, the limits below still leave a box at least one pixel each way.
  if ((size.width() <= 0 || size.height() <= 0) && !object.image.isNull()) {
    size = object.image.size();
  }
  object.size =
      QSizeF(std::clamp(size.width(), 1.0, 8000.0), std::clamp(size.height(), 1.0, 8000.0));
  return object;
}

// Every piece starts at the current end of the text, so format ranges and hotspot runs come out in
// ascending order. That order lets addFormat and addHotspot merge by looking only at the last
// entry.
PreparedParagraph TextFormatter::Prepare(const titlefile::TopicParagraph& paragraph) const {
  PreparedParagraph prepared;
  prepared.baseFont = FontOf(paragraph.markStyle);
  auto addFormat = [&](int start, int length, const QTextCharFormat& format) {
    if (!prepared.formats.isEmpty()) {
      QTextLayout::FormatRange& last = prepared.formats.last();
      if (last.start + last.length == start && last.format == format) {
        last.length += length;
        return;
      }
    }
    prepared.formats.append({start, length, format});
  };
  // A label whose style changes midway stays one run: [0, 3) and [3, 7) of the same hotspot become
  // [0, 7).
  auto addHotspot = [&](int start, int end, int hotspot) {
    if (hotspot < 0 || static_cast<std::size_t>(hotspot) >= hotspots_.size()) return;
    if (!prepared.hotspots.empty() && prepared.hotspots.back().hotspot == hotspot &&
        prepared.hotspots.back().end == start) {
      prepared.hotspots.back().end = end;
      return;
    }
    prepared.hotspots.push_back({start, end, hotspot});
  };
  // Tabs, line breaks and objects carry no style of their own here and take that of the text
  // before them, or the paragraph mark's when none precedes.
  std::uint32_t lastStyle = paragraph.markStyle;
  auto addObject = [&](InlineObject object) {
    const int position = static_cast<int>(prepared.text.size());
    object.position = position;
    prepared.text.append(QChar(kObjectPlaceholder));
    QTextCharFormat format;
    format.setFont(PlaceholderFont(FontOf(lastStyle), object.size));
    addFormat(position, 1, format);
    addHotspot(position, position + 1, object.hotspot);
    prepared.objects.push_back(std::move(object));
  };
  for (const auto& piece : paragraph.pieces) {
    const int position = static_cast<int>(prepared.text.size());
    if (const auto* text = std::get_if<titlefile::StyledText>(&piece)) {
      const QTextCharFormat format = FormatOf(text->style, text->hotspot);
      const titlefile::CharStyle* style =
          text->style < styles_.size() ? &styles_[text->style] : nullptr;
      if (style != nullptr && (style->allCaps || style->smallCaps)) {
        AppendCapitals(QString::fromStdString(text->text), format, style->allCaps, addFormat,
                       prepared.text);
      } else {
        prepared.text.append(QString::fromStdString(text->text));
        addFormat(position, static_cast<int>(prepared.text.size()) - position, format);
      }
      // Measured from the grown text, so it holds whichever branch appended it.
      const int length = static_cast<int>(prepared.text.size()) - position;
      addHotspot(position, position + length, text->hotspot);
      lastStyle = text->style;
    } else if (std::holds_alternative<titlefile::TabMark>(piece)) {
      // A tab belongs to no hotspot, so a label "ab", tab, "cd" gives two runs, [0, 2) and [3, 5).
      // RegionIndex splits it the same way.
      prepared.text.append(QChar('\t'));
      addFormat(position, 1, FormatOf(lastStyle, titlefile::kNoHotspot));
    } else if (std::holds_alternative<titlefile::LineBreakMark>(piece)) {
      prepared.text.append(QChar(QChar::LineSeparator));
      addFormat(position, 1, FormatOf(lastStyle, titlefile::kNoHotspot));
    } else if (const auto* picture = std::get_if<titlefile::PictureData>(&piece)) {
      addObject(PictureObject(*picture));
    } else if (const auto* window = std::get_if<titlefile::EmbeddedWindow>(&piece)) {
      InlineObject object;
      object.kind = InlineObject::Kind::EmbeddedWindow;
      object.window = window;
      // Without a sizer a window becomes a box of 32 by 32 pixels with no image. A size from the
      // sizer goes through the same limits as a picture's.
      WindowLook look = windowSizer_ ? windowSizer_(*window) : WindowLook{QSizeF(32, 32), {}};
      const QSizeF size = look.size;
      object.image = std::move(look.image);
      object.size =
          QSizeF(std::clamp(size.width(), 1.0, 8000.0), std::clamp(size.height(), 1.0, 8000.0));
      addObject(std::move(object));
    }
  }
  return prepared;
}

}  // namespace topiclayout
