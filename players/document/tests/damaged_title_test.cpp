// Damaged copies of the fixture title: a topic that cannot be read is reported with its reason
// and the player stays usable, where it once showed a blank pane without a word.
#include "tests/support/damaged_title.h"

#include <QDir>

#include "navigation.h"
#include "player_fixture.h"
#include "tests/support/scratch_directory.h"
#include "title_open.h"
#include "topic_window.h"

namespace player::testing {
namespace {

// Builds the statement that changes one topic's row, found through the context that names it. The
// pieces are joined as they stand, so the change must be valid SQL and the context free of quotes.
std::string OnTopic(const char* context, const std::string& change) {
  return "UPDATE topics SET " + change +
         " WHERE number = (SELECT topic FROM contexts WHERE context = '" + context + "')";
}

class DamagedTitleTest : public PlayerTest {
 protected:
  // Writes a changed copy of the fixture title and returns its path. An empty problem means the
  // change was made; a failure is recorded, but the path is still returned.
  std::string Damaged(const std::string& sql, const std::string& name = "Damaged") {
    const std::string copy = (scratch_.path() / (name + ".M14")).string();
    const std::string problem = test_support::MakeDamagedTitle(FixtureTitle(), copy, sql);
    EXPECT_EQ(problem, "");
    return copy;
  }
  bool GoTo(const char* context) {
    // The title is taken from the main topic on show, so one must be open before the call.
    LPMV primary = PrimaryObject(*state.mainTopic);
    return GoToAddress(state, nullptr, state.mainTopic.get(),
                       vaMVConvertContextString(hMVGetTitle(primary), context), 0) == 1;
  }

  test_support::ScratchDirectory scratch_{"player_damaged"};
};

TEST_F(DamagedTitleTest, AnUnreadableTopicIsReportedAndThePlayerStaysUsable) {
  struct Damage {
    const char* name;
    std::string sql;
    const char* reason;
  };
  const Damage damages[] = {
      {"region blob overwritten with garbage", OnTopic("second", "sr = randomblob(80)"),
       "does not decode"},
      {"negative block count", OnTopic("second", "sr_blocks = -1"), "block counts"},
      {"block count zeroed", OnTopic("second", "sr_blocks = 0"), "its count says 0"},
  };
  ASSERT_TRUE(StartWithFixture());
  int copies = 0;
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    // Each round gets its own file, Damaged1 to Damaged3, because titles opened earlier in the run
    // stay open.
    const std::string copy = Damaged(damage.sql, "Damaged" + std::to_string(++copies));
    // Messages pile up over the rounds, so each round counts from where it began.
    const std::size_t before = messages.shown().size();
    ASSERT_NE(OpenTitle(state, copy, nullptr), nullptr);
    EXPECT_EQ(messages.shown().size(), before) << "the contents topic is whole";

    GoTo("second");
    // An ASSERT, because the lines below read the last message and need it to be this move's.
    ASSERT_EQ(messages.shown().size(), before + 1) << "one message for the move";
    EXPECT_EQ(messages.shown().back().caption, "MVSetAddress fails");
    const std::string& text = messages.shown().back().text;
    EXPECT_NE(text.find(damage.reason), std::string::npos) << text;
    EXPECT_NE(text.find("(error 2013)"), std::string::npos) << text;

    // The reader can go on: the contents topic shows again, with no further message.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(GoTo("contents"));
    EXPECT_EQ(ShownName(state.mainTopic->scrollingPane), "Fixture Contents");
    EXPECT_EQ(messages.shown().size(), before + 1);
  }
}

TEST_F(DamagedTitleTest, DamageMetAtOpenNamesTheTitleAndTheReason) {
  // Damage in the browse table is met while the title opens, so there is a main window but no
  // topic window.
  const std::string copy =
      Damaged("UPDATE browse SET next = 4000 WHERE topic = (SELECT min(topic) FROM browse)");
  ASSERT_TRUE(Start(copy));
  EXPECT_EQ(state.mainTopic, nullptr);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].caption, "MVTitleOpenEx fails");
  const std::string& text = messages.shown()[0].text;
  // Searching backward from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(text.rfind(copy + "\n", 0), 0u) << "the name comes first: " << text;
  EXPECT_NE(text.find("browse links"), std::string::npos) << text;
}

TEST_F(DamagedTitleTest, StylesDeletedAreReportedOnTheFirstTopic) {
  // The title opens without its character styles, and the lack shows only when its first topic is
  // set: hence a topic window and one message.
  ASSERT_TRUE(Start(Damaged("DELETE FROM char_styles")));
  ASSERT_NE(state.mainTopic, nullptr) << "the window is there to go elsewhere from";
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].caption, "MVSetAddress fails");
  EXPECT_NE(messages.shown()[0].text.find("does not decode"), std::string::npos);
}

}  // namespace
}  // namespace player::testing
