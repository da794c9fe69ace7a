// The strings each topic file and each dummy topic is written with.
#include "authoring/build/topic_files.h"

#include "build_fixture.h"

namespace {

using build_test::OutputCall;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using titlebuild::TopicStrings;

// Topics are spread over the kinds of place the tests tell apart: Home and Second in a master
// pane, Side, Quiet and Caption in other panes, Loose on no page. The number after show or dummy
// is the pane's position in the template, so "dummy 1" of page movie fills the master pane Movie.
constexpr const char* kProject = R"(
search-group 2 Two
search-group 5 Five
browse-group 3 Tour
keyword-group 1 K Index
media clip.avi /m/
template "Master Topic" "1;%1" master
  pane Main master
  pane Side
  pane Extra
template "Master Dummy" "4;%1" master
  pane Movie master type=2
  pane Logo type=2
  pane Caption
template "No Master" "0;"
  pane Only type=2
template "Empty" "5;" master
topic Home home searchable text="Home text" nsr=1
topic Side side searchable text="Side text"
topic Quiet quiet text="Quiet text"
topic Loose loose text="Loose text" nsr=3
topic Caption caption
topic Second second
page home "Home Page" template=1 browse=3:7 home
  show 1 Home
  show 2 Side
  show 3 Quiet
  search 2 5
  keyword 1 red blue
  command X
  command Y
page movie "The Movie" template=2
  dummy 1 media=1 ew="{ewc MVMCI, MCIWnd, clip.avi}" nonscrolling
  dummy 2 ew=logo
  show 3 Caption
  search 5
page nomaster "No Master" template=3 browse=3:9
  dummy 1 ew=only
page empty "Empty" template=4
page later "Later" template=1
  show 1 Second
)";

// Every test gets its own fixture object with the same seeded project, so output_ starts with no
// recorded calls.
class TopicFiles : public build_test::BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    Seed(kProject);
  }

  // Looks the ID up by name, so the tests do not rely on the numbers that seeding hands out.
  std::int32_t TopicId(const std::string& name) {
    const jet::Selection topic =
        Open().database.Select("Topics", jet::Condition::Equals("Topic Name", name));
    return jet::AsLong(topic.Get("Topic ID"));
  }
  // "__" + Pane ID + "_" + Media Element ID of the page's pane.
  std::string PaneContext(const std::string& page, int index) {
    // The index counts a page's panes from 1, as in the project text: PaneContext("movie", 2) is
    // the pane Logo.
    const jet::Selection pages =
        Open().database.Select("Page Instances", jet::Condition::Equals("Context String", page));
    const jet::Selection pane = Open().database.Select(
        "Panes", jet::Condition::Equals("Page ID", pages.Get("Page ID"))
                     .And(jet::Condition::Equals("Page Index", std::int64_t{index})));
    return "__" + jet::AsText(pane.Get("Pane ID")) + "_" +
           std::to_string(jet::AsInteger(pane.Get("Media Element ID")));
  }

  build_test::RecordingOutput output_;
};

