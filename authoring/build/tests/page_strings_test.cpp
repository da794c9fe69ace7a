// Expanding the pane markers of template tags, and the browse strings of pages.
#include "authoring/build/page_strings.h"

#include "authoring/store/lookups.h"
#include "build_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each page serves one purpose: p1 has a topic pane, a dummy pane and groups; p2 shows a topic
// whose context string is the marker "%1" itself; p3 shows one whose context string is another
// marker; p4 has no browse or search groups.
constexpr const char* kProject = R"(
popup-colour 255
search-group 3 Three
search-group 12 Twelve
media clip.avi /m/
template "Colours" "" master
  pane Main master
  pane Side type=2
topic Intro intro
topic Other other
topic Loop "%1"
topic Rescan "%A1"
page p1 "Page One" template=1 browse=4:2
  show 1 Intro
  dummy 2 media=1
  search 3 12
page p2 "Looping" template=1
  show 1 Loop
page p3 "Rescanned" template=1
  show 1 Rescan
page p4 "Plain" template=1
)";

// Seeds the project above for each test and lets a test try a Tag in one call. IDs are looked up
// by context string, so no test depends on the numbers the seeding gives out.
class Substitution : public build_test::BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    Seed(kProject);
    // As project initialisation leaves every template pane.
    jet::Database& db = Open().database;
    // 12648447 is C0FFFF in hexadecimal and 16777215 is FFFFFF. The two differ so that a mix-up of
    // "%A" and "%B" shows.
    db.SetColumn("Template Panes", "NSRColor", jet::Value(std::int64_t{12648447}));
    db.SetColumn("Template Panes", "SRColor", jet::Value(std::int64_t{16777215}));
    db.SetColumn("Template Panes", "Background Bitmap", jet::Value(std::string("back.bmp")));
    templateId_ = PageField("p1", "Template ID");
  }

  std::int32_t PageField(const char* contextString, const char* column) {
    const jet::Selection page = Open().database.Select(
        "Page Instances", jet::Condition::Equals("Context String", std::string(contextString)));
    return jet::AsLong(page.Get(column));
  }
  std::int32_t Page(const char* contextString) { return PageField(contextString, "Page ID"); }

  // Writes the Tag into the Templates table first, because ExpandPaneSubstitution reads it from
  // there. Each call overwrites the Tag of the one before.
  std::string Expand(const char* page, const std::string& tag) {
    Open().database.SetColumn("Templates", "Tag", tag);
    return titlebuild::ExpandPaneSubstitution(Open(), Page(page), templateId_);
  }

  // Puts the expected string together from the stored IDs of p1's second pane rather than through
  // the code under test.
  std::string DummyPaneContext() {
    jet::Selection pane = Open().database.Select(
        "Panes", jet::Condition::Equals("Page ID", std::int64_t{Page("p1")})
                     .And(jet::Condition::Equals("Page Index", std::int64_t{2})));
    return "__" + jet::AsText(pane.Get("Pane ID")) + "_" +
           jet::AsText(pane.Get("Media Element ID"));
  }

  std::int32_t templateId_ = 0;
};

TEST_F(Substitution, MarkersAreReplacedPerTheirKind) {
  struct Case {
    const char* page;
    std::string tag;
    std::string expected;
  };
  // "%D1" and "%Dx" must agree, as the third character is consumed but not looked at; the popup
  // colour 255 gives &HFF.
  const Case cases[] = {
      {"p1", "1;%1,%A1", "1;intro,&HC0FFFF"},
      {"p1", "%B1|%C2|%D1|%Dx", "&HFFFFFF|back.bmp|&HFF|&HFF"},
      {"p1", "3.Topic=%2", "3.Topic=" + DummyPaneContext()},
      {"p1", "no markers", "no markers"},
      {"p3", "%1", "&HC0FFFF"},  // the inserted "%A1" is expanded too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Expand(c.page, c.tag), c.expected) << c.tag;
  }
  EXPECT_THAT(MessageTexts(), IsEmpty());
}

TEST_F(Substitution, AMarkerThatCannotBeReplacedStaysAndTheScanGoesOn) {
  struct Case {
    std::string tag;
    std::string expected;
    int noMatches;
  };
  // In "%%1" the first '%' starts no marker, so the scan moves on by one character and finds "%1".
  // In "%1%A" the last marker is one character short. Only a well-formed marker without a pane
  // shows a message, hence the count of 2 for "%A9;%Bx".
  const Case cases[] = {
      {"50%", "50%", 0},
      {"%x%1", "%xintro", 0},
      {"%%1", "%intro", 0},
      {"%1%A", "intro%A", 0},
      {"%D", "%D", 0},
      {"%9,%1", "%9,intro", 1},
      {"%A9;%Bx;%1", "%A9;%Bx;intro", 2},
  };
  for (const Case& c : cases) {
    // The messages pile up over the cases, so only those added since this point are compared.
    const std::size_t before = messages_.shown().size();
    EXPECT_EQ(Expand("p1", c.tag), c.expected) << c.tag;
    const std::vector<std::string> shown = MessageTexts();
    EXPECT_EQ(std::vector<std::string>(shown.begin() + before, shown.end()),
              std::vector<std::string>(c.noMatches, "Pane Substitution string error - no matches"))
        << c.tag;
  }
}

