/*
 * Encodes known values with the byte, region, postings and record codecs and expects the decoders
 * to give them back unchanged. The same encodings are then cut short, extended or read against
 * limits that are too small, and some byte strings are built by hand; the decoders must answer
 * these with no value instead of a partial one.
 */
#include <gtest/gtest.h>

#include "byte_codec.h"
#include "postings.h"
#include "record_codec.h"
#include "region_codec.h"
#include "sample_region.h"

namespace titlefile {
namespace {

using testing::SampleRegion;

TEST(RegionCodec, RoundTripsEveryKindOfPiece) {
  const Region region = SampleRegion();
  const auto decoded = DecodeRegion(EncodeRegion(region), 2);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, region);
  // An empty region refers to no style, so it decodes even with a style count of 0.
  EXPECT_EQ(DecodeRegion(EncodeRegion(Region{}), 0), Region{});
}

TEST(RegionCodec, RejectsEveryTruncationAndBadIndexes) {
  const std::string bytes = EncodeRegion(SampleRegion());
  // Starts at size 0, so empty input has to be refused as well. The loop stops one byte short of
  // the whole, which is valid.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(DecodeRegion(std::string_view(bytes).substr(0, size), 2)) << size;
  }
  EXPECT_FALSE(DecodeRegion(bytes + "x", 2)) << "trailing bytes";
  EXPECT_FALSE(DecodeRegion(bytes, 1)) << "style 1 with one style";

  Region badHotspot;
  TopicParagraph paragraph;
  // EncodeRegion does not refuse the bad index, so the check has to happen when decoding. The
  // style index 0 is valid with one style, which leaves the hotspot as the only reason to fail.
  paragraph.pieces = {StyledText{"x", 0, 5}};  // names no hotspot
  badHotspot.blocks.emplace_back(paragraph);
  EXPECT_FALSE(DecodeRegion(EncodeRegion(badHotspot), 1));
}

// A paragraph with the layout of the one before it repeats that layout's bytes, also when the
// buffer has grown in between; a different layout in between must not be repeated.
TEST(RegionCodec, RoundTripsLayoutsRepeatedAndInterleaved) {
  ParagraphLayout indented;
  indented.leftIndent = 720;
  indented.tabs = {{1440, rtf::TabKind::Right, rtf::TabLeader::Dots}};
  // Repeated in a cycle of six, the order gives both layouts a direct repeat and also a return
  // after the other one. The wrap from the last entry to the first adds one more change.
  const ParagraphLayout layouts[] = {ParagraphLayout{}, ParagraphLayout{}, indented,
                                     ParagraphLayout{}, indented,          indented};
  Region region;
  for (int i = 0; i < 300; ++i) {
    TopicParagraph paragraph;
    paragraph.layout = layouts[i % 6];
    // Text lengths vary between 1 and 700 (i = 1 gives 38, i = 19 gives 4), so buffer growth does
    // not keep falling at the same place in a paragraph.
    paragraph.pieces = {StyledText{std::string(1 + (i * 37) % 700, 'x'), 0, kNoHotspot}};
    region.blocks.emplace_back(paragraph);
  }
  const auto decoded = DecodeRegion(EncodeRegion(region), 1);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, region);
}

TEST(ByteCodec, VarintsRoundTripAtEveryLengthBoundary) {
  std::vector<std::uint64_t> values = {0, UINT64_MAX};
  // A varint byte carries 7 bits, so the length changes at each multiple: 127 fits in one byte and
  // 128 needs two. The last pair is 2^63 - 1 and 2^63.
  for (int bits = 7; bits < 64; bits += 7) {
    const std::uint64_t limit = std::uint64_t{1} << bits;
    values.insert(values.end(), {limit - 1, limit});
  }
  ByteWriter writer(1);  // grows while it writes
  std::string appended;
  // Each value goes into the writer three times: directly, through a record cursor and as signed.
  // The reads below must keep this order, because nothing in the bytes tells the three apart.
  for (std::uint64_t value : values) {
    writer.Unsigned(value);
    RecordCursor cursor = writer.Record(1);
    cursor.Unsigned(value);
    writer.Commit(cursor);
    // The cast also brings in negative numbers: UINT64_MAX becomes -1 and 2^63 becomes the lowest
    // 64-bit value.
    writer.Signed(static_cast<std::int64_t>(value));
    AppendUnsignedVarint(appended, value);
  }
  const std::string bytes = writer.Take();
  ByteReader reader(bytes);
  ByteReader appendedReader(appended);
  for (std::uint64_t value : values) {
    EXPECT_EQ(reader.Unsigned(), value);
    EXPECT_EQ(reader.Unsigned(), value) << "through a cursor";
    EXPECT_EQ(reader.Signed(), static_cast<std::int64_t>(value));
    EXPECT_EQ(appendedReader.Unsigned(), value);
  }
  EXPECT_TRUE(reader.ok() && reader.AtEnd());
  EXPECT_TRUE(appendedReader.ok() && appendedReader.AtEnd());
}

