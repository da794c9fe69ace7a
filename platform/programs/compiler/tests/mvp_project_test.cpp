/*
 * Checks ParseMvp on text alone, without compiling anything: a fixture project for the full set of
 * sections, and short literals for errors, spelling variants and quoting. Problems come back as
 * warnings inside the returned MvpProject, each with a number and a line, so tests first check how
 * many there are and then the parsed fields.
 */
#include "mvp_project.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "problem_numbers.h"

namespace compiler {
namespace {

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(SUITE_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ParseMvp, ReadsEverySectionTheBuildWrites) {
  const MvpProject project = ParseMvp(ReadFixture("golden/Guide.MVP"));
  // The message is evaluated only when the check fails, which is when front() has an element to
  // return.
  EXPECT_TRUE(project.warnings.empty()) << project.warnings.front().message;
  EXPECT_EQ(project.root, ".");
  EXPECT_TRUE(project.batch);
  EXPECT_EQ(project.title, "Guide");
  EXPECT_EQ(project.warningLevel, 3);
  EXPECT_EQ(project.make, "FULL");
  EXPECT_EQ(project.contents, "home");
  // Sizes are asserted before elements are read, since indexing past the end of a vector is
  // undefined.
  ASSERT_EQ(project.files.size(), 4u);
  EXPECT_EQ(project.files[0].path, "Intro.RTF");
  EXPECT_EQ(project.files[3].path, "__Pages.RTF");
  ASSERT_EQ(project.keyIndexes.size(), 2u);
  EXPECT_EQ(project.keyIndexes[1].tag, "A");
  EXPECT_EQ(project.keyIndexes[1].name, "Authors");
  ASSERT_EQ(project.dataTypes.size(), 5u);
  EXPECT_EQ(project.dataTypes[0].function, "MVBRKR!FBreakWords") << "the comment after ; goes";
  EXPECT_EQ(project.dataTypes[4].dtype, 4u);
  EXPECT_EQ(project.dataTypes[4].function, "MVBRKR!FBreakEpoch");
  ASSERT_EQ(project.groups.size(), 3u);
  EXPECT_EQ(project.groups[0].id, "_1");
  EXPECT_EQ(project.groups[0].name, "Chapter One");
  EXPECT_EQ(project.groups[2].id, "5");
  ASSERT_EQ(project.dllMaps.size(), 3u);
  EXPECT_EQ(project.dllMaps[1].name, "MVMCI");
  EXPECT_EQ(project.dllMaps[1].value, "MVMC14W, MVMC14W, MVMC14N, MVMC14N");
  ASSERT_EQ(project.baggage.size(), 3u);
  // The path is kept as written, drive letter and backslashes included; parsing does not turn it
  // into a host path.
  EXPECT_EQ(project.baggage[0].path, "C:\\Titles\\Guide\\Document.$$$");
  EXPECT_EQ(project.ignoredWarnings, std::vector<int>{4686});
}

TEST(ParseMvp, ReportsWhatItDoesNotUnderstandWithItsLine) {
  struct Case {
    const char* text;
    int line;
    int number;
  };
  // Lines count from 1 and include the section heading. For an unknown section the heading itself
  // is reported, and the line beneath it adds no second warning.
  const Case cases[] = {
      {"[OPTIONS]\nFOO=1\n", 2, problem::kUnknownKey},
      {"[OPTIONS]\nno equals sign\n", 2, problem::kMalformedLine},
      {"[OPTIONS]\nWARNING=9\n", 2, problem::kMalformedLine},
      {"stray line\n", 1, problem::kMalformedLine},
      {"[EXTRAS]\nanything\n", 1, problem::kUnknownSection},
      {"[KEYINDEX]\nkeyword=K, Keywords\n", 2, problem::kMalformedLine},
      {"[KEYINDEX]\nindex=K, \"Keywords\"\n", 2, problem::kUnknownKey},
      {"[GROUPS]\ngroup=2 \"No comma\"\n", 2, problem::kMalformedLine},
      {"[FTINDEX]\ndtype300=MVBRKR!FBreakWords\n", 2, problem::kMalformedLine},
      {"[WARNIGNORE]\nfour\n", 2, problem::kMalformedLine},
  };
  for (const Case& c : cases) {
    const MvpProject project = ParseMvp(c.text);
    // Exactly one warning per text: a bad line must be neither ignored nor reported twice.
    ASSERT_EQ(project.warnings.size(), 1u) << c.text;
    EXPECT_EQ(project.warnings[0].line, c.line) << c.text;
    EXPECT_EQ(project.warnings[0].number, c.number) << c.text;
  }
}

TEST(ParseMvp, AcceptsLineEndsCaseAndSpacingVariants) {
  // Mixes CRLF line ends, lower-case section names and spaces around the equals sign and the
  // comma. Blanks at the ends of a value go, while the one inside "My Title" stays.
  const MvpProject project = ParseMvp(
      "[options]\r\n  title = My Title  \r\n[groups]\r\ngroup = 3 , "
      "\"Three\"\r\n[files]\r\nsub/a.rtf\r\n");
  EXPECT_TRUE(project.warnings.empty());
  EXPECT_EQ(project.title, "My Title");
  ASSERT_EQ(project.groups.size(), 1u);
  EXPECT_EQ(project.groups[0].id, "3");
  ASSERT_EQ(project.files.size(), 1u);
  EXPECT_EQ(project.files[0].path, "sub/a.rtf");
}

// A quotation mark inside a name is written doubled; read back singly, the group and the keyword
// index keep their whole names instead of being dropped as malformed.
TEST(ParseMvp, DoubledQuoteInANameStandsForOneQuote) {
  // In group 2 the outer pair of the six quotes encloses four, which read as two. In group 1 the
  // last three are one doubled quote and the closing one.
  const MvpProject project = ParseMvp(
      "[KEYINDEX]\nkeyword=K, \"The \"\"Best\"\" Words\"\n"
      "[GROUPS]\ngroup=_1, \"Say \"\"hi\"\"\"\ngroup=2, \"\"\"\"\"\"\n");
  EXPECT_TRUE(project.warnings.empty()) << project.warnings.front().message;
  ASSERT_EQ(project.keyIndexes.size(), 1u);
  EXPECT_EQ(project.keyIndexes[0].name, "The \"Best\" Words");
  ASSERT_EQ(project.groups.size(), 2u);
  EXPECT_EQ(project.groups[0].name, "Say \"hi\"");
  EXPECT_EQ(project.groups[1].name, "\"\"");
  // A lone quote inside still ends the name, and what follows it makes the line malformed.
  EXPECT_EQ(ParseMvp("[GROUPS]\ngroup=2, \"a\"b\"\n").warnings.size(), 1u);
}

}  // namespace
}  // namespace compiler
