/*
 * Turns a topic's build strings into footnotes and attaches them to a paragraph. PropertiesOf
 * cleans the strings and splits them into mark, lead and value, noting unusable keyword pieces in
 * the report. PutProperties then appends a footnote for each property to the document and puts the
 * matching references at the start of the paragraph. The two are linked only by the property list,
 * whose order is the order of the references.
 */
#include "topic_properties.h"

#include <string_view>
#include <variant>

#include "topic_body.h"

namespace bramblet_library::detail {
namespace {

// These marks belong to the other properties, so a keyword tag starting with one would be taken
// for that property.
constexpr std::string_view kReservedMarks = "#$!+^";

// A tag's first character becomes the footnote's mark and the tag leads its text before one
// blank, so it may not start with a reserved mark and may hold neither blanks nor anything
// CleanText would change.
bool IsUsableTag(std::string_view tag) {
  if (tag.empty() || kReservedMarks.find(tag.front()) != std::string_view::npos) return false;
  if (tag.find(' ') != std::string_view::npos) return false;
  // A tag that cleaning would alter, for instance one with a tab or a malformed byte, is refused
  // rather than changed.
  return CleanText(tag) == tag;
}

void AddIfNotEmpty(std::vector<TopicProperty>& properties, std::string_view lead,
                   std::string_view value) {
  std::string clean = CleanText(value);
  // Only a value without any characters is dropped; cleaning turns control characters into blanks,
  // and a value of blanks still gives a footnote.
  if (clean.empty()) return;
  // The mark is a whole character, not a byte: "KW" gives "K", and a multi-byte first character is
  // taken complete.
  std::string mark(lead.substr(0, FirstCharacterLength(lead)));
  properties.push_back(TopicProperty{std::move(mark), std::string(lead), std::move(clean)});
}

// "K:red;blue;|A:cars;": one footnote per group, its tag as the mark.
void AddKeywords(std::vector<TopicProperty>& properties, std::string_view keywordString,
                 EmitReport& report) {
  std::size_t start = 0;
  while (start <= keywordString.size()) {
    const std::size_t bar = keywordString.find('|', start);
    const std::string_view piece = keywordString.substr(start, bar - start);
    // A start beyond the size ends the loop after the last piece. A trailing bar leaves one empty
    // piece, which is skipped without being reported.
    start = bar == std::string_view::npos ? keywordString.size() + 1 : bar + 1;
    if (piece.empty()) continue;
    const std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos || !IsUsableTag(piece.substr(0, colon))) {
      report.skippedKeywordPieces.emplace_back(piece);
      continue;
    }
    // The split is at the first colon, so later ones stay in the value: "K:a:b;" has the tag "K"
    // and the value "a:b;". A usable tag with nothing after its colon gives neither a footnote nor
    // a report entry.
    AddIfNotEmpty(properties, piece.substr(0, colon), piece.substr(colon + 1));
  }
}

// "_3:00035;2;5;": the browse part before the first ";", the search groups after it.
void AddBrowseAndSearchGroups(std::vector<TopicProperty>& properties,
                              std::string_view browseString) {
  const std::size_t semicolon = browseString.find(';');
  // The example gives "_3:00035" for "+" and "2;5;" for "^". Without a semicolon the whole string
  // is the browse part.
  AddIfNotEmpty(properties, "+", browseString.substr(0, semicolon));
  if (semicolon != std::string_view::npos) {
    AddIfNotEmpty(properties, "^", browseString.substr(semicolon + 1));
  }
}

// Takes the first text run even if other pieces stand before it; a paragraph without text falls
// back to the format of its mark.
rtf::CharFormat FormatAtStart(const rtf::Paragraph& paragraph) {
  for (const rtf::Inline& piece : paragraph.inlines) {
    if (const auto* run = std::get_if<rtf::TextRun>(&piece)) return run->format;
  }
  return paragraph.markFormat;
}

rtf::Footnote FootnoteOf(const TopicProperty& property, const rtf::CharFormat& format) {
  rtf::Paragraph text;
  text.inlines.emplace_back(rtf::TextRun{property.lead + " " + property.value, format});
  text.markFormat = format;
  rtf::Footnote footnote;
  footnote.mark = property.mark;
  footnote.paragraphs.push_back(std::move(text));
  return footnote;
}

}  // namespace

std::vector<TopicProperty> PropertiesOf(const TopicStrings& strings, EmitReport& report) {
  std::vector<TopicProperty> properties;
  AddIfNotEmpty(properties, "#", strings.contextString);
  AddIfNotEmpty(properties, "$", strings.title);
  AddIfNotEmpty(properties, "!", strings.entryString);
  AddKeywords(properties, strings.keywordString, report);
  AddBrowseAndSearchGroups(properties, strings.browseString);
  return properties;
}

void PutProperties(rtf::Document& document, rtf::Paragraph& paragraph,
                   const std::vector<TopicProperty>& properties) {
  const rtf::CharFormat format = FormatAtStart(paragraph);
  // Footnote text takes just the size from the paragraph, with the document's default font, so
  // bold or hidden text there does not carry over. The references themselves use the full format.
  rtf::CharFormat footnoteFormat;
  footnoteFormat.font = document.defaultFont;
  footnoteFormat.size = format.size;
  std::vector<rtf::Inline> references;
  for (const TopicProperty& property : properties) {
    // The index is the list's size before the push below, which is where this footnote will land.
    references.emplace_back(
        rtf::FootnoteRef{static_cast<std::int32_t>(document.footnotes.size()), format});
    document.footnotes.push_back(FootnoteOf(property, footnoteFormat));
  }
  // All references go in with one insertion, which keeps their order; inserting them singly at the
  // front would reverse it.
  paragraph.inlines.insert(paragraph.inlines.begin(), references.begin(), references.end());
}

}  // namespace bramblet_library::detail
