// The runtime's search routines over the fixture title: topic lists from queries, groups and
// topics and their combinations; highlight sets and the hits a display object draws and scrolls
// to; mvrender --query.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include "fixture_display.h"
#include "tests/support/golden_files.h"

namespace {

// Works in a window of only 300 by 120 pixels, so that the long topic has to scroll. SetUp opens
// the display but sets no address; tests that paint or scroll set the address and call fMVRealize
// themselves.
class SearchTest : public mvtest::FixtureDisplayTest {
 protected:
  void SetUp() override { OpenDisplay(300, 120); }

  std::int32_t TopicOf(const char* context) {
    // A throwaway object does the lookup, so the address and layout of object_ stay as the test
    // left them.
    LPMV probe = lpMVNew(title_);
    fMVSetAddress(probe, vaMVConvertContextString(title_, context), kMVRegionScrolling, 0);
    const std::int32_t topic = lMVTopicNumber(probe);
    MVDelete(probe);
    return topic;
  }

  std::vector<std::int32_t> Topics(const std::optional<MVTopicList>& list) {
    // Keeps the order of the list, so comparisons with the result check the order of the topics as
    // well as their presence.
    std::vector<std::int32_t> topics;
    for (std::int32_t i = 0; i < lMVTopicListLength(list); ++i)
      topics.push_back(lMVTopicListLookup(list, i));
    return topics;
  }

  // The texts of a topic's hits in a region, read from the region's plain text.
  std::vector<std::string> HitTexts(const MVTopicHighlights& highlights, std::int32_t region) {
    LPMV object = lpMVNew(title_);
    fMVSetAddress(object, vaMVConvertTopicNumber(title_, highlights.topic), region, 0);
    // Hit offsets count from the start of the region's text with an exclusive end, so they index
    // the copied text directly: start 5 and end 10 give five characters. A hit that starts beyond
    // the text makes substr throw.
    const std::string text = hMVCopyMedia(object).value_or("");
    MVDelete(object);
    std::vector<std::string> texts;
    for (const MVHighlight& hit : highlights.hits) {
      if (hit.region == region) texts.push_back(text.substr(hit.start, hit.end - hit.start));
    }
    return texts;
  }


  static int YellowPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      // The comparison is exact, so pixels blended at the edges of letters do not count, and the
      // grey background of Paint adds none.
      for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(255, 255, 0);
    }
    return count;
  }
};

