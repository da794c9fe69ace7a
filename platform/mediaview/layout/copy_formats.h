// A region's text between two offsets in the forms a clipboard takes: plain text, HTML and RTF.
// Works on the compiled region alone; nothing needs to be laid out.
#pragma once

#include <string>

#include "region_index.h"
#include "region_text.h"

namespace topiclayout {

struct CopySource {
  const titlefile::Region& region;
  const RegionIndex& index;
  const StyleTable& styles;
};

// Paragraphs end with '\n'; table cells are separated by '\t' and rows end with '\n'.
std::string CopyPlainText(const CopySource& source, int start, int end);
// A complete HTML document with inline styles.
std::string CopyHtml(const CopySource& source, int start, int end);
// A complete RTF document.
std::string CopyRtf(const CopySource& source, int start, int end);

}  // namespace topiclayout
