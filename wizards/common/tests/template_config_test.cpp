/*
 * Feeds configuration text to the template reader and checks the templates, panes and error text
 * that come back. The parser cases call ParseTemplateConfiguration on strings held here, passing
 * 32 or 16 as the width of a Project Wide ID. The fixture cases go through a scratch file and the
 * callback of LoadTemplateConfiguration, and the last case reads the two shipped configurations
 * from SUITE_PROGRAM_DIR. Failure cases look for a fragment of the error that names the field or
 * value at fault, and nearly all of them also check that no template is handed over.
 */
#include "template_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "scratch.h"

namespace {

using ::testing::HasSubstr;
using wizard::ParseTemplateConfiguration;
using wizard::TemplateConfiguration;

// Two templates: one with a single master pane, one with two panes, commented as authors do.
const char* const kTwoTemplates =
    "\"Sample\",\"format 1\",\"x\",\"y\"\n"
    "Templates = 2\n"
    "; Template 1 - the home page's\n"
    "Name = Single\n"
    "Bitmap =\n"
    "Tag = 1;BackColorNSR=%A1\n"
    "Has Master Pane = 1\n"
    "Panes = 1\n"
    "Bitmap = one.bmp, Type = 1, Default Name =  Main, Is Master = -1, Project Wide ID = 101\n"
    "Name = Double, Bitmap = two.bmp\n"
    "\"Tag = 2;3.Topic=%2,extra\"\n"
    "Has Master Pane = 1, Panes = 2\n"
    "Bitmap =, Type = 1, Default Name = Body, Is Master = 1, Project Wide ID = 201\n"
    "Bitmap =, Type = 2, Default Name = Side, Is Master = 0, Project Wide ID = 202\n";

// Expects bare line feeds: a text that already held CR LF would end up with CR CR LF.
std::string WithCrLf(const std::string& text) {
  return std::regex_replace(text, std::regex("\n"), "\r\n");
}

TEST(TemplateConfiguration, ReadsTemplatesAndPanesInFileOrder) {
  // Both line endings must read alike. A carriage return left on a value would show at once in the
  // empty Bitmap of the first template, which ends its line.
  for (const std::string& text : {std::string(kTwoTemplates), WithCrLf(kTwoTemplates)}) {
    const TemplateConfiguration read = ParseTemplateConfiguration(text, 32);
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.templates.size(), 2u);
    const auto& single = read.templates[0];
    EXPECT_EQ(single.Name, "Single");
    EXPECT_EQ(single.Bitmap, "");
    // Only the label up to the first "=" is dropped, so the "=" inside the tag's own value
    // survives.
    EXPECT_EQ(single.Tag, "1;BackColorNSR=%A1");
    EXPECT_TRUE(single.HasMasterPane);
    ASSERT_EQ(single.Panes.size(), 1u);
    EXPECT_EQ(single.Panes[0].Bitmap, "one.bmp");
    EXPECT_EQ(single.Panes[0].Type, 1);
    // The sample has two blanks before Main; blanks around a value are not part of it.
    EXPECT_EQ(single.Panes[0].DefaultName, "Main");
    // Is Master is -1 here and 1 in the second template's first pane; any reading that took only 1
    // as true would fail on this line.
    EXPECT_TRUE(single.Panes[0].IsMaster);
    EXPECT_EQ(single.Panes[0].ProjectWideId, 101);

    // The second template puts several fields on one line where the first gives each its own, so
    // commas and line ends must separate fields equally.
    const auto& twoPanes = read.templates[1];
    // The quotes enclose label and value together: the comma inside them does not split the field,
    // and the label is still removed.
    EXPECT_EQ(twoPanes.Tag, "2;3.Topic=%2,extra");
    ASSERT_EQ(twoPanes.Panes.size(), 2u);
    EXPECT_EQ(twoPanes.Panes[1].DefaultName, "Side");
    EXPECT_EQ(twoPanes.Panes[1].Type, 2);
    EXPECT_FALSE(twoPanes.Panes[1].IsMaster);
    EXPECT_EQ(twoPanes.Panes[1].ProjectWideId, 202);
  }
}

// A count of zero is a complete file, not a truncated one, so an empty list has to come with ok().
TEST(TemplateConfiguration, NoTemplatesAtAll) {
  const TemplateConfiguration read = ParseTemplateConfiguration("a,b,c,d\nTemplates = 0\n", 32);
  EXPECT_TRUE(read.ok()) << read.error;
  EXPECT_TRUE(read.templates.empty());
}