TEST_F(SearchTest, TopicListsFromQueriesGroupsAndTopics) {
  const std::int32_t home = TopicOf("home");
  const std::int32_t longTopic = TopicOf("long");
  MVError error;
  std::optional<MVHighlightSet> set;
  auto found =
      hMVTopicListFromQuery(title_, 0, "\"long topic\"", std::nullopt, 0, &set, &error);
  ASSERT_TRUE(found);
  EXPECT_EQ(error.number, 0);
  EXPECT_EQ(Topics(found), std::vector<std::int32_t>{longTopic});
  EXPECT_TRUE(set);
  // The list holds one topic at index 0, so 1 and -1 both lie outside it and give -1.
  EXPECT_EQ(lMVTopicListLookup(found, 1), -1);
  EXPECT_EQ(lMVTopicListLookup(found, -1), -1);

  const auto one = hMVTopicListFromTopicNo(title_, home);
  EXPECT_EQ(Topics(one), std::vector<std::int32_t>{home});
  EXPECT_FALSE(hMVTopicListFromTopicNo(title_, 9999));
  const auto inHome = hMVTopicListFromQuery(title_, 1, "scrolling OR cell", one, 0, nullptr);
  EXPECT_EQ(Topics(inHome), std::vector<std::int32_t>{home}) << "the scope bounds the search";

  const auto basics = hMVTopicListLoad(title_, "2");
  ASSERT_TRUE(basics);
  const std::int32_t third = TopicOf("office");
  EXPECT_EQ(Topics(basics), (std::vector<std::int32_t>{home, longTopic, third}));
  EXPECT_FALSE(hMVTopicListLoad(title_, "no such group"));

  // The operands are one = {home}, found = {long} and basics = {home, long, office}. The union
  // joins the first two, the intersection keeps what basics shares with found, and the difference
  // takes found out of basics.
  EXPECT_EQ(Topics(hMVTopicListCombine(kMVTopicListUnion, one, found)),
            (std::vector<std::int32_t>{home, longTopic}));
  EXPECT_EQ(Topics(hMVTopicListCombine(kMVTopicListIntersection, basics, found)),
            std::vector<std::int32_t>{longTopic});
  EXPECT_EQ(Topics(hMVTopicListCombine(kMVTopicListDifference, basics, found)),
            (std::vector<std::int32_t>{home, third}));
  // An unknown operation or a missing operand gives no list, which differs from an empty one.
  EXPECT_FALSE(hMVTopicListCombine(7, basics, found));
  EXPECT_FALSE(hMVTopicListCombine(kMVTopicListUnion, basics, std::nullopt));

  // A valid query without matches succeeds with an empty list; only a failure gives no list at
  // all.
  auto none = hMVTopicListFromQuery(title_, 0, "zebra", std::nullopt, 0, nullptr);
  ASSERT_TRUE(none);
  EXPECT_EQ(lMVTopicListLength(none), 0);
  // Destroying empties the caller's variable too, so it can still be passed on and counts as
  // length 0.
  MVTopicListDestroy(found);
  EXPECT_EQ(lMVTopicListLength(found), 0);
}

TEST_F(SearchTest, MalformedQueryGivesNoListAndItsErrorNumber) {
  MVError error;
  std::optional<MVHighlightSet> set;
  EXPECT_FALSE(hMVTopicListFromQuery(title_, 0, "(scrolling", std::nullopt, 0, &set, &error));
  EXPECT_EQ(error.number, 2205);
  EXPECT_EQ(error.text, "The query is missing a right parenthesis.");
  // A failed query leaves the highlight set empty, so a caller cannot draw hits from it.
  EXPECT_FALSE(set);
  EXPECT_FALSE(hMVTopicListFromQuery(nullptr, 0, "scrolling", std::nullopt, 0, nullptr, &error));
  EXPECT_EQ(error.number, kMVErrorInvalidValue);
}

TEST_F(SearchTest, YieldCallbackStopsTheSearch) {
  bool searching = false;
  // The title keeps this callback for later work, and opening calls it too. It therefore answers 0
  // until the title is open, and the flag then makes the search the first thing it stops.
  HTITLE title = hMVTitleOpenEx(mvtest::FixtureTitlePath().c_str(),
                                [&](std::int32_t) { return searching ? 1 : 0; });
  ASSERT_TRUE(title);
  searching = true;
  MVError error;
  EXPECT_FALSE(hMVTopicListFromQuery(title, 0, "scrolling", std::nullopt, 0, nullptr, &error));
  EXPECT_EQ(error.number, kMVErrorStopped);
  MVTitleClose(title);
}

