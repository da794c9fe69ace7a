// Regions made in code for the layout tests: fixed fonts (DejaVu) so geometry is reproducible.
#pragma once

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "platform/mediaview/layout/topic_layout.h"

namespace topiclayout::fixture {

// QTextLayout needs a running QGuiApplication; the tests start one on the offscreen platform.
inline void EnsureGuiApplication() {
  if (QGuiApplication::instance()) return;
  static int argc = 1;
  static char name[] = "topiclayout_tests";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

// Style 0: 12 pt sans (16 px at 96 dpi); 1: bold; 2: jump label; 3: 24 pt; 4: red;
// 5: small capitals; 6: all capitals.
inline std::shared_ptr<const StyleTable> TestStyles() {
  titlefile::CharStyle plain;
  plain.fontName = "DejaVu Sans";
  plain.size = 24;
  titlefile::CharStyle bold = plain;
  bold.bold = true;
  titlefile::CharStyle jump = plain;
  jump.underline = rtf::Underline::Double;
  titlefile::CharStyle large = plain;
  large.size = 48;
  titlefile::CharStyle red = plain;
  red.color = 0x0000FF;
  titlefile::CharStyle smallCaps = plain;
  smallCaps.smallCaps = true;
  titlefile::CharStyle allCaps = plain;
  allCaps.allCaps = true;
  return std::make_shared<const StyleTable>(
      StyleTable{plain, bold, jump, large, red, smallCaps, allCaps});
}

// "word0 word1 ... word9 word0 ...": text that wraps at any width.
inline std::string Words(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " word" : "word") + std::to_string(i % 10);
  return text;
}

inline titlefile::TopicParagraph Para(const std::string& text, std::uint32_t style = 0) {
  titlefile::TopicParagraph paragraph;
  if (!text.empty()) paragraph.pieces.push_back(titlefile::StyledText{text, style});
  return paragraph;
}

inline titlefile::StyledText Styled(const std::string& text, std::uint32_t style = 0,
                                    int hotspot = titlefile::kNoHotspot) {
  return titlefile::StyledText{text, style, hotspot};
}

// A paragraph of the given pieces (filled one by one: GCC 12 misreads a braced list of variants).
template <typename... Pieces>
titlefile::TopicParagraph ParaOf(Pieces&&... pieces) {
  titlefile::TopicParagraph paragraph;
  (paragraph.pieces.emplace_back(std::forward<Pieces>(pieces)), ...);
  return paragraph;
}

// A red PNG shown at its size in pixels (15 twips a pixel at 96 dpi).
inline titlefile::PictureData RedPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(qRgb(255, 0, 0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  titlefile::PictureData data;
  data.width = width * 15;
  data.height = height * 15;
  data.data.assign(png.begin(), png.end());
  return data;
}

inline std::shared_ptr<titlefile::Region> RegionOf(std::vector<titlefile::TopicParagraph> ps) {
  auto region = std::make_shared<titlefile::Region>();
  for (auto& p : ps) region->blocks.emplace_back(std::move(p));
  return region;
}

inline LayoutSettings TestSettings() { return LayoutSettings{}; }

inline QImage Render(TopicLayout& layout) {
  QImage image(layout.viewSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  layout.Paint(painter, image.rect());
  painter.end();
  return image;
}

// Bounding box of the pixels that differ from the background (white).
inline QRect InkBox(const QImage& image, QRect area = QRect()) {
  if (area.isNull()) area = image.rect();
  int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return QRect();
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

inline int CountPixels(const QImage& image, QRgb color, QRect area = QRect()) {
  if (area.isNull()) area = image.rect();
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) == color;
  }
  return count;
}

}  // namespace topiclayout::fixture
