#include "platform/base/ascii_case.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(AsciiCase, EqualityFoldsOnlyAsciiLetters) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {"Begin", "BEGIN", true},
      {"", "", true},
      {"rowid", "ROWID", true},
      {"VB.Label", "vb.label", true},
      {"ab", "abc", false},
      {"@", "`", false},            // the bytes just before 'A' and 'a' are not letters
      {"[", "{", false},            // nor the ones just after 'Z' and 'z'
      {"\xC9", "\xE9", false},      // Latin-1 letters are left as they are
      {"\xC3\x89", "\xC3\xA9", false},  // and so are UTF-8 ones
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
}

TEST(AsciiCase, StartsWithIgnoresCaseOfBothSides) {
  EXPECT_TRUE(base::StartsWithIgnoringCase("HYPERLINK \"x\"", "hyperlink"));
  EXPECT_TRUE(base::StartsWithIgnoringCase("file:", "FILE:"));
  EXPECT_TRUE(base::StartsWithIgnoringCase("abc", ""));
  EXPECT_FALSE(base::StartsWithIgnoringCase("bm", "bmc"));
  EXPECT_FALSE(base::StartsWithIgnoringCase("ewl", "bm"));
}

TEST(AsciiCase, OrderIsThatOfTheLowerCaseForms) {
  EXPECT_TRUE(base::LessIgnoringCase("abc", "ABD"));
  EXPECT_TRUE(base::LessIgnoringCase("ABC", "abcd"));
  EXPECT_FALSE(base::LessIgnoringCase("ABC", "abc"));
  EXPECT_FALSE(base::LessIgnoringCase("abc", "ABC"));
  // '_' lies between the upper- and lower-case letters: compared as lower case it comes first.
  EXPECT_TRUE(base::LessIgnoringCase("_x", "Ax"));
  EXPECT_TRUE(base::LessIgnoringCase("z", "\x80"));  // high bytes sort after ASCII

  std::map<std::string, int, base::IgnoringCaseLess> names{{"Topics", 1}};
  EXPECT_FALSE(names.emplace("TOPICS", 2).second);
  EXPECT_EQ(names.find(std::string_view("topics"))->second, 1);
}

TEST(AsciiCase, LoweredAndUpperedChangeOnlyLetters) {
  EXPECT_EQ(base::AsciiLowered("Guide_2.RTF \xC9"), "guide_2.rtf \xC9");
  EXPECT_EQ(base::AsciiUppered("guide_2.rtf \xE9"), "GUIDE_2.RTF \xE9");
}

}  // namespace
