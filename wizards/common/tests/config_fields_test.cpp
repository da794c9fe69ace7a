/*
 * Pins down how configuration text is split into values and how a value becomes a number. The
 * tables pair short texts with their exact results, and one test reads raw fields and values in
 * turn from a single reader, as the template parser does with its header.
 */
#include "config_fields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAreArray;

// An empty field comes back as an empty string, not as no value, so the loop ends only when the
// text does.
std::vector<std::string> AllValues(const std::string& text) {
  wizard::ConfigFieldReader reader(text);
  std::vector<std::string> values;
  while (auto value = wizard::ReadConfigValue(reader)) values.push_back(*value);
  return values;
}

struct ValueCase {
  const char* text;
  std::vector<std::string> values;
};

TEST(ConfigValues, FieldsCommentsQuotesAndLineEnds) {
  const ValueCase cases[] = {
      {"; Panes, two of them", {"two of them"}},  // a comment ends at the comma
      {"Panes = 3", {"3"}},
      {"Default Name =  Main", {"Main"}},
      {"Main", {"Main"}},
      {"  Name = a = b  ", {"a = b"}},  // only the first "=" separates
      {"\"Tag = 1;%1,%A1\",next", {"1;%1,%A1", "next"}},
      {"\";not a comment\"", {";not a comment"}},
      {"\"quoted\" dropped,after", {"quoted", "after"}},
      {"\"unterminated, to the end", {"unterminated, to the end"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n\r\n   \n\tb", {"a", "b"}},  // blank lines are skipped
      {"a,\r\nb", {"a", "", "b"}},        // a comma before a line end leaves an empty field
      {"a,,b", {"a", "", "b"}},
      {"; only comments\n; and more", {}},
      {"", {}},
  };
  for (const ValueCase& c : cases) {
    // Order and number both count: "a,,b" must give three values, so a lost or extra empty field
    // fails.
    EXPECT_THAT(AllValues(c.text), ElementsAreArray(c.values)) << "text: " << c.text;
  }
}

TEST(ConfigValues, HeaderFieldsAreReadRawSoCommentsCount) {
  wizard::ConfigFieldReader reader("; header one, \"two\"\nvalue");
  auto first = reader.NextField();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, "; header one");
  auto second = reader.NextField();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->text, "two");
  EXPECT_TRUE(second->quoted);
  // Both ways of reading share one position, so the value starts right after the second header
  // field.
  EXPECT_EQ(wizard::ReadConfigValue(reader), "value");
  EXPECT_FALSE(reader.NextField());
}

TEST(ConfigNumbers, LeadingNumericPartToTheNearestInteger) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // Exact halves go to the even neighbour (2.5 gives 2, 3.5 gives 4), an exponent without digits
  // is ignored (1e gives 1), and values beyond 64 bits stop at the nearest limit.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"3", 3},
      {"  7 panes", 7},
      {"-1", -1},
      {"+4", 4},
      {"3.6", 4},
      {"2.5", 2},
      {"3.5", 4},
      {".5", 0},
      {"0.51", 1},
      {"1e3", 1000},
      {"1e", 1},
      {"2E-1", 0},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"&H10", 0},
      {"1,000", 1},
      {"99999999999999999999", kMax},
      {"1e400", kMax},
      {"-1e400", kMin},
      {"1e-400", 0},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(wizard::ConfigNumber(text), expected) << "text: " << text;
  }
}

}  // namespace