TEST(PostingsCodec, RoundTripsAndRejectsUnsoundLists) {
  const PostingList list = {
      {0,
       {{Field::NonScrollingRegion, 0}, {Field::ScrollingRegion, 3}, {Field::ScrollingRegion, 90}}},
      {7, {{Field::Title, 1}}},
      {300, {{Field::ScrollingRegion, 100000}}}};
  const std::string bytes = EncodePostings(list);
  // The second argument is the number of topics, so 301 is the smallest that admits topic 300.
  EXPECT_EQ(DecodePostings(bytes, 301), list);
  EXPECT_FALSE(DecodePostings(bytes, 300)) << "topic 300 past the end";
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(DecodePostings(std::string_view(bytes).substr(0, size), 301)) << size;
  }
  // Field 3 does not exist; a repeated topic (delta 0) is damage.
  EXPECT_TRUE(DecodePostings(std::string("\x01\x00\x01\x01", 4), 10)) << "topic 0, position 0";
  EXPECT_FALSE(DecodePostings(std::string("\x01\x00\x02\x00\x03", 5), 10)) << "field 3";
  EXPECT_FALSE(DecodePostings(std::string("\x01\x00\x02\x00\x01", 5), 10)) << "no occurrence";
  EXPECT_FALSE(DecodePostings(std::string("\x02\x01\x01\x01\x00\x01\x01", 7), 10))
      << "a topic twice";
}

TEST(PostingsCodec, PartialDecodingsAgreeWithTheWholeList) {
  const PostingList list = {
      {0, {{Field::NonScrollingRegion, 0}, {Field::ScrollingRegion, 3}, {Field::ScrollingRegion, 9}}},
      {7, {{Field::Title, 1}}},
      {300, {{Field::ScrollingRegion, 100000}}}};
  const std::string bytes = EncodePostings(list);
  std::uint32_t topicsWithTerm = 0;
  // Topic 8 is not in the list and is passed over without an error. topicsWithTerm still counts
  // all three topics of the list, not the two that were picked.
  EXPECT_EQ(DecodePostingsOfTopics(bytes, 301, {7, 8, 300}, topicsWithTerm),
            (PostingList{list[1], list[2]}));
  EXPECT_EQ(topicsWithTerm, 3u);
  // Asking for no topics gives an empty list, which is different from the missing value that
  // reports damage.
  EXPECT_EQ(DecodePostingsOfTopics(bytes, 301, {}, topicsWithTerm), PostingList{});
  const auto counts = DecodeTopicFieldCounts(bytes, 301);
  ASSERT_TRUE(counts);
  ASSERT_EQ(counts->size(), 3u);
  EXPECT_EQ((*counts)[0].topic, 0u);
  // Counts are indexed by field: topic 0 has two scrolling occurrences, one non-scrolling and none
  // in the title, hence 2, 1, 0. Changing the numbering of Field would change these expectations.
  EXPECT_EQ((*counts)[0].counts, (std::array<std::uint32_t, kFieldCount>{2, 1, 0}));
  EXPECT_EQ((*counts)[1].counts, (std::array<std::uint32_t, kFieldCount>{0, 0, 1}));
  EXPECT_FALSE(DecodeTopicFieldCounts(bytes, 300)) << "topic 300 past the end";
  EXPECT_FALSE(DecodePostingsOfTopics(bytes.substr(0, bytes.size() - 1), 301, {0}, topicsWithTerm))
      << "a cut list is damage even where no topic is decoded";
}

TEST(RecordCodec, RoundTripsStylesAndAddresses) {
  CharStyle style;
  style.fontName = "Arial";
  style.family = rtf::FontFamily::Swiss;
  style.size = 28;
  style.color = 0x800000u;
  style.underline = rtf::Underline::Double;
  style.bold = style.smallCaps = true;
  EXPECT_EQ(DecodeCharStyle(EncodeCharStyle(style)), style);
  // Without its first byte the rest is read out of place, which the decoder has to notice.
  EXPECT_FALSE(DecodeCharStyle(EncodeCharStyle(style).substr(1)));

  const std::vector<std::uint32_t> addresses = {0, 256, 512 * 256};
  EXPECT_EQ(DecodeAddresses(EncodeAddresses(addresses)), addresses);
  EXPECT_FALSE(DecodeAddresses(std::string("\x05\x01", 2)));
}

}  // namespace
}  // namespace titlefile