TEST_F(Substitution, TwoPanesWithOneIndexAreReportedAndTheFirstOrLastIsUsed) {
  jet::Selection side = Open().database.Select(
      "Template Panes", jet::Condition::Equals("Default Name", std::string("Side")));
  Open().database.SetColumn("Template Panes", "NSRColor", jet::Value(std::int64_t{255}),
                            jet::Condition::Equals("Default Name", std::string("Side")));
  // Adds a second pane with Page Index 1 that uses the template pane Side and is given no topic.
  // The digit marker must still take the first pane, Intro's, while "%A1" takes this one and so
  // Side's colour 255.
  jet::TableCursor panes = Open().database.OpenTable("Panes");
  panes.AddNew();
  panes.Set("Page ID", std::int64_t{Page("p1")});
  panes.Set("Page Index", std::int64_t{1});
  panes.Set("Pane Info ID", side.Get("Pane Info ID"));
  panes.Set("Pane Type", std::int64_t{1});
  panes.Update();

  EXPECT_EQ(Expand("p1", "%1/%A1"), "intro/&HFF");
  // Two markers, each with two matches, give two messages.
  EXPECT_THAT(MessageTexts(), ElementsAre("Pane Substitution string error - too many matches",
                                          "Pane Substitution string error - too many matches"));
}

TEST_F(Substitution, AReplacementThatBringsItsMarkerBackEnds) {
  // "%1" is replaced by "%1" each time, so the text never grows and it is the limit on
  // replacements that ends the loop.
  const std::string expanded = Expand("p2", "%1");
  EXPECT_EQ(expanded, "%1");
  EXPECT_THAT(MessageTexts(),
              ElementsAre("Pane Substitution string error - the substitutions do not end"));
}

TEST_F(Substitution, TheTopicsCursorIsPutBack) {
  jet::TableCursor& topics = Open().Cursor(store::Table::Topics);
  topics.SetIndex("PrimaryKey");
  // Starts on the last topic while "%1" has to look up Intro, so the expansion really does move
  // the cursor.
  topics.MoveLast();
  const jet::Bookmark last = topics.GetBookmark();
  EXPECT_EQ(Expand("p1", "%1"), "intro");
  ASSERT_FALSE(topics.Eof());
  EXPECT_EQ(topics.GetBookmark(), last);
  // Going past the end shows that both the record and the index order are as before.
  topics.MoveNext();
  EXPECT_TRUE(topics.Eof()) << "the walk goes on in Topic ID order";
}

TEST_F(Substitution, HexColoursAreUpperCaseWithoutLeadingZeros) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {12648447, "&HC0FFFF"}, {0, "&H0"}, {255, "&HFF"}, {-1, "&HFFFFFFFF"}};
  for (const auto& [colour, text] : cases) EXPECT_EQ(titlebuild::HexColour(colour), text);
}

TEST_F(Substitution, BrowseStrings) {
  // A position stored as a double here and as an integer for p3 takes FiveTimesPosition through
  // both of its branches.
  Open().database.SetColumn("Page Instances", "Browse Group Position", jet::Value(7.0),
                            jet::Condition::Equals("Context String", std::string("p2")));
  Open().database.SetColumn("Page Instances", "Browse Group ID", jet::Value(std::int64_t{3}),
                            jet::Condition::Equals("Context String", std::string("p2")));
  Open().database.SetColumn("Page Instances", "Browse Group Position",
                            jet::Value(std::int64_t{30000}),
                            jet::Condition::Equals("Context String", std::string("p3")));
  Open().database.SetColumn("Page Instances", "Browse Group ID", jet::Value(std::int64_t{1}),
                            jet::Condition::Equals("Context String", std::string("p3")));
  // For p1, position 2 gives 00010 and the search group list "3;12;" brings its own closing
  // semicolon. p3 shows a product of six digits, 5 x 30000, written in full.
  const std::tuple<const char*, bool, const char*> cases[] = {
      {"p1", true, "_4:00010;3;12;"}, {"p1", false, "_4;3;12;"}, {"p2", true, "_3:00035"},
      {"p3", true, "_1:150000"},      {"p4", true, ""},
  };
  for (const auto& [page, withPosition, expected] : cases) {
    EXPECT_EQ(titlebuild::BrowseString(Open(), Page(page), withPosition), expected) << page;
  }
}

}  // namespace