TEST_F(SearchTest, HighlightsCoverExactlyTheMatchedWordsOfBothRegionsAndTheTitle) {
  std::optional<MVHighlightSet> set;
  ASSERT_TRUE(hMVTopicListFromQuery(title_, 0, "\"long topic\" OR wrap", std::nullopt, 0, &set));
  const auto highlights = hMVHighlightsInTopic(set, TopicOf("long"));
  ASSERT_TRUE(highlights);
  // A phrase is recorded word by word, so "long topic" gives two hits, and each keeps the letter
  // case of the text.
  EXPECT_EQ(HitTexts(*highlights, kMVRegionNonScrolling),
            (std::vector<std::string>{"Long", "topic"}));
  const auto scrolling = HitTexts(*highlights, kMVRegionScrolling);
  ASSERT_FALSE(scrolling.empty());
  EXPECT_EQ(scrolling.front(), "long");
  // Each hit is one word, so equal counts show that neither half of the query lost or doubled a
  // hit in this text.
  EXPECT_EQ(std::count(scrolling.begin(), scrolling.end(), "wrap"),
            std::count(scrolling.begin(), scrolling.end(), "topic"));
  // Title hits are kept apart from the hits in the regions and are not part of the count below.
  // "Long Topic" has 10 characters, so the first word starts at 0 and the second ends at 10.
  ASSERT_EQ(highlights->titleHits.size(), 2u);  // "Long Topic"
  EXPECT_EQ(highlights->titleHits[0].start, 0);
  EXPECT_EQ(highlights->titleHits[1].end, 10);
  EXPECT_EQ(lMVTopicHighlightCount(highlights), static_cast<std::int32_t>(highlights->hits.size()));
  // A topic without matches still gives a record, only one with no hits.
  const auto elsewhere = hMVHighlightsInTopic(set, TopicOf("home"));
  ASSERT_TRUE(elsewhere);
  EXPECT_EQ(lMVTopicHighlightCount(elsewhere), 0);
  EXPECT_EQ(lMVTopicHighlightCount(std::nullopt), 0);
}

TEST_F(SearchTest, HitsAreDrawnUnderTheTextAndSurviveMagnificationButNotATopicChange) {
  std::optional<MVHighlightSet> set;
  ASSERT_TRUE(hMVTopicListFromQuery(title_, 0, "paragraph", std::nullopt, 0, &set));
  ASSERT_TRUE(fMVSetAddress(object_, vaMVConvertContextString(title_, "long"), kMVRegionScrolling, 0));
  ASSERT_TRUE(fMVRealize(object_, nullptr));
  // A baseline: the topic has no yellow of its own, so yellow found later comes from the hits.
  EXPECT_EQ(YellowPixels(Paint()), 0);
  // The call returns the highlights that were set before, and here there were none.
  EXPECT_FALSE(hMVSetHighlights(object_, hMVHighlightsInTopic(set, TopicOf("long")), 1));
  ASSERT_TRUE(hMVGetHighlights(object_));
  const int drawn = YellowPixels(Paint());
  EXPECT_GT(drawn, 100);
  ASSERT_TRUE(fMVSetMagnifier(object_, 150));
  // A new magnification or window width takes a new fMVRealize before painting. The hits are not
  // set again, so they must be placed anew from their text offsets.
  ASSERT_TRUE(fMVRealize(object_, nullptr));
  EXPECT_GT(YellowPixels(Paint()), drawn) << "magnified hits are larger";
  window_->resize(180, 120);
  ASSERT_TRUE(fMVRealize(object_, nullptr));
  EXPECT_GT(YellowPixels(Paint()), 100) << "a new width lays the hits out again";
  // Colors hold red in the lowest byte: 0x0000FF is red and 0x00FFFF is yellow. The returned look
  // is the one in force before, the yellow default.
  const MVHighlightLook previous = hMVSetHighlightLook(object_, 0x0000FF, kMVHighlightFill);
  EXPECT_EQ(previous.color, 0x00FFFFu);
  EXPECT_EQ(YellowPixels(Paint()), 0) << "now red";
  hMVSetHighlightLook(object_, 0x00FFFF, kMVHighlightFill);
  // Yellow is restored first, so that its absence after the topic change cannot come from the red
  // look.
  ASSERT_TRUE(fMVSetAddress(object_, vaMVConvertContextString(title_, "home"), kMVRegionScrolling, 0));
  ASSERT_TRUE(fMVRealize(object_, nullptr));
  EXPECT_EQ(YellowPixels(Paint()), 0) << "the hits name another topic";
}

