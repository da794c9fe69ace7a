// A topic's properties as the footnotes of title source RTF (docs/topic-source-rtf.md, section
// 2): which footnotes the build's strings give, and how they are put into a paragraph.
// Internal to the routines.
#pragma once

#include <string>
#include <vector>

#include "platform/rtf/document.h"
#include "routines.h"

namespace bramblet_library::detail {

// The reader (and so the compiler) takes a footnote's mark to be the one character before the
// footnote, so a keyword index is marked by its tag's first character and named in full at the
// start of the text: "K" and "KW x;" for the tag KW. For a one-character tag that is the usual
// "K" and "K x;".
struct TopicProperty {
  std::string mark;   // "#", "$", "!", "+", "^" or the first character of a keyword-index tag
  std::string lead;   // what the footnote's text starts with: the mark, or the whole tag
  std::string value;  // cleaned text, never empty
};

// The footnotes of the strings in the order # $ ! keywords + ^; empty strings give none. Pieces
// of the keyword string that cannot become a footnote are named in the report.
std::vector<TopicProperty> PropertiesOf(const TopicStrings& strings, EmitReport& report);

// Adds the footnotes to the document and their references at the start of the paragraph, in
// the character formatting of its first text (the references show nothing in a title).
void PutProperties(rtf::Document& document, rtf::Paragraph& paragraph,
                   const std::vector<TopicProperty>& properties);

}  // namespace bramblet_library::detail
