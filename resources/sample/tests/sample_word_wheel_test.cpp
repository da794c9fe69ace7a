// The compiled sample guide's two keyword indexes read back through the runtime's word wheels,
// as the players' index dialogs read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "guide_build.h"
#include "platform/mediaview/runtime/mediaview.h"

namespace {

// Opens the built title through the runtime for each test and keeps the wheels a test opens, so
// the tests themselves close nothing.
class SampleWordWheel : public ::testing::Test {
 protected:
  void SetUp() override {
    const sample_test::GuideBuild& build = sample_test::BuildGuide();
    // Covers the seeding as well: when that fails the build is not run and its status stays -1.
    ASSERT_EQ(build.buildStatus, 0) << build.output;
    MVError error;
    title_ = hMVTitleOpenEx((build.directory + "/Guide.M14").c_str(), nullptr, &error);
    ASSERT_TRUE(title_) << error.text;
  }
  void TearDown() override {
    // The wheels were opened from the title, so they are closed before it.
    for (HWORDWHEEL wheel : wheels_) MVWordWheelClose(wheel);
    MVTitleClose(title_);
  }

  HWORDWHEEL Open(const char* name) {
    MVError error;
    HWORDWHEEL wheel = hMVWordWheelOpenTitle(title_, name, &error);
    EXPECT_TRUE(wheel) << name << ": " << error.text;
    wheels_.push_back(wheel);
    return wheel;
  }

  // Reads the wheel by position from 0 up to its length, so the result shows the wheel's own sort
  // order.
  std::vector<std::string> Keywords(HWORDWHEEL wheel) {
    std::vector<std::string> keywords;
    std::array<char, 261> buffer{};
    for (std::int32_t i = 0; i < lMVWordWheelLength(wheel); ++i) {
      EXPECT_EQ(nMVWordWheelLookup(wheel, i, buffer, 261), 0);
      keywords.emplace_back(buffer.data());
    }
    return keywords;
  }

  // The context strings of the keyword's topics, in the order the key index gives them.
  std::vector<std::string> Topics(HWORDWHEEL wheel, const char* keyword) {
    const std::int32_t count = nMVKeyIndexGetCount(wheel, keyword);
    // A negative count is raised to 0, as converting it to size_t would ask for an enormous
    // vector.
    std::vector<ADDR> addresses(static_cast<std::size_t>(std::max(count, 0)));
    EXPECT_EQ(lMVKeyIndexGetAddrs(wheel, keyword, 0, count, addresses), count) << keyword;
    std::vector<std::string> topics;
    for (ADDR address : addresses) {
      // Key index addresses and context strings are different forms, so both are converted to a VA
      // before they are compared. A topic outside the listed pages stays "?" and makes the
      // caller's comparison fail.
      const VA va = vaMVConvertAddr(title_, address);
      std::string found = "?";
      for (const char* context : kPageContexts) {
        if (vaMVConvertContextString(title_, context) == va) found = context;
      }
      topics.push_back(found);
    }
    return topics;
  }

  static constexpr const char* kPageContexts[] = {"homepage", "creating", "freeform",
                                                  "manager",  "building", "reading",
                                                  "searching", "navigating", "notes"};
  HTITLE title_ = nullptr;
  std::vector<HWORDWHEEL> wheels_;
};

TEST_F(SampleWordWheel, ProgramsAndFilesIndexSortsWithoutRegardToCase) {
  HWORDWHEEL wheel = Open("|A");
  ASSERT_TRUE(wheel);
  // In byte order "MVCC14N.EXE" would come before "guide.seed" and ".LOG" before ".ann"; here
  // letter case has no influence.
  EXPECT_EQ(Keywords(wheel),
            (std::vector<std::string>{".ann", ".LOG", ".M14", ".MVP", ".QTP", "Ambrel",
                                      "Ambrel.cfg", "Corvex", "Corvex.cfg", "guide.seed",
                                      "MVCC14N.EXE", "player", "Scrivane.EXE"}));
  // Positions count from 0 in the list above. ".m" finds ".M14" at 2. "b" begins no keyword and
  // gives 7, "Corvex", the first one after it. "zz" lies past the end and gives the last position,
  // 12, and an empty text gives 0.
  const struct {
    const char* text;
    std::int32_t position;
  } prefixes[] = {{".m", 2}, {"corv", 7}, {"GUIDE", 9}, {"mvcc", 10}, {"S", 12},
                  {"b", 7},  {"zz", 12},  {"", 0}};
  for (const auto& p : prefixes) EXPECT_EQ(lMVWordWheelPrefix(wheel, p.text), p.position) << p.text;

  EXPECT_EQ(Topics(wheel, "Scrivane.EXE"), (std::vector<std::string>{"manager", "building"}));
  // The keyword is stored as ".M14", so this shows that exact lookup ignores case just as the
  // prefix search does.
  EXPECT_EQ(Topics(wheel, ".m14"), (std::vector<std::string>{"building", "reading"}));
  EXPECT_EQ(Topics(wheel, ".QTP"), (std::vector<std::string>{"creating", "manager"}));
  EXPECT_EQ(Topics(wheel, "player"), (std::vector<std::string>{"homepage", "reading"}));
}

TEST_F(SampleWordWheel, KeywordsIndexLeadsToEveryPageThatNamesAKeyword) {
  HWORDWHEEL wheel = Open("|K");
  ASSERT_TRUE(wheel);
  const std::vector<std::string> keywords = Keywords(wheel);
  // Fatal, because front and back are undefined on an empty vector.
  ASSERT_FALSE(keywords.empty());
  EXPECT_EQ(keywords.front(), "back");
  EXPECT_EQ(keywords.back(), "wizard");
  // Strictly less, so a keyword listed twice fails as well as one out of order.
  for (std::size_t i = 1; i < keywords.size(); ++i) {
    EXPECT_LT(keywords[i - 1], keywords[i]) << "all lower case here, so in byte order";
  }
  // The capital K must still find the lower-case entry. If "keyword index" were missing, the
  // expected value would be the keyword count, one past the last position.
  EXPECT_EQ(lMVWordWheelPrefix(wheel, "Keyword"),
            std::find(keywords.begin(), keywords.end(), "keyword index") - keywords.begin());

  EXPECT_EQ(Topics(wheel, "wizard"), (std::vector<std::string>{"creating", "freeform"}));
  EXPECT_EQ(Topics(wheel, "keyword index"), (std::vector<std::string>{"manager", "searching"}));
  EXPECT_EQ(Topics(wheel, "page template"), (std::vector<std::string>{"freeform", "manager"}));
  EXPECT_EQ(Topics(wheel, "popup"), (std::vector<std::string>{"reading"}));
  // An absent keyword counts as 0 topics, which also shows that the two indexes are kept apart.
  EXPECT_EQ(nMVKeyIndexGetCount(wheel, "Ambrel"), 0) << "a keyword of the other index";
}

}  // namespace