TEST(TemplateConfiguration, TextThatEndsEarlyGivesNoTemplatesAndSaysWhatIsMissing) {
  const std::string full = kTwoTemplates;
  // Each text stops just before the field its message must name. The last cut uses rfind because
  // "Project Wide ID" occurs once per pane and the final one is wanted. The cut before "Default
  // Name = Side" leaves a comma and a blank at the end, which must count as a missing field, not
  // as an empty one.
  const std::pair<std::string, const char*> cases[] = {
      {"a,b,c", "header"},
      {"a,b,c,d\n; only a comment\n", "number of templates"},
      {full.substr(0, full.find("Bitmap =\n")), "Bitmap of template 1 of 2"},
      {full.substr(0, full.find("Name = Double")), "Name of template 2 of 2"},
      {full.substr(0, full.find("Default Name = Side")), "Default Name of pane 2 of template 2"},
      {full.substr(0, full.rfind("Project Wide ID")), "Project Wide ID of pane 2 of template 2"},
  };
  for (const auto& [text, missing] : cases) {
    const TemplateConfiguration read = ParseTemplateConfiguration(text, 32);
    EXPECT_FALSE(read.ok()) << "cut before: " << missing;
    EXPECT_THAT(read.error, HasSubstr(missing));
    // In the last three cases template 1 is complete, yet it must not be returned: a read gives
    // all templates or none.
    EXPECT_TRUE(read.templates.empty());
  }
}

TEST(TemplateConfiguration, HugeCountsEndWithTheTextNotWithAnAllocation) {
  // The stated count appears in the message unchanged, but reading stops at the first field the
  // text lacks, the Bitmap after "Name = x".
  const TemplateConfiguration manyTemplates =
      ParseTemplateConfiguration("a,b,c,d\nTemplates = 2000000000\nName = x", 32);
  EXPECT_THAT(manyTemplates.error, HasSubstr("Bitmap of template 1 of 2000000000"));
  // The fields here carry no labels, which the reader accepts as well. The pane count 9e18 is in
  // exponent form and just fits a signed 64-bit integer; one pane is present, so the read ends at
  // pane 2.
  const TemplateConfiguration manyPanes =
      ParseTemplateConfiguration("a,b,c,d\n1\nName,Bitmap,Tag,1,9e18\nBitmap,1,Main,1,7", 32);
  EXPECT_THAT(manyPanes.error, HasSubstr("pane 2 of template 1"));
  EXPECT_TRUE(manyPanes.templates.empty());
}

TEST(TemplateConfiguration, RefusesNegativeCountsAndTypesOutsideAByte) {
  // The first two rows make the template count and then the pane count negative; the other two put
  // Type one step outside each end of 0 to 255.
  const std::pair<const char*, const char*> cases[] = {
      {"a,b,c,d\n-1\n", "negative count"},
      {"a,b,c,d\n1\nN,B,T,1,-2\n", "negative count"},
      {"a,b,c,d\n1\nN,B,T,1,1\nB,256,Main,1,1\n", "Type 256"},
      {"a,b,c,d\n1\nN,B,T,1,1\nB,-1,Main,1,1\n", "Type -1"},
  };
  for (const auto& [text, why] : cases) {
    const TemplateConfiguration read = ParseTemplateConfiguration(text, 32);
    EXPECT_THAT(read.error, HasSubstr(why)) << text;
    EXPECT_TRUE(read.templates.empty());
  }
}

TEST(TemplateConfiguration, ProjectWideIdIs32BitsForAmbrelAnd16ForCorvex) {
  // The expected values are the low 32 or 16 bits read as a signed number. For 16 bits, 40000 -
  // 65536 = -25536 and 70000 - 65536 = 4464; for 32 bits, 3000000000 - 4294967296 = -1294967296.
  struct Case {
    const char* id;
    std::int32_t thirtyTwoBits;
    std::int32_t sixteenBits;
  };
  const Case cases[] = {
      {"101", 101, 101},
      {"-1", -1, -1},
      {"40000", 40000, -25536},
      {"70000", 70000, 4464},
      {"3000000000", -1294967296, 24064},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("a,b,c,d\n1\nN,B,T,1,1\nB,1,Main,1,") + c.id + "\n";
    const TemplateConfiguration ambrel = ParseTemplateConfiguration(text, 32);
    const TemplateConfiguration corvex = ParseTemplateConfiguration(text, 16);
    // Both reads must have succeeded before the first pane is indexed below; the message joins
    // both errors, so either one shows.
    ASSERT_TRUE(ambrel.ok() && corvex.ok()) << ambrel.error << corvex.error;
    EXPECT_EQ(ambrel.templates[0].Panes[0].ProjectWideId, c.thirtyTwoBits) << c.id;
    EXPECT_EQ(corvex.templates[0].Panes[0].ProjectWideId, c.sixteenBits) << c.id;
  }
}

// Gives each test its own scratch directory and a state whose ConfigurationFile points into it.
// ProjectWideIdBits keeps its default of 32.
class ConfigurationFile : public ::testing::Test {
 protected:
  // Sets the path only. No file exists until Write runs, which the missing-file case depends on.
  void SetUp() override { state_.ConfigurationFile = (scratch_.path() / "Ambrel.cfg").string(); }

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // loader opens the file.
  void Write(const std::string& text) { std::ofstream(state_.ConfigurationFile) << text; }

