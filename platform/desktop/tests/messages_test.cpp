/*
 * Drives message boxes and beeps without a screen and checks the answers, the records and the log.
 * ShowMessageBox takes its answer from an installed ScriptedMessages first, then from the answer
 * file named in the environment, and falls back to the first button of the box. The seam is state
 * shared by the whole process, so the tests that set the environment variables call
 * ResetMessageSeamForTests afterwards, and their fixture resets again at the end. Logged lines are
 * read back through ParseMessageLogLine, which is also tested alone against damaged input.
 */
#include "messages.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/write_file.h"

namespace desktop {
namespace {

using test_support::ScopedEnvironment;
using TempDirectory = test_support::ScratchDirectory;
using test_support::WriteFile;

Message Box(const std::string& text, Buttons buttons, Icon icon = Icon::None,
            const std::string& caption = "Caption") {
  return Message{text, caption, buttons, icon};
}

// A line that cannot be parsed fails the test but is left out of the result, so the size checks in
// the callers count readable events only.
std::vector<LoggedEvent> ReadLog(const std::string& path) {
  std::vector<LoggedEvent> events;
  std::istringstream lines(ReadWholeFile(path));
  std::string line;
  while (std::getline(lines, line)) {
    const std::optional<LoggedEvent> event = ParseMessageLogLine(line);
    EXPECT_TRUE(event.has_value()) << "unreadable log line: " << line;
    if (event) events.push_back(*event);
  }
  return events;
}

TEST(ScriptedMessages, AnswersInOrderThenWithTheFirstButtonAndKeepsWhatWasShown) {
  // Two answers are scripted for three boxes. The third box finds the script used up and gets
  // Retry, the first button of RetryCancel.
  ScriptedMessages scripted({Answer::No, Answer::Cancel});
  EXPECT_EQ(ShowMessageBox(Box("Overwrite?", Buttons::YesNo, Icon::Question)), Answer::No);
  EXPECT_EQ(ShowMessageBox(Box("Go on?", Buttons::YesNoCancel)), Answer::Cancel);
  EXPECT_EQ(ShowMessageBox(Box("Again?", Buttons::RetryCancel)), Answer::Retry);
  Beep();
  Beep();

  // ASSERT rather than EXPECT, because the indexing below would run past the end of a shorter
  // list.
  ASSERT_EQ(scripted.shown().size(), 3u);
  EXPECT_EQ(scripted.shown()[0].text, "Overwrite?");
  EXPECT_EQ(scripted.shown()[0].buttons, Buttons::YesNo);
  EXPECT_EQ(scripted.shown()[0].icon, Icon::Question);
  EXPECT_EQ(scripted.beeps(), 2);
}

TEST(ScriptedMessages, InnerSeamHidesTheOuterOneUntilItEnds) {
  ScriptedMessages outer;
  {
    ScriptedMessages inner({Answer::Yes});
    EXPECT_EQ(ShowMessageBox(Box("inner", Buttons::YesNo)), Answer::Yes);
    EXPECT_EQ(inner.shown().size(), 1u);
  }
  // The inner object is gone here, so the outer one records again. Its list must hold this message
  // alone: the one shown inside the block went to the inner object and was not passed on.
  ShowMessageBox(Box("outer", Buttons::Ok));
  ASSERT_EQ(outer.shown().size(), 1u);
  EXPECT_EQ(outer.shown()[0].text, "outer");
}

TEST(ShowMessageBox, EmptyCaptionBecomesTheProgramName) {
  // The expected text is the name of the test executable, so renaming that program means changing
  // this test too.
  EXPECT_EQ(DefaultCaption(), "desktop_tests");
  ScriptedMessages scripted;
  ShowMessageBox(Box("Error Opening Project C:\\T\\Guide.", Buttons::Ok, Icon::Warning, ""));
  ASSERT_EQ(scripted.shown().size(), 1u);
  EXPECT_EQ(scripted.shown()[0].caption, "desktop_tests");
}

TEST(ShowMessageBox, WithoutAnyApplicationTakesTheFirstButton) {
  // Drops what an earlier test may have left in the shared seam, so that only the fallback can
  // answer: Abort is the first button of AbortRetryIgnore.
  ResetMessageSeamForTests();
  EXPECT_EQ(ShowMessageBox(Box("No screen here", Buttons::AbortRetryIgnore)), Answer::Abort);
}

class AnswerFileTest : public ::testing::Test {
 protected:
  // Runs after the locals of the test body are destroyed, so the environment variables already
  // have their old values at this reset. The directory in temp_ still exists then, as fixture
  // members go later.
  void TearDown() override { ResetMessageSeamForTests(); }
  TempDirectory temp_;
};

TEST_F(AnswerFileTest, AnswersFromTheFileAndLogsEveryMessage) {
  // Comment lines and blank lines give no answer, and case, surrounding blanks and a carriage
  // return do not matter. The file therefore yields three answers: Yes, No, Retry.
  WriteFile(temp_ / "answers", "Yes\n# the overwrite question\n\n  no \r\nRetry\n");
  ScopedEnvironment answers("TITLESUITE_ANSWERS", temp_ / "answers");
  ScopedEnvironment log("TITLESUITE_MESSAGE_LOG", temp_ / "messages.log");
  // Comes after both variables are set, so that the messages below are answered and logged by the
  // new values.
  ResetMessageSeamForTests();

  EXPECT_EQ(ShowMessageBox(Box("Create now ?", Buttons::YesNo, Icon::Question, "Create Directory")),
            Answer::Yes);
  // Line feeds separate the log's events and tabs its fields, so this text comes back whole only
  // if both, and the backslash, are escaped.
  EXPECT_EQ(ShowMessageBox(Box("Line one\nLine\ttwo \\ end", Buttons::YesNo)), Answer::No);
  // Retry is not a button of this box, and then the file is exhausted: the first button both times.
  EXPECT_EQ(ShowMessageBox(Box("Wrong answer", Buttons::YesNoCancel)), Answer::Yes);
  EXPECT_EQ(ShowMessageBox(Box("Exhausted", Buttons::OkCancel, Icon::Critical)), Answer::Ok);
  Beep();

  const std::vector<LoggedEvent> events = ReadLog(temp_ / "messages.log");
  // Four boxes and one beep, in the order they happened; the beep has an entry of its own at index
  // 4.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].message.caption, "Create Directory");
  EXPECT_EQ(events[0].message.text, "Create now ?");
  EXPECT_EQ(events[0].message.buttons, Buttons::YesNo);
  EXPECT_EQ(events[0].message.icon, Icon::Question);
  EXPECT_EQ(events[0].answer, Answer::Yes);
  EXPECT_EQ(events[1].message.text, "Line one\nLine\ttwo \\ end");
  EXPECT_EQ(events[1].answer, Answer::No);
  EXPECT_EQ(events[3].message.icon, Icon::Critical);
  EXPECT_EQ(events[3].answer, Answer::Ok);
  EXPECT_TRUE(events[4].beep);
}

TEST_F(AnswerFileTest, InstalledSeamAnswersFirstButTheLogStillRecords) {
  WriteFile(temp_ / "answers", "No\n");
  ScopedEnvironment answers("TITLESUITE_ANSWERS", temp_ / "answers");
  ScopedEnvironment log("TITLESUITE_MESSAGE_LOG", temp_ / "messages.log");
  ResetMessageSeamForTests();
  {
    // A script takes over the answering but not the logging, so this box must appear in the log
    // and must not use up the No in the file.
    ScriptedMessages scripted({Answer::Yes});
    EXPECT_EQ(ShowMessageBox(Box("scripted", Buttons::YesNo)), Answer::Yes);
  }
  // The file's answer is still unused.
  EXPECT_EQ(ShowMessageBox(Box("from the file", Buttons::YesNo)), Answer::No);
  const std::vector<LoggedEvent> events = ReadLog(temp_ / "messages.log");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].answer, Answer::Yes);
  EXPECT_EQ(events[1].answer, Answer::No);
}

