/*
 * Checks the three forms a range of a region can be copied in, plain text, HTML and RTF, against
 * one small region. The fixture builds a paragraph of mixed pieces, a one-row table and a red
 * paragraph, then indexes them, and the tests hand that source with a start and an end offset to a
 * copy function. The plain text test also cuts the range at chosen places, while the other two
 * copy the whole. RTF is parsed again and checked as a document, not as a string.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/mediaview/layout/copy_formats.h"
#include "platform/rtf/rtf.h"
#include "region_builder.h"

namespace topiclayout {
namespace {

using namespace fixture;

class CopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    region_ = std::make_shared<titlefile::Region>();
    // The "link" piece below refers to this hotspot by its index, 0.
    region_->hotspots = {{titlefile::HotspotKind::Jump, "next", 7}};
    titlefile::TopicParagraph first =
        ParaOf(Styled("Plain "), Styled("bold", 1), titlefile::TabMark{}, Styled("<tag> & "),
               Styled("link", 2, 0));
    titlefile::TopicRow row;
    titlefile::TopicCell a;
    a.rightEdge = 1440;
    a.paragraphs = {Para("A1")};
    titlefile::TopicCell b;
    b.rightEdge = 2880;
    b.paragraphs = {Para("B1")};
    row.cells = {a, b};
    region_->blocks = {first};
    region_->blocks.emplace_back(titlefile::TopicTable{{row}});
    region_->blocks.emplace_back(Para("Last red", 4));
    // The index is made from the region, so the blocks must all be in place first.
    index_ = std::make_unique<RegionIndex>(*region_);
    styles_ = TestStyles();
  }

  CopySource Source() const { return {*region_, *index_, *styles_}; }

  std::shared_ptr<titlefile::Region> region_;
  std::unique_ptr<RegionIndex> index_;
  std::shared_ptr<const StyleTable> styles_;
};

TEST_F(CopyTest, PlainTextKeepsTabsParagraphsAndCells) {
  const int all = index_->length();
  EXPECT_EQ(CopyPlainText(Source(), 0, all), "Plain bold\t<tag> & link\nA1\tB1\nLast red");
  // The end offset is left out: places 2 to 7 are "ain bo", across the change of style after
  // "Plain ".
  EXPECT_EQ(CopyPlainText(Source(), 2, 8), "ain bo");
  EXPECT_EQ(CopyPlainText(Source(), 5, 5), "");
  // Offsets outside the text are cut to it, here below zero and further down 50 past the end.
  EXPECT_EQ(CopyPlainText(Source(), -10, 3), "Pla");
  // Paragraphs inside cells are units of their own: 0 is the first paragraph, 1 is A1 and 2 is B1.
  const int cellB = index_->units()[2].start;
  EXPECT_EQ(CopyPlainText(Source(), cellB, all + 50), "B1\nLast red");
}

TEST_F(CopyTest, HtmlEscapesTextAndCarriesStylesTablesAndLinks) {
  const std::string html = CopyHtml(Source(), 0, index_->length());
  EXPECT_NE(html.find("&lt;tag&gt; &amp; "), std::string::npos);
  EXPECT_NE(html.find("font-weight:bold;\">bold</span>"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"#next\">link</a>"), std::string::npos);
  EXPECT_NE(html.find("<tr><td><p style=\"margin:0;\"><span"), std::string::npos);
  EXPECT_NE(html.find("</td><td>"), std::string::npos);
  EXPECT_NE(html.find("color:#ff0000;\">Last red"), std::string::npos);
}

TEST_F(CopyTest, RtfReadsBackAsTheSameTextAndFormats) {
  const std::string rtfText = CopyRtf(Source(), 0, index_->length());
  const rtf::ReadResult read = rtf::Read(rtfText);
  ASSERT_TRUE(read.ok()) << read.error->message;
  const rtf::Document& document = *read.document;
  EXPECT_THAT(rtf::PlainText(document),
              ::testing::StartsWith("Plain bold\t<tag> & link\nA1\tB1\nLast red"));
  ASSERT_EQ(document.blocks.size(), 3u);
  const auto& first = std::get<rtf::Paragraph>(document.blocks[0]);
  const auto& bold = std::get<rtf::TextRun>(first.inlines[1]);
  EXPECT_EQ(bold.text, "bold");
  EXPECT_TRUE(bold.format.bold);
  EXPECT_EQ(bold.format.size, 24);
  const auto& table = std::get<rtf::Table>(document.blocks[1]);
  EXPECT_EQ(table.rows.at(0).cells.at(1).format.rightEdge, 2880);
  const auto& last = std::get<rtf::Paragraph>(document.blocks[2]);
  const auto& red = std::get<rtf::TextRun>(last.inlines[0]);
  ASSERT_GE(red.format.color, 0);
  // The style holds red in its low byte, 0x0000FF, so swapped channels would come back as blue.
  EXPECT_EQ(document.colors[red.format.color], (rtf::Color{255, 0, 0, false}));
}

}  // namespace
}  // namespace topiclayout