TEST_F(SearchTest, ScrollToHighlightBringsHitIntoView) {
  std::optional<MVHighlightSet> set;
  ASSERT_TRUE(hMVTopicListFromQuery(title_, 0, "move", std::nullopt, 0, &set));
  ASSERT_TRUE(fMVSetAddress(object_, vaMVConvertContextString(title_, "long"), kMVRegionScrolling, 0));
  ASSERT_TRUE(fMVRealize(object_, nullptr));
  hMVSetHighlights(object_, hMVHighlightsInTopic(set, TopicOf("long")), 1);
  const auto highlights = hMVGetHighlights(object_);
  ASSERT_TRUE(highlights);
  const std::int32_t count = lMVTopicHighlightCount(highlights);
  ASSERT_GE(count, 3);
  EXPECT_EQ(yMVGetYScrollPos(object_), 0);
  // Last, first, then middle: this scrolls down, back up and down again, so a hit must be found
  // from either direction.
  for (std::int32_t n : {count - 1, 0, count / 2}) {
    ASSERT_TRUE(fMVScrollToHighlight(object_, n));
    // Some point of the window now lies on the hit's first character.
    const MVHighlight& hit = highlights->hits[static_cast<std::size_t>(n)];
    bool seen = false;
    for (int y = 1; y < window_->height() && !seen; y += 3) {
      for (int x = 1; x < window_->width() && !seen; x += 3) {
        MVPointInfo point;
        // The return value is ignored because it is false over plain text, although the record is
        // filled all the same.
        fMVGetPointInfo(object_, x, y, &point, nullptr);
        seen = point.offset >= hit.start && point.offset < hit.end;
      }
    }
    EXPECT_TRUE(seen) << "hit " << n;
  }
  // The last jump went to the middle hit, which lies below the first windowful of text.
  EXPECT_GT(yMVGetYScrollPos(object_), 0);
  // Hits are numbered from 0, so count is one past the last.
  EXPECT_FALSE(fMVScrollToHighlight(object_, count));
}

TEST_F(SearchTest, MvrenderShowsQueryHitsAndRefusesAMalformedQuery) {
  const QString title = QString::fromStdString(mvtest::FixtureTitlePath());
  const QString output = QString::fromStdString(mvtest::ScratchDirectory()) + "/query-home.png";
  QProcess render;
  render.start(SUITE_PROGRAM_DIR "/mvrender", {title, "--topic", "home", "--width", "400",
                                               "--query", "details OR cell OR red OR tab OR home", "-o", output});
  ASSERT_TRUE(render.waitForFinished(60000));
  ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
  const QImage actual(output);
  EXPECT_GT(YellowPixels(actual), 100);
  const QString reference = QString(RUNTIME_TEST_DATA "/reference/query-home.png");
  if (test_support::UpdatingGoldenFiles()) {
    // QFile::copy does not overwrite an existing file, so the old reference has to go first.
    QFile::remove(reference);
    ASSERT_TRUE(QFile::copy(output, reference));
  } else {
    const QImage expected(reference);
    // The loop reads the same coordinates in both images, so the sizes must match first. A
    // reference that cannot be loaded is a null image of size 0 by 0 and fails here too.
    ASSERT_EQ(actual.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
      for (int x = 0; x < actual.width(); ++x) differing += actual.pixel(x, y) != expected.pixel(x, y);
    }
    // Fewer than one pixel in 200 may differ: an image of 400 by 300 has 120000 pixels and must
    // stay below 600.
    EXPECT_LT(differing, actual.width() * actual.height() / 200);
  }
  QProcess bad;
  // The operand after AND is missing. The program reports the query error's number on standard
  // error and ends with an exit code of its own.
  bad.start(SUITE_PROGRAM_DIR "/mvrender", {title, "--query", "scrolling AND", "-o", "/dev/null"});
  ASSERT_TRUE(bad.waitForFinished(60000));
  EXPECT_EQ(bad.exitCode(), 6);
  EXPECT_TRUE(bad.readAllStandardError().contains("2201"));
}

}  // namespace