TEST_F(AnswerFileTest, UnreadableFileMeansFirstButtons) {
  ScopedEnvironment answers("TITLESUITE_ANSWERS", temp_ / "missing");
  ResetMessageSeamForTests();
  EXPECT_EQ(ShowMessageBox(Box("?", Buttons::RetryCancel)), Answer::Retry);

  // 1 << 20 is 1048576, so the file has 1048577 bytes, one more than 1 MiB, and the box still gets
  // its first button.
  WriteFile(temp_ / "huge", std::string((1 << 20) + 1, 'x'));
  // Both objects set the same variable. They are destroyed in reverse order, so this one puts back
  // the missing path and the earlier one then restores the value from before the test.
  ScopedEnvironment huge("TITLESUITE_ANSWERS", temp_ / "huge");
  ResetMessageSeamForTests();
  EXPECT_EQ(ShowMessageBox(Box("?", Buttons::YesNo)), Answer::Yes);
}

TEST(MessageLog, LinesReadBackAndDamagedOnesAreRefused) {
  // The text holds a backslash followed by n as well as a real line feed. The two must stay
  // different in the log, or reading back would turn one into the other.
  const Message message{"a\\n is not\na line feed\r\t", "Cap\ttion", Buttons::AbortRetryIgnore,
                        Icon::Warning};
  const std::string line = MessageLogLine(message, Answer::Ignore);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  const std::optional<LoggedEvent> back = ParseMessageLogLine(line);
  ASSERT_TRUE(back.has_value());
  EXPECT_FALSE(back->beep);
  EXPECT_EQ(back->message.text, message.text);
  EXPECT_EQ(back->message.caption, message.caption);
  EXPECT_EQ(back->message.buttons, Buttons::AbortRetryIgnore);
  EXPECT_EQ(back->message.icon, Icon::Warning);
  EXPECT_EQ(back->answer, Answer::Ignore);

  // A good line has six fields split by tabs: the kind, caption, text, buttons, icon and answer.
  // The rows are, in order, an empty line, five fields, seven fields, an unknown escape, unknown
  // buttons, an unknown answer and an unknown kind.
  for (const char* damaged :
       {"", "message\tc\tt\tOk\tNone", "message\tc\tt\tOk\tNone\tOk\textra",
        "message\tc\tbad \\q escape\tOk\tNone\tOk", "message\tc\tt\tMany\tNone\tOk",
        "message\tc\tt\tOk\tNone\tMaybe", "note\tc\tt\tOk\tNone\tOk"}) {
    EXPECT_FALSE(ParseMessageLogLine(damaged).has_value()) << damaged;
  }
}

TEST(AnswerNames, ReadBackWhatTheyWrite) {
  for (const Answer answer : {Answer::Ok, Answer::Cancel, Answer::Yes, Answer::No, Answer::Retry,
                              Answer::Abort, Answer::Ignore}) {
    Answer parsed = Answer::Ok;
    ASSERT_TRUE(ParseAnswer(AnswerName(answer), &parsed));
    EXPECT_EQ(parsed, answer);
  }
  Answer parsed = Answer::Ok;
  // Blanks around the name and its case are ignored, but the whole name must match: one letter too
  // many is refused.
  EXPECT_TRUE(ParseAnswer(" YES ", &parsed));
  EXPECT_EQ(parsed, Answer::Yes);
  EXPECT_FALSE(ParseAnswer("Yess", &parsed));
  // The order counts as well as the content, because the front of this list is the answer given
  // when nothing else decides.
  EXPECT_EQ(AnswersOf(Buttons::AbortRetryIgnore),
            (std::vector<Answer>{Answer::Abort, Answer::Retry, Answer::Ignore}));
}

}  // namespace
}  // namespace desktop
