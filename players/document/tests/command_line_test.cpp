// The command line: its tokens, the title driver's names and the screenshot run's arguments.
#include "command_line.h"

#include <gtest/gtest.h>

namespace player {
namespace {

// The last row has twelve words and gives ten: the rest is dropped. A quote is an ordinary
// character, so a quoted name with a space still falls into two tokens, each keeping its quote
// mark.
TEST(CommandLine, TokensAreSplitAtWhiteSpaceAndQuotesMeanNothing) {
  struct Row {
    std::string line;
    std::vector<std::string> tokens;
  };
  const Row rows[] = {
      {"", {}},
      {"   ", {}},
      {"Guide.M14", {"Guide.M14"}},
      {"  one\ttwo \n three  ", {"one", "two", "three"}},
      {"\"My Title.M14\"", {"\"My", "Title.M14\""}},
      {"1 2 3 4 5 6 7 8 9 10 11 12", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CommandLineTokens(row.line), row.tokens) << row.line;
  }
}

// A name is ":", the driver number, the text from "[" up to the next "." and a closing "0". For
// driver 2 and "a.b[GUIDE.M14.bak" that text is "[GUIDE", hence ":2[GUIDE0".
TEST(CommandLine, DriverNamesKeepTheTextFromTheBracketToTheFirstDot) {
  struct Row {
    std::int32_t driver;
    std::string argument;
    std::string name;
  };
  const Row rows[] = {
      {3, "C:\\Titles\\[TOPICS.M14", ":3[TOPICS0"},
      {1, "[TOPICS", ":1[TOPICS0"},           // no "." keeps the whole rest
      {2, "a.b[GUIDE.M14.bak", ":2[GUIDE0"},  // a "." before the "[" does not count
      {12, "x[y]z", ":12[y]z0"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FormatDriverTitleName(row.driver, row.argument), row.name) << row.argument;
  }
}

TEST(CommandLine, BuildingADriverNameRegistersTheDriver) {
  const std::optional<std::string> name = BuildDriverTitleName("/titles/[GUIDE.M14");
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(name->front(), ':');
  // The driver number is not fixed by this test, so only the parts round it are checked.
  EXPECT_NE(name->find("[GUIDE0"), std::string::npos);
  EXPECT_EQ(BuildDriverTitleName("no bracket"), std::nullopt);
}

// The file name is taken out and the other words stay in order; the option without a file gives no
// arguments at all.
TEST(CommandLine, ScreenshotRunTakesItsFileBeforeTheArguments) {
  const auto shot = ParsePlayerArguments({"--screenshot", "out.png", "Guide.M14", "extra"});
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->screenshotPath, "out.png");
  EXPECT_EQ(shot->arguments, std::vector<std::string>({"Guide.M14", "extra"}));

  const auto plain = ParsePlayerArguments({"Guide.M14"});
  ASSERT_TRUE(plain.has_value());
  EXPECT_FALSE(plain->screenshotPath.has_value());
  EXPECT_EQ(plain->arguments, std::vector<std::string>({"Guide.M14"}));

  EXPECT_FALSE(ParsePlayerArguments({"--screenshot"}).has_value());
}

}  // namespace
}  // namespace player
