// The shape every topic body has between import and emission (docs/topic-text.md): no
// footnotes, no page or section breaks, the non-scrolling region given by a paragraph count
// instead of \keepn. Internal to the routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtf/document.h"

namespace bramblet_library::detail {

// Removes footnote references (and the footnotes), \page breaks and section breaks. A paragraph
// that held only footnotes or breaks and blanks goes as well, as the title compiler would drop
// it. Table cells keep at least one paragraph.
void RemoveTopicBreaksAndFootnotes(rtf::Document& body);

// False for a paragraph that the title compiler drops from a topic: one that holds nothing but
// blanks, hidden text, bookmarks, footnote references and page breaks. Such paragraphs never
// count for the regions.
bool TitleShows(const rtf::Paragraph& paragraph);

// The number of paragraphs at the start of the body that carry \keepn (a table ends the run).
std::int32_t LeadingKeepWithNextCount(const rtf::Document& body);

// \keepn on the first `nsrPosition` paragraphs before the first table (and on the paragraphs
// among them that the title does not show), off everywhere else.
void ApplyNonScrollingRegion(rtf::Document& body, std::int32_t nsrPosition);

// The text as valid UTF-8 without control characters: malformed bytes become U+FFFD, tabs,
// line ends and other C0 characters a blank.
std::string CleanText(std::string_view text);

// The byte length of the text's first character (0 for an empty text; 1 for a malformed byte).
std::size_t FirstCharacterLength(std::string_view text);

// Plain text as a body: one paragraph per line (CR LF, LF or CR), tabs as tab stops' tabs, in
// one default font.
rtf::Document PlainTextBody(std::string_view text);

// A body with a default font and nothing else, for generated topics.
rtf::Document EmptyBody();

}  // namespace bramblet_library::detail