  wizard_testing::ScratchDirectory scratch_;
  wizard::WizardState state_;
};

TEST_F(ConfigurationFile, LoadHandsEveryTemplateOverInFileOrder) {
  Write(kTwoTemplates);
  std::vector<std::string> added;
  const auto error = wizard::LoadTemplateConfiguration(
      state_, [&](const wizard::TemplateDefinition& t) { added.push_back(t.Name); });
  EXPECT_FALSE(error) << *error;
  EXPECT_THAT(added, ::testing::ElementsAre("Single", "Double"));
}

// Template 1 is whole in the cut text, so a loader that called back while still reading would
// raise the count to 1.
TEST_F(ConfigurationFile, ATruncatedFileHandsNothingOverAndNamesTheFile) {
  const std::string full = kTwoTemplates;
  Write(full.substr(0, full.find("Name = Double")));
  int added = 0;
  const auto error = wizard::LoadTemplateConfiguration(
      state_, [&](const wizard::TemplateDefinition&) { ++added; });
  ASSERT_TRUE(error);
  EXPECT_THAT(*error, HasSubstr(state_.ConfigurationFile));
  EXPECT_THAT(*error, HasSubstr("Name of template 2 of 2"));
  EXPECT_EQ(added, 0);
}

TEST_F(ConfigurationFile, AMissingFileIsReportedByName) {
  int added = 0;
  const auto error = wizard::LoadTemplateConfiguration(
      state_, [&](const wizard::TemplateDefinition&) { ++added; });
  ASSERT_TRUE(error);
  EXPECT_THAT(*error, HasSubstr(state_.ConfigurationFile));
  EXPECT_THAT(*error, HasSubstr("missing"));
  EXPECT_EQ(added, 0);
}

// The pane numbers that the markers of a tag name: "%" + digit, or "%A"/"%B"/"%C" + digit.
std::vector<int> MarkerPanes(const std::string& tag) {
  std::vector<int> panes;
  // Stopping one short of the end keeps tag[i + 1] in range; a "%" as the last character names no
  // pane.
  for (std::size_t i = 0; i + 1 < tag.size(); ++i) {
    if (tag[i] != '%') continue;
    const char c = tag[i + 1];
    if (std::isdigit(static_cast<unsigned char>(c))) panes.push_back(c - '0');
    // The character after the letter is not checked for being a digit: "%A1" gives 1, while "%Ax"
    // gives 72, which the callers' comparisons then report as a wrong pane.
    if ((c == 'A' || c == 'B' || c == 'C') && i + 2 < tag.size()) panes.push_back(tag[i + 2] - '0');
  }
  return panes;
}

// The configurations that ship: seven templates over the seven page layouts, each with one
// master pane, tags that name only panes the template has, and a first template that the home
// page (which has pane 1 only) can use.
TEST(ShippedConfigurations, FitThePageLayoutsAndTheHomePage) {
  for (const auto& [file, bits] : {std::pair{"Ambrel.cfg", 32}, std::pair{"Corvex.cfg", 16}}) {
    SCOPED_TRACE(file);
    const TemplateConfiguration read =
        wizard::ReadTemplateConfiguration(std::string(SUITE_PROGRAM_DIR) + "/" + file, bits);
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.templates.size(), 7u);
    // Indexed by the layout digit 0 to 6 that starts each tag. Seven templates filling all seven
    // entries means that no layout is used twice.
    std::vector<bool> layoutUsed(7, false);
    for (const wizard::TemplateDefinition& t : read.templates) {
      SCOPED_TRACE(t.Name);
      // These are ASSERTs because the lines after them index Tag and layoutUsed with what they
      // check.
      ASSERT_GE(t.Tag.size(), 2u);
      ASSERT_EQ(t.Tag[1], ';');
      const int layout = t.Tag[0] - '0';
      ASSERT_TRUE(layout >= 0 && layout <= 6);
      layoutUsed[layout] = true;
      EXPECT_TRUE(t.HasMasterPane);
      int masters = 0;
      for (const auto& pane : t.Panes) masters += pane.IsMaster ? 1 : 0;
      EXPECT_EQ(masters, 1);
      // Having one master is not enough: it must also be the first pane.
      EXPECT_TRUE(t.Panes.front().IsMaster);
      for (int pane : MarkerPanes(t.Tag)) {
        EXPECT_TRUE(pane >= 1 && pane <= static_cast<int>(t.Panes.size())) << "pane " << pane;
      }
    }
    for (int pane : MarkerPanes(read.templates.front().Tag)) EXPECT_EQ(pane, 1);
    EXPECT_EQ(std::count(layoutUsed.begin(), layoutUsed.end(), true), 7);
  }
}

}  // namespace
