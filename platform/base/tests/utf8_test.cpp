/*
 * Checks the UTF-8 decoder and encoder against hand-written byte sequences. Well-formed ones go
 * through Utf8SequenceAt and back through EncodeUtf8, so both directions must agree; malformed
 * ones must give length 0 there and a single byte of progress in DecodeUtf8. The last two tests
 * walk a mixed string and encode values that UTF-8 cannot carry.
 */
#include "platform/base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, WellFormedSequencesDecodeWithTheirLength) {
  struct Case {
    std::string bytes;
    char32_t code;
  };
  // The zero case is built by count because a plain literal would convert to an empty string. The
  // multi-byte cases sit at range edges: 0x7FF is the last two-byte value, 0x800 the first
  // three-byte one, and 0xD7FF the last before the surrogates.
  const Case cases[] = {
      {"A", U'A'},           {std::string(1, '\0'), 0},  {"\xC2\x80", 0x80},
      {"\xDF\xBF", 0x7FF},   {"\xE0\xA0\x80", 0x800},   {"\xEF\xBF\xBF", 0xFFFF},
      {"\xED\x9F\xBF", 0xD7FF}, {"\xF0\x90\x80\x80", 0x10000}, {"\xF4\x8F\xBF\xBF", 0x10FFFF},
  };
  for (const Case& c : cases) {
    char32_t code = 0;
    EXPECT_EQ(base::Utf8SequenceAt(c.bytes, 0, code), c.bytes.size()) << std::hex << static_cast<unsigned>(c.code);
    EXPECT_EQ(code, c.code);

    char out[base::kMaxUtf8Bytes];
    const std::size_t length = base::EncodeUtf8(c.code, out);
    EXPECT_EQ(std::string(out, length), c.bytes) << "round trip of " << std::hex << static_cast<unsigned>(c.code);
  }
}

TEST(Utf8, MalformedSequencesGiveReplacementAndMoveOneByte) {
  const std::string cases[] = {
      "\x80",              // a continuation byte alone
      "\xC0\xAF",          // overlong "/"
      "\xE0\x80\xAF",      // overlong in three bytes
      "\xF0\x80\x80\xAF",  // overlong in four bytes
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xF8\x88\x80\x80\x80",  // a five-byte lead
      "\xE2\x82",          // truncated at the end
      "\xE2(\xAC",         // a lead whose next byte is no continuation
  };
  for (const std::string& bytes : cases) {
    char32_t code = 0;
    EXPECT_EQ(base::Utf8SequenceAt(bytes, 0, code), 0u) << testing::PrintToString(bytes);
    std::size_t pos = 0;
    EXPECT_EQ(base::DecodeUtf8(bytes, pos), base::kReplacementCharacter);
    EXPECT_EQ(pos, 1u);
  }
}

TEST(Utf8, DecodingWalksMixedText) {
  // The stray 0xFF must cost one byte and leave its neighbours intact: pos goes 0, 1, 3, 4, 7.
  const std::string text = "a\xC3\xA9\xFF\xE2\x82\xAC";
  std::u32string decoded;
  for (std::size_t pos = 0; pos < text.size();) decoded += base::DecodeUtf8(text, pos);
  EXPECT_EQ(decoded, (std::u32string{U'a', 0xE9, base::kReplacementCharacter, 0x20AC}));
}

TEST(Utf8, UnencodableValuesAreWrittenAsReplacement) {
  for (char32_t code : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    char out[base::kMaxUtf8Bytes];
    // EncodeUtf8 writes no terminator, so the string is cut by the returned length.
    EXPECT_EQ(std::string(out, base::EncodeUtf8(code, out)), "\xEF\xBF\xBD") << std::hex << static_cast<unsigned>(code);
  }
}

}  // namespace