TEST_F(TopicFiles, TopicsOutsideMasterPanesCarryTheirPlacement) {
  // No file names have been assigned in this context, so the expected path is the topic name plus
  // ".RTF".
  titlebuild::BuildContext context{Open(), output_, "/titles", {}};
  struct Case {
    const char* name;
    TopicStrings strings;
    const char* text;
    std::int32_t nsr;
  };
  // Side is searchable, so it takes its page's title and search groups (";2;5;"). Quiet sits on
  // the same page but gets only the "@home" reference, and Loose, on no page, not even that.
  const Case cases[] = {
      {"Loose", {"loose", "", "", "", ""}, "Loose text", 3},
      {"Side", {"side", "Home Page", "@home", "", ";2;5;"}, "Side text", 0},
      {"Quiet", {"quiet", "", "@home", "", ""}, "Quiet text", 0},  // not searchable
      {"Caption", {"caption", "", "@movie", "", ""}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must see only its own call, since the size check and calls[0] below count from an
    // empty list.
    output_.calls.clear();
    ASSERT_EQ(titlebuild::EmitTopicFile(context, TopicId(c.name)), titlebuild::EmitResult::Written);
    ASSERT_EQ(output_.calls.size(), 1u);
    const OutputCall& call = output_.calls[0];
    EXPECT_EQ(call.strings, c.strings);
    EXPECT_EQ(call.text, c.text);
    EXPECT_EQ(call.flag, c.nsr);
    EXPECT_EQ(call.path, std::string("/titles/") + c.name + ".RTF");
  }
  // An ID that no topic has is skipped without a message, as the next check confirms.
  EXPECT_EQ(titlebuild::EmitTopicFile(context, 999), titlebuild::EmitResult::Skipped);
  EXPECT_THAT(MessageTexts(), IsEmpty());
}

TEST_F(TopicFiles, TopicsInMasterPanesCarryTheirPagesStrings) {
  titlebuild::BuildContext context{Open(), output_, "/titles", {}};
  ASSERT_EQ(titlebuild::EmitPageTopicFile(context, TopicId("Home")), titlebuild::EmitResult::Written);
  // Not searchable, on a page in no browse group that follows one in a browse group.
  ASSERT_EQ(titlebuild::EmitPageTopicFile(context, TopicId("Second")),
            titlebuild::EmitResult::Written);
  const auto emitted = output_.Calls("emit");
  ASSERT_EQ(emitted.size(), 2u);
  // In the template's "1;%1", %1 becomes the topic's context string, and the page's commands X and
  // Y follow. The keyword group's tag K precedes its words. The last string joins browse group 3,
  // whose position 7 is written as 00035, with search groups 2 and 5.
  EXPECT_EQ(emitted[0].strings,
            (TopicStrings{"home", "Home Page", "1;home;X;Y", "K:red;blue;", "_3:00035;2;5;"}));
  EXPECT_EQ(emitted[0].text, "Home text");
  EXPECT_EQ(emitted[0].flag, 1);
  EXPECT_EQ(emitted[0].path, "/titles/Home.RTF");
  EXPECT_EQ(emitted[1].strings, (TopicStrings{"later", "", "1;second", "", ""}));
}

// Of a page's dummy panes, the master one carries the page's strings and the others only their own
// pane context. A page without a master pane gets an extra dummy topic for those strings, so
// nomaster yields two from one pane.
TEST_F(TopicFiles, OnlyDummyTopicPanesMakeDummyTopics) {
  titlebuild::BuildContext context{Open(), output_, "/titles", {}};
  titlebuild::WriteDummyTopics(context, "/titles/__Pages.RTF");

  // front() and back() need a non-empty list, so the test stops here if nothing was recorded.
  ASSERT_GE(output_.calls.size(), 2u);
  EXPECT_EQ(output_.calls.front().routine, "open");
  EXPECT_EQ(output_.calls.front().path, "/titles/__Pages.RTF");
  EXPECT_EQ(output_.calls.back().routine, "close");
  const auto dummies = output_.Calls("dummy");
  // The loop below indexes expected by the position in dummies, so a different count must end the
  // test first.
  ASSERT_EQ(dummies.size(), 4u);
  // Here %1 in the template "4;%1" stands for the master pane's own context, as no topic fills it.
  // Only the pane marked nonscrolling has the flag -1.
  const std::tuple<TopicStrings, std::string, std::int32_t> expected[] = {
      {{"movie", "The Movie", "4;" + PaneContext("movie", 1), "", ";5;"},
       "{ewc MVMCI, MCIWnd, clip.avi}",
       -1},
      {{PaneContext("movie", 2), "", "", "", ""}, "logo", 0},
      // A page without a master pane: its browse part has no position.
      {{"nomaster", "No Master", "0;", "", "_3"}, "", 0},
      {{PaneContext("nomaster", 1), "", "", "", ""}, "only", 0},
  };
  for (std::size_t i = 0; i < dummies.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dummies[i].strings, std::get<0>(expected[i]));
    EXPECT_EQ(dummies[i].text, std::get<1>(expected[i]));
    EXPECT_EQ(dummies[i].flag, std::get<2>(expected[i]));
  }
  // The first message comes from page nomaster, the second from page empty, which adds no dummy
  // topic at all.
  EXPECT_THAT(MessageTexts(),
              ElementsAre("Should never get here - all pages should have master pane - break and "
                          "look !!!!",
                          "??? Page with no panes ???"));
}

TEST_F(TopicFiles, AFailureEndsTheDummyTopicsWithAMessageAndTheFileClosed) {
  titlebuild::BuildContext context{Open(), output_, "/titles", {}};
  output_.openResult = -4;
  EXPECT_THAT(titlebuild::WriteDummyTopics(context, "/titles/__Pages.RTF"),
              ElementsAre(HasSubstr("Error Creating Dummy RTF File. - ")));
  EXPECT_TRUE(output_.Calls("close").empty()) << "a file that did not open is not closed";

  // The file now opens, but the second dummy topic fails: one dummy call is recorded, no later one
  // follows, and the file is still closed.
  output_.openResult = 1;
  output_.failAtDummy = 2;
  titlebuild::WriteDummyTopics(context, "/titles/__Pages.RTF");
  // The calls are not cleared between the two runs. The first run added neither a dummy nor a
  // close, so both counts belong to the second.
  EXPECT_EQ(output_.Calls("dummy").size(), 1u);
  EXPECT_EQ(output_.Calls("close").size(), 1u);

  std::vector<desktop::Message> errors;
  // Messages accumulate over both runs; the caption picks out the one error each run shows.
  for (const desktop::Message& message : messages_.shown()) {
    if (message.caption == "Error") errors.push_back(message);
  }
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors[0].text, HasSubstr("Error Creating Dummy RTF File. - "));
  EXPECT_THAT(errors[0].text, HasSubstr("(error -4)"));
  EXPECT_EQ(errors[1].text, "Error Creating Dummy RTF File. - the disk is full");
}

// The library's result for each dummy topic went unexamined, so a title lacking one was built
// as if whole.
TEST_F(TopicFiles, DummyTopicTheLibraryRefusedIsReturnedAsMissing) {
  titlebuild::BuildContext context{Open(), output_, "/titles", {}};
  // Refusing a single topic, unlike the failure at a dummy in the test above, does not end the
  // run: the refused call is among the four counted below.
  output_.refusedDummy = "movie";
  EXPECT_THAT(titlebuild::WriteDummyTopics(context, "/titles/__Pages.RTF"),
              ElementsAre("the dummy topic movie (error -4)"));
  EXPECT_EQ(output_.Calls("dummy").size(), 4u) << "the other dummy topics are still written";
  // The second run shows that a reported topic is not carried over into the next result.
  output_.refusedDummy.clear();
  EXPECT_THAT(titlebuild::WriteDummyTopics(context, "/titles/__Pages.RTF"), IsEmpty());
}

}  // namespace
