// Converts paragraphs and tables of the RTF model into one compiled region: styles through the
// title's style table, colours to RGB, hotspots into the region's table, embedded-window
// references into their own pieces; hidden text and footnote references drop out.
#pragma once

#include <vector>

#include "platform/rtf/document.h"
#include "topic_source.h"

namespace compiler {

class RegionBuilder {
 public:
  RegionBuilder(const rtf::Document& document, StyleTable& styles, SourceTopic& topic)
      : document_(document), styles_(styles), topic_(topic) {}

  void AddParagraph(const rtf::Paragraph& paragraph);
  void AddTable(const rtf::Table& table);
  titlefile::Region Take() { return std::move(region_); }

 private:
  titlefile::TopicParagraph Convert(const rtf::Paragraph& paragraph);
  std::uint32_t Style(const rtf::CharFormat& format);
  titlefile::Rgb Color(std::int32_t index) const;
  titlefile::BorderSpec Border(const rtf::Border& border) const;
  titlefile::ShadingSpec Shading(const rtf::Shading& shading) const;

  const rtf::Document& document_;
  StyleTable& styles_;
  SourceTopic& topic_;
  titlefile::Region region_;
};

}  // namespace compiler
