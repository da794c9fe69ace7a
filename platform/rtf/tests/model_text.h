// A compact text form of the model for tests: what a case expects is written in one line, and
// a failing comparison shows the whole difference readably.
#pragma once

#include <ostream>
#include <string>

#include "document.h"

namespace rtf::testing {

// Inlines as  "text"[b,ul=double]<tab>"more"  (attributes only where they differ from
// `base`, by default the reader's plain formatting).
std::string DescribeInlines(const Paragraph& paragraph, const CharFormat& base = CharFormat{});

// Paragraph properties that differ from the defaults, as  qc li=720 keepn tabs=r720.
std::string DescribeFormat(const ParagraphFormat& format);

// The whole document, one line per paragraph, row and footnote.
std::string Describe(const Document& document);

}  // namespace rtf::testing

namespace rtf {
// GoogleTest prints models through these on failure.
void PrintTo(const Document& document, std::ostream* out);
void PrintTo(const Paragraph& paragraph, std::ostream* out);
}  // namespace rtf
