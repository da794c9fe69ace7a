/*
 * Brings topic text into the one body shape that topics are stored and emitted in, and converts
 * the non-scrolling region between paragraph flags and a count. Bodies read from RTF are stripped
 * in place, while plain text is split into lines and tabs and built into a new body. TitleShows
 * decides which paragraphs count, both when the region is measured and when it is applied, so a
 * count taken from a body and applied to it again covers the same shown paragraphs. No state is
 * kept between calls; the document passed in or returned holds everything.
 */
#include "topic_body.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/utf8.h"

namespace bramblet_library::detail {
namespace {

bool IsBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// True for what the title compiler reads as a topic break or a topic property.
bool IsBreakOrFootnote(const rtf::Inline& piece) {
  return std::holds_alternative<rtf::FootnoteRef>(piece) ||
         std::holds_alternative<rtf::PageBreak>(piece);
}

// Runs that became neighbours when something between them went are joined again, as the reader
// would join them.
void JoinEqualNeighbourRuns(std::vector<rtf::Inline>& inlines) {
  std::vector<rtf::Inline> joined;
  joined.reserve(inlines.size());
  for (rtf::Inline& piece : inlines) {
    auto* run = std::get_if<rtf::TextRun>(&piece);
    auto* previous = joined.empty() ? nullptr : std::get_if<rtf::TextRun>(&joined.back());
    // Only runs of equal format merge: "ab", a footnote reference and "cd" in one format end as
    // the single run "abcd". The comparison is with the last piece kept, so a chain of several
    // equal runs folds into one.
    if (run != nullptr && previous != nullptr && previous->format == run->format) {
      previous->text += run->text;
      continue;
    }
    joined.emplace_back(std::move(piece));
  }
  inlines = std::move(joined);
}

// Removes breaks and footnote references; true when the paragraph held such a piece and nothing
// is left of it but blanks.
bool StripParagraph(rtf::Paragraph& paragraph) {
  const auto removed =
      std::remove_if(paragraph.inlines.begin(), paragraph.inlines.end(), IsBreakOrFootnote);
  // A paragraph that held no break or footnote reference is reported as false even when it is
  // blank, so empty lines in the text survive.
  if (removed == paragraph.inlines.end()) return false;
  paragraph.inlines.erase(removed, paragraph.inlines.end());
  JoinEqualNeighbourRuns(paragraph.inlines);
  // An empty list passes this test, so a paragraph of just a page break goes. Any remaining piece
  // that is not a text run, such as a tab, keeps the paragraph.
  return std::all_of(paragraph.inlines.begin(), paragraph.inlines.end(),
                     [](const rtf::Inline& piece) {
                       const auto* run = std::get_if<rtf::TextRun>(&piece);
                       return run != nullptr && IsBlankText(run->text);
                     });
}

void StripCell(rtf::TableCell& cell) {
  // The result is ignored on purpose: a cell's paragraph stays even when nothing is left in it,
  // because a cell must not lose its last one.
  for (rtf::Paragraph& paragraph : cell.paragraphs) StripParagraph(paragraph);
}

// Visits body paragraphs and those in table cells, in document order. Paragraphs inside footnotes
// are not reached.
template <class Visit>
void ForEachParagraph(rtf::Document& body, Visit visit) {
  for (rtf::Block& block : body.blocks) {
    if (auto* paragraph = std::get_if<rtf::Paragraph>(&block)) {
      visit(*paragraph);
      continue;
    }
    if (auto* table = std::get_if<rtf::Table>(&block)) {
      for (rtf::TableRow& row : table->rows) {
        for (rtf::TableCell& cell : row.cells) {
          for (rtf::Paragraph& paragraph : cell.paragraphs) visit(paragraph);
        }
      }
    }
  }
}

// One code point of UTF-8 at `pos`: its length, or 0 when the bytes there are malformed.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
  char32_t ignored = 0;
  return base::Utf8SequenceAt(text, pos, ignored);
}

// Font 0 is the entry that EmptyBody puts in the font table, so runs made with this format belong
// in a body that started there.
rtf::CharFormat DefaultFontFormat() {
  rtf::CharFormat format;
  format.font = 0;
  return format;
}

void AppendRun(std::vector<rtf::Inline>& inlines, std::string text) {
  if (text.empty()) return;
  inlines.emplace_back(rtf::TextRun{std::move(text), DefaultFontFormat()});
}

rtf::Paragraph PlainParagraph(std::string_view line) {
  rtf::Paragraph paragraph;
  paragraph.markFormat = DefaultFontFormat();
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    // Cleaning comes after the split at tabs, since CleanText would turn a tab into a blank. For
    // the last piece `tab` is npos and substr cuts the oversized length to what is left. "a\t\tb"
    // gives a run, two tabs and a run, as the empty middle piece adds none.
    AppendRun(paragraph.inlines, CleanText(line.substr(start, tab - start)));
    if (tab == std::string_view::npos) break;
    paragraph.inlines.emplace_back(rtf::Tab{});
    start = tab + 1;
  }
  return paragraph;
}

}  // namespace

