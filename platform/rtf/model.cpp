// Queries over the document model.
#include <algorithm>
#include <limits>

#include "document.h"

namespace rtf {
namespace {

// Answers questions about a document that has been read, without changing it: its plain text, a
// footnote's text without its mark, a picture's display size, and a BMP file made from a stored
// DIB. The text queries share one appender, which takes the runs that are not hidden, writes a tab
// or newline for Tab and LineBreak, and passes over other inlines, so field and footnote markers
// leave no trace. The picture queries work from the Picture's own fields. No state is kept between
// calls.
void AppendVisible(std::string& out, const Paragraph& paragraph, std::size_t from = 0) {
  for (std::size_t i = from; i < paragraph.inlines.size(); ++i) {
    const Inline& piece = paragraph.inlines[i];
    if (const auto* run = std::get_if<TextRun>(&piece)) {
      if (!run->format.hidden) out.append(run->text);
    } else if (std::holds_alternative<Tab>(piece)) {
      out.push_back('\t');
    } else if (std::holds_alternative<LineBreak>(piece)) {
      out.push_back('\n');
    }
  }
}

// Blanks around footnote text: spaces, tabs, line breaks and the no-break space some writers
// put after the mark.
std::string_view TrimmedView(std::string_view text) {
  // The no-break space is two bytes in UTF-8 and has to go as a pair; removing one byte would
  // leave broken UTF-8 behind.
  constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
  for (;;) {
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) {
      text.remove_prefix(1);
    } else if (text.substr(0, 2) == kNoBreakSpace) {
      text.remove_prefix(2);
    } else {
      break;
    }
  }
  // The size test guards the two-byte comparison at this end: on a shorter view size() - 2 would
  // wrap and substr would throw.
  for (;;) {
    if (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) {
      text.remove_suffix(1);
    } else if (text.size() >= 2 && text.substr(text.size() - 2) == kNoBreakSpace) {
      text.remove_suffix(2);
    } else {
      break;
    }
  }
  return text;
}

// Negative sizes, as from cropping more than the picture's width, become 0, and sizes too large
// for 32 bits become the maximum.
std::int32_t Clamped(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

// Starts at the highest byte and shifts down to the lowest: 28 00 00 00 reads as 40. There is no
// bounds check, so the caller must know that at + bytes lies within data.
std::uint32_t ReadLittleEndian(const std::vector<std::uint8_t>& data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | data[at + i];
  return value;
}

void WriteLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::string PlainText(const Paragraph& paragraph) {
  std::string text;
  AppendVisible(text, paragraph);
  return text;
}

// Each top-level paragraph and each table row ends with a newline; a tab separates cells and a
// newline the paragraphs inside one. A row with the cells "a" and "b", "c" gives "a\tb\nc\n".
std::string PlainText(const Document& document) {
  std::string text;
  for (const Block& block : document.blocks) {
    if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
      AppendVisible(text, *paragraph);
      text.push_back('\n');
    } else if (const auto* table = std::get_if<Table>(&block)) {
      for (const TableRow& row : table->rows) {
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
          if (c > 0) text.push_back('\t');
          const auto& paragraphs = row.cells[c].paragraphs;
          for (std::size_t p = 0; p < paragraphs.size(); ++p) {
            if (p > 0) text.push_back('\n');
            AppendVisible(text, paragraphs[p]);
          }
        }
        text.push_back('\n');
      }
    }
  }
  return text;
}

std::string FootnoteText(const Footnote& footnote) {
  std::string text;
  for (const Paragraph& paragraph : footnote.paragraphs) {
    if (!text.empty()) text.push_back('\n');
    std::size_t from = 0;
    if (&paragraph == &footnote.paragraphs.front()) {
      while (from < paragraph.inlines.size() &&
             std::holds_alternative<FootnoteMark>(paragraph.inlines[from])) {
        ++from;
      }
    }
    AppendVisible(text, paragraph, from);
  }
  std::string_view view = TrimmedView(text);
  // Trimming comes first so that the mark is found behind blanks: with the mark "*", " * Note"
  // becomes "* Note" and then "Note". One occurrence is removed at most.
  if (!footnote.mark.empty() && view.substr(0, footnote.mark.size()) == footnote.mark) {
    view = TrimmedView(view.substr(footnote.mark.size()));
  }
  return std::string(view);
}

// A goal size above zero wins over the natural one, which counts metafile units as hundredths of a
// millimetre and others as pixels of 15 twips. Cropping precedes scaling: 100 pixels are 1500
// twips, less 100 cropped is 1400, at 50 percent 700.
PictureSize DisplaySize(const Picture& picture) {
  const bool metafile =
      picture.type == PictureType::WindowsMetafile || picture.type == PictureType::EnhancedMetafile;
  const auto natural = [&](std::int32_t units) -> std::int64_t {
    return metafile ? std::int64_t{units} * 1440 / 2540 : std::int64_t{units} * 15;
  };
  const std::int64_t width = picture.goalWidth > 0 ? picture.goalWidth : natural(picture.width);
  const std::int64_t height = picture.goalHeight > 0 ? picture.goalHeight : natural(picture.height);
  const std::int64_t croppedWidth = width - picture.cropLeft - picture.cropRight;
  const std::int64_t croppedHeight = height - picture.cropTop - picture.cropBottom;
  return {Clamped(croppedWidth * picture.scaleX / 100),
          Clamped(croppedHeight * picture.scaleY / 100)};
}

std::vector<std::uint8_t> BmpFileFromDib(const Picture& picture) {
  const std::vector<std::uint8_t>& dib = picture.data;
  if (picture.type != PictureType::Dib || dib.size() < 12) return {};
  const std::uint32_t headerSize = ReadLittleEndian(dib, 0, 4);
  // Held in 64 bits, so that a huge colour count read from the data cannot wrap when multiplied
  // and slip past the offset test below.
  std::uint64_t palette = 0;
  if (headerSize == 12) {  // the old core header: 3-byte palette entries
    const std::uint32_t bitCount = ReadLittleEndian(dib, 10, 2);
    if (bitCount <= 8) palette = (std::uint64_t{1} << bitCount) * 3;
  } else if (headerSize >= 40 && dib.size() >= 40) {
    const std::uint32_t bitCount = ReadLittleEndian(dib, 14, 2);
    const std::uint32_t compression = ReadLittleEndian(dib, 16, 4);
    const std::uint32_t colorsUsed = ReadLittleEndian(dib, 32, 4);
    if (colorsUsed != 0) {
      palette = std::uint64_t{colorsUsed} * 4;
    } else if (bitCount <= 8) {
      palette = (std::uint64_t{1} << bitCount) * 4;
    }
    constexpr std::uint32_t kBitFields = 3;
    if (compression == kBitFields && headerSize == 40) palette += 12;  // the three colour masks
  } else {
    return {};
  }
  // Pixels start after the 14-byte file header, the DIB header and the palette: an 8-bit picture
  // with a 40-byte header and no colour count gives 14 + 40 + 1024 = 1078.
  const std::uint64_t offset = 14 + std::uint64_t{headerSize} + palette;
  const std::uint64_t fileSize = 14 + std::uint64_t{dib.size()};
  if (offset > fileSize || fileSize > std::numeric_limits<std::uint32_t>::max()) return {};
  std::vector<std::uint8_t> file;
  file.reserve(fileSize);
  file.push_back('B');
  file.push_back('M');
  WriteLittleEndian(file, static_cast<std::uint32_t>(fileSize));
  WriteLittleEndian(file, 0);
  WriteLittleEndian(file, static_cast<std::uint32_t>(offset));
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

}  // namespace rtf
