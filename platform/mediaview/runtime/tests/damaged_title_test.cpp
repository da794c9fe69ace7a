// Damaged copies of the fixture title, each of which once rendered as a blank or half-blank
// topic with exit status 0: the damage is now reported with its error number and reason.
#include "tests/support/damaged_title.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

#include "fixture_title.h"
#include "mediaview.h"

namespace {

// A subquery rather than a number, so each statement finds the contents topic inside the copy it
// changes.
constexpr const char* kContents = "(SELECT value FROM title_info WHERE key = 'contents')";

std::string OnContents(const std::string& change) {
  return "UPDATE topics SET " + change + " WHERE number = " + kContents;
}

// One way to damage a title and what mvrender must answer to it.
struct Damage {
  const char* name;
  std::string sql;
  int exitCode;        // mvrender's
  const char* error;   // in its message
  const char* reason;  // also in it
};

// Damages a copy of the fixture for every row and runs mvrender on it. In the table, exit code 5
// goes with damage to the topic's region data or the rows of its styles, and 2 with bad browse
// links or a missing table.
TEST(DamagedTitleTest, MvrenderReportsEveryDamageInsteadOfDrawingABlankTopic) {
  mvtest::EnsureApplication();
  std::string log;
  const std::string fixture = mvtest::FixtureTitlePath(&log);
  ASSERT_FALSE(fixture.empty()) << log;
  const Damage damages[] = {
      {"region blob overwritten with garbage", OnContents("sr = randomblob(80)"), 5, "(error 2013)",
       "does not decode"},
      {"negative block count", OnContents("sr_blocks = -2"), 5, "(error 2013)", "block counts"},
      {"block count zeroed", OnContents("sr_blocks = 0"), 5, "(error 2013)", "its count says 0"},
      {"browse link out of range",
       "UPDATE browse SET next = 4000 WHERE topic = (SELECT min(topic) FROM browse)", 2,
       "(error 2013)", "browse links"},
      {"character styles deleted", "DELETE FROM char_styles", 5, "(error 2013)", "does not decode"},
      {"character style table dropped", "DROP TABLE char_styles", 2, "(error 2007)",
       "lacks char_styles"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    const std::string copy = mvtest::ScratchDirectory() + "/Damaged.M14";
    // An empty string means that the damaged copy was made.
    ASSERT_EQ(test_support::MakeDamagedTitle(fixture, copy, damage.sql), "");
    const QString output = QString::fromStdString(mvtest::ScratchDirectory()) + "/damaged.png";
    QProcess render;
    // No topic is named, so the region cases depend on mvrender drawing the contents topic by
    // default.
    render.start(SUITE_PROGRAM_DIR "/mvrender", {QString::fromStdString(copy), "-o", output});
    // The exit code and the whole error output are there only once the process has ended.
    ASSERT_TRUE(render.waitForFinished(60000));
    const std::string said = render.readAllStandardError().toStdString();
    EXPECT_EQ(render.exitCode(), damage.exitCode) << said;
    EXPECT_NE(said.find(damage.error), std::string::npos) << said;
    EXPECT_NE(said.find(damage.reason), std::string::npos) << said;
  }
}

// Checks damage to a region through the library calls: the address must fail with a read error
// that names the region, and the object must then refuse to be realized.
TEST(DamagedTitleTest, AnUnreadableRegionFailsTheAddressWithItsReason) {
  mvtest::EnsureApplication();
  const std::string copy = mvtest::ScratchDirectory() + "/Unreadable.M14";
  // Only the scrolling region's blob is replaced, by two bytes, so the title itself must still
  // open.
  ASSERT_EQ(
      test_support::MakeDamagedTitle(mvtest::FixtureTitlePath(), copy, OnContents("sr = x'01FF'")),
      "");
  HTITLE title = hMVTitleOpenEx(copy.c_str(), nullptr);
  ASSERT_TRUE(title);
  LPMV object = lpMVNew(title);
  MVError error;
  EXPECT_FALSE(fMVSetAddress(object, vaMVGetContents(title), kMVRegionScrolling, 0, &error));
  EXPECT_EQ(error.number, kMVErrorReadFailed);
  EXPECT_NE(error.text.find("scrolling region of topic"), std::string::npos) << error.text;
  EXPECT_FALSE(fMVRealize(object, nullptr)) << "nothing is laid out as if it were whole";
  MVDelete(object);
  MVTitleClose(title);
}

}  // namespace