void RemoveTopicBreaksAndFootnotes(rtf::Document& body) {
  std::vector<rtf::Block> kept;
  kept.reserve(body.blocks.size());
  for (rtf::Block& block : body.blocks) {
    if (std::holds_alternative<rtf::SectionBreak>(block)) continue;
    if (auto* paragraph = std::get_if<rtf::Paragraph>(&block)) {
      // The paragraph is already stripped in place here; the result only decides whether it is
      // kept.
      if (StripParagraph(*paragraph)) continue;
    } else if (auto* table = std::get_if<rtf::Table>(&block)) {
      for (rtf::TableRow& row : table->rows) {
        for (rtf::TableCell& cell : row.cells) StripCell(cell);
      }
    }
    kept.emplace_back(std::move(block));
  }
  body.blocks = std::move(kept);
  // Footnote references are indices into this list, so it is emptied together with them.
  // PutProperties can then number its own footnotes from 0.
  body.footnotes.clear();
}

bool TitleShows(const rtf::Paragraph& paragraph) {
  return std::any_of(
      paragraph.inlines.begin(), paragraph.inlines.end(), [](const rtf::Inline& piece) {
        if (const auto* run = std::get_if<rtf::TextRun>(&piece)) {
          // Hidden text and blanks do not settle the matter; the search goes on to the next piece.
          // A tab or another piece that is neither bookmark, break nor footnote reference counts
          // as shown.
          return !run->format.hidden && !IsBlankText(run->text);
        }
        return !std::holds_alternative<rtf::Bookmark>(piece) && !IsBreakOrFootnote(piece);
      });
}

std::int32_t LeadingKeepWithNextCount(const rtf::Document& body) {
  std::int32_t count = 0;
  for (const rtf::Block& block : body.blocks) {
    const auto* paragraph = std::get_if<rtf::Paragraph>(&block);
    if (paragraph == nullptr) break;
    // An unshown paragraph is passed over whatever its flag says. Shown with the flag, blank,
    // shown with the flag, shown without it gives 2.
    if (!TitleShows(*paragraph)) continue;
    if (!paragraph->format.keepWithNext) break;
    ++count;
  }
  return count;
}

void ApplyNonScrollingRegion(rtf::Document& body, std::int32_t nsrPosition) {
  // Old flags are cleared first, in table cells too, so that the count alone decides the region.
  ForEachParagraph(body, [](rtf::Paragraph& paragraph) { paragraph.format.keepWithNext = false; });
  std::int32_t remaining = std::max<std::int32_t>(nsrPosition, 0);
  for (rtf::Block& block : body.blocks) {
    auto* paragraph = std::get_if<rtf::Paragraph>(&block);
    if (remaining == 0 || paragraph == nullptr) break;
    // Unshown paragraphs get the flag but use up none of the count, which keeps the region
    // unbroken. With a count of 2, the paragraphs shown, blank, shown, shown have the first three
    // flagged.
    paragraph->format.keepWithNext = true;
    if (TitleShows(*paragraph)) --remaining;
  }
}

std::string CleanText(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) {
      clean += "\xEF\xBF\xBD";  // U+FFFD
      // Moving on by a single byte lets decoding pick up again at the next valid character; each
      // malformed position gives one replacement character.
      ++pos;
      continue;
    }
    const unsigned char first = static_cast<unsigned char>(text[pos]);
    if (first < 0x20 || first == 0x7F) {
      clean += ' ';
    } else {
      clean.append(text.substr(pos, length));
    }
    pos += length;
  }
  return clean;
}

std::size_t FirstCharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  // A malformed first byte has length 0 and is raised to 1, so a non-empty text always yields a
  // character.
  return std::max<std::size_t>(Utf8SequenceLength(text, 0), 1);
}

rtf::Document PlainTextBody(std::string_view text) {
  rtf::Document body = EmptyBody();
  // Empty text gives a body without blocks, whereas a lone line end gives one empty paragraph.
  if (text.empty()) return body;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    body.blocks.emplace_back(PlainParagraph(text.substr(start, end - start)));
    if (end == std::string_view::npos) break;
    // CR LF is skipped as one line end: "a\r\n\r\nb" gives the paragraphs "a", empty and "b".
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    if (start == text.size()) break;  // a final line end starts no further paragraph
  }
  return body;
}

rtf::Document EmptyBody() {
  rtf::Document body;
  body.fonts.push_back(rtf::Font{"Arial", rtf::FontFamily::Swiss, 0, 0});
  body.defaultFont = 0;
  return body;
}

}  // namespace bramblet_library::detail
