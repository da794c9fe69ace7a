/*
 * Opens keyword indexes as word wheels through the runtime's handle calls and checks listing,
 * prefix search, buffer limits, address windows and handle lifetime. One fixture opens the
 * compiled fixture title; the other first writes a small title to a scratch directory, so that
 * wheel positions and topic numbers can be checked as exact numbers. Both open the title in SetUp
 * and close it in TearDown, so a test that closes the title or ends the runtime itself must null
 * title_ afterwards. Two helpers turn a whole wheel, or one keyword's addresses, into vectors that
 * can be compared at once.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fixture_title.h"
#include "mediaview.h"
#include "platform/mediaview/format/title_writer.h"

namespace {

// Reads by position from 0 up to the length. A closed wheel has length -1, so the loop does not
// run and the list is empty.
std::vector<std::string> Keywords(HWORDWHEEL wheel) {
  std::vector<std::string> keywords;
  std::array<char, 261> buffer{};
  for (std::int32_t i = 0; i < lMVWordWheelLength(wheel); ++i) {
    // This is an expectation and not an assertion, so the loop goes on after a failed lookup. The
    // buffer is reused, and the entry added then repeats whatever it held before.
    EXPECT_EQ(nMVWordWheelLookup(wheel, i, buffer, 261), 0) << i;
    keywords.emplace_back(buffer.data());
  }
  return keywords;
}

// Takes at most 16 addresses. An error (-1) and an unknown keyword (0) both end as an empty
// vector, so callers check the size before they index.
std::vector<ADDR> Addresses(HWORDWHEEL wheel, const char* keyword) {
  std::vector<ADDR> addresses(16, -7);
  const std::int32_t n = lMVKeyIndexGetAddrs(wheel, keyword, 0, 16, addresses);
  addresses.resize(static_cast<std::size_t>(std::max(n, 0)));
  return addresses;
}

// The compiled runtime fixture: keyword index K holds "start" and "welcome" (the home topic) and
// "details".
class FixtureWordWheel : public ::testing::Test {
 protected:
  // A failed assertion here skips the test body, but TearDown still runs, with title_ null if the
  // open did not succeed.
  void SetUp() override {
    mvtest::EnsureApplication();
    std::string log;
    const std::string path = mvtest::FixtureTitlePath(&log);
    ASSERT_FALSE(path.empty()) << log;
    title_ = hMVTitleOpenEx(path.c_str(), nullptr);
    ASSERT_TRUE(title_);
  }
  void TearDown() override { MVTitleClose(title_); }

  HTITLE title_ = nullptr;
};

TEST_F(FixtureWordWheel, ListsTheKeywordIndexInOrderWithItsTopics) {
  MVError error;
  HWORDWHEEL wheel = hMVWordWheelOpenTitle(title_, "|K", &error);
  ASSERT_TRUE(wheel) << error.text;
  EXPECT_EQ(error.number, 0);
  EXPECT_EQ(Keywords(wheel), (std::vector<std::string>{"details", "start", "welcome"}));
  // The capital W finds "welcome" at position 2, so the prefix search ignores case as well.
  EXPECT_EQ(lMVWordWheelPrefix(wheel, "W"), 2);

  EXPECT_EQ(nMVKeyIndexGetCount(wheel, "welcome"), 1);
  const auto welcome = Addresses(wheel, "welcome");
  ASSERT_EQ(welcome.size(), 1u);
  // Both sides go through the title's own conversions, so the test does not depend on how an
  // address encodes its topic.
  EXPECT_EQ(vaMVConvertAddr(title_, welcome[0]), vaMVConvertContextString(title_, "home"));
  const auto details = Addresses(wheel, "Details");
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(vaMVConvertAddr(title_, details[0]), vaMVConvertContextString(title_, "details"));
  MVWordWheelClose(wheel);
}

TEST_F(FixtureWordWheel, RefusesBadNamesAndHandles) {
  int stranger = 0;
  const struct {
    HTITLE title;
    const char* name;
    std::uint16_t number;
  } cases[] = {
      {title_, "|Z", kMVErrorFileNotFound},  // no such index
      {title_, "K", kMVErrorInvalidValue},
      {title_, "|KK", kMVErrorInvalidValue},
      {title_, nullptr, kMVErrorInvalidValue},
      {nullptr, "|K", kMVErrorInvalidValue},
      {reinterpret_cast<HTITLE>(&stranger), "|K", kMVErrorInvalidValue},  // never returned
  };
  for (const auto& c : cases) {
    MVError error;
    EXPECT_EQ(hMVWordWheelOpenTitle(c.title, c.name, &error), nullptr) << (c.name ? c.name : "");
    EXPECT_EQ(error.number, c.number) << (c.name ? c.name : "");
    EXPECT_FALSE(error.text.empty());
  }

  HWORDWHEEL closed = hMVWordWheelOpenTitle(title_, "|K");
  ASSERT_TRUE(closed);
  MVWordWheelClose(closed);
  std::array<char, 16> buffer{};
  std::array<ADDR, 4> addresses{};
  MVError error;
  // After the close, the length, prefix, count and address calls answer -1, while the lookup
  // returns the error number itself.
  EXPECT_EQ(lMVWordWheelLength(closed), -1);
  EXPECT_EQ(nMVWordWheelLookup(closed, 0, buffer, 16, &error), kMVErrorInvalidValue);
  EXPECT_EQ(error.number, kMVErrorInvalidValue);
  EXPECT_EQ(lMVWordWheelPrefix(closed, "s"), -1);
  EXPECT_EQ(nMVKeyIndexGetCount(closed, "start"), -1);
  EXPECT_EQ(lMVKeyIndexGetAddrs(closed, "start", 0, 4, addresses), -1);
  MVWordWheelClose(closed);  // a second close is ignored
}

// The wheel shares ownership of the title's data, so closing the title handle must not take the
// reader away from it.
TEST_F(FixtureWordWheel, StaysUsableAfterItsTitleIsClosed) {
  HWORDWHEEL wheel = hMVWordWheelOpenTitle(title_, "|K");
  ASSERT_TRUE(wheel);
  MVTitleClose(title_);
  // TearDown closes title_ again, so the closed handle is dropped here.
  title_ = nullptr;
  EXPECT_EQ(Keywords(wheel), (std::vector<std::string>{"details", "start", "welcome"}));
  EXPECT_EQ(nMVKeyIndexGetCount(wheel, "start"), 1);
  MVWordWheelClose(wheel);
}

// MVTerminate empties the runtime's tables, so the wheel's handle is no longer found and its
// length reads -1.
TEST_F(FixtureWordWheel, TerminateClosesOpenWordWheels) {
  HWORDWHEEL wheel = hMVWordWheelOpenTitle(title_, "|K");
  ASSERT_TRUE(wheel);
  MVTerminate(nullptr);
  title_ = nullptr;
  EXPECT_EQ(lMVWordWheelLength(wheel), -1);
}

// A title written for these tests: keywords that differ in case and letters outside ASCII, one
// keyword on four topics.
class WrittenWordWheel : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = mvtest::ScratchDirectory() + "/WordWheel.M14";
    {
      // The writer lives in this inner block, so it is destroyed before the file is opened for
      // reading below.
      auto writer = titlefile::TitleWriter::Create(path, {});
      ASSERT_TRUE(writer.ok()) << writer.error().message;
      titlefile::TitleWriter& w = **writer;
      const std::uint32_t k = w.DeclareKeywordIndex("K", "Keywords");
      // No topic uses index E; it gives the prefix test a wheel of length 0.
      w.DeclareKeywordIndex("E", "Empty");
      // Positions in this list are the topic numbers 0 to 4. In its three spellings "banana" is on
      // topics 0, 1, 2 and 4; topic 3 has only "Crème".
      const std::vector<std::vector<std::string>> topics = {
          {"banana", "Cherry"}, {"Banana", "apple"}, {"BANANA", "banana split"},
          {"Crème"}, {"banana"}};
      for (const auto& keywords : topics) {
        titlefile::TopicInput topic;
        for (const std::string& keyword : keywords) topic.keywords.emplace_back(k, keyword);
        ASSERT_TRUE(w.AddTopic(topic).ok());
      }
      ASSERT_TRUE(w.Finish({titlefile::CharStyle{}}, 0).ok());
    }
    title_ = hMVTitleOpenEx(path.c_str(), nullptr);
    ASSERT_TRUE(title_);
    wheel_ = hMVWordWheelOpenTitle(title_, "|K");
    ASSERT_TRUE(wheel_);
  }
  void TearDown() override {
    MVWordWheelClose(wheel_);
    MVTitleClose(title_);
  }

  HTITLE title_ = nullptr;
  HWORDWHEEL wheel_ = nullptr;
};

// Eight keyword entries were written, but the four spellings of "banana" fold into one, which
// leaves five. The spelling kept is that of topic 0.
TEST_F(WrittenWordWheel, SortsWithoutRegardToCaseKeepingTheFirstSpelling) {
  EXPECT_EQ(lMVWordWheelLength(wheel_), 5);
  EXPECT_EQ(Keywords(wheel_),
            (std::vector<std::string>{"apple", "banana", "banana split", "Cherry", "Crème"}));
}

// The wheel is apple 0, banana 1, banana split 2, Cherry 3, Crème 4. "banana " with its blank
// passes over "banana" and selects 2; "bz" matches nothing and selects 3, where it would be
// inserted. Text that sorts after the last keyword gives 4 and not 5, so a result other than -1 is
// a valid position.
TEST_F(WrittenWordWheel, PrefixSelectsTheFirstMatchOrWhereTheTextWouldSort) {
  const struct {
    const char* text;
    std::int32_t position;
  } cases[] = {
      {"", 0},         {"a", 0},       {"BAN", 1},     {"banana ", 2}, {"Banana S", 2},
      {"ch", 3},       {"CRÈ", 4},     {"crème", 4},   {"aa", 0},  // before the first
      {"bz", 3},       {"b ", 1},      {"cz", 4},      {"zebra", 4},  // after the last
      {"apple pie", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(lMVWordWheelPrefix(wheel_, c.text), c.position) << c.text;
  EXPECT_EQ(lMVWordWheelPrefix(wheel_, nullptr), -1);

  HWORDWHEEL empty = hMVWordWheelOpenTitle(title_, "|E");
  ASSERT_TRUE(empty);
  EXPECT_EQ(lMVWordWheelLength(empty), 0);
  // With no keyword there is no position to select, so even ordinary text gives -1.
  EXPECT_EQ(lMVWordWheelPrefix(empty, "a"), -1);
  MVWordWheelClose(empty);
}

// One byte is kept for the terminating null. Size 4 leaves three bytes, which would end inside è,
// so the result is "Cr"; size 5 leaves four and gives "Crè".
TEST_F(WrittenWordWheel, LookupCutsTheKeywordToTheBufferBetweenCharacters) {
  // "Crème" is six bytes: C r 0xC3 0xA8 m e.
  const struct {
    std::int32_t size;
    std::size_t span;
    const char* text;  // null: the buffer is left as it was
  } cases[] = {
      {0, 16, nullptr}, {-3, 16, nullptr}, {1, 16, ""},   {3, 16, "Cr"},   {4, 16, "Cr"},
      {5, 16, "Crè"},   {6, 16, "Crèm"},   {7, 16, "Crème"}, {261, 16, "Crème"},
      {261, 4, "Cr"},  // the span bounds the write whatever size says
  };
  for (const auto& c : cases) {
    std::array<char, 16> buffer;
    // The filler shows which bytes the call wrote: buffer[0] must survive a size of zero or less,
    // and the byte just after the span must survive in the short span case.
    buffer.fill('#');
    EXPECT_EQ(nMVWordWheelLookup(wheel_, 4, std::span(buffer.data(), c.span), c.size), 0);
    if (c.text) {
      EXPECT_STREQ(buffer.data(), c.text) << c.size << " " << c.span;
    } else {
      EXPECT_EQ(buffer[0], '#') << c.size;
    }
    if (c.span < buffer.size()) {
      EXPECT_EQ(buffer[c.span], '#') << "written past the span";
    }
  }

  std::array<char, 16> buffer{};
  MVError error;
  // 5 is the first position past the end of this five-keyword wheel.
  for (std::int32_t outside : {-1, 5, 1000}) {
    EXPECT_EQ(nMVWordWheelLookup(wheel_, outside, buffer, 16, &error), kMVErrorInvalidValue);
    EXPECT_EQ(error.number, kMVErrorInvalidValue) << outside;
  }
}

TEST_F(WrittenWordWheel, KeyIndexGivesTheAddressesInWindows) {
  std::vector<ADDR> topics;
  for (std::int32_t n : {0, 1, 2, 4}) topics.push_back(vaMVConvertTopicNumber(title_, n));
  EXPECT_EQ(nMVKeyIndexGetCount(wheel_, "banana"), 4);
  EXPECT_EQ(nMVKeyIndexGetCount(wheel_, "BaNaNa"), 4);
  EXPECT_EQ(nMVKeyIndexGetCount(wheel_, "banan"), 0) << "whole keywords only";
  EXPECT_EQ(Addresses(wheel_, "banana"), topics);

  // The keyword has four addresses. A window is cut by the count, the array and the addresses left
  // after first: {3, 5, 8} leaves one, and first at 4 or 99 leaves none without an error.
  const struct {
    std::int32_t first, count;
    std::size_t arraySize;
    std::vector<ADDR> expected;
  } cases[] = {
      {0, 4, 4, topics},
      {1, 2, 4, {topics[1], topics[2]}},
      {3, 5, 8, {topics[3]}},  // the count runs past the end
      {0, 4, 2, {topics[0], topics[1]}},  // the array is shorter than the count
      {0, 0, 4, {}},
      {4, 1, 4, {}},  // first at the end
      {99, 1, 4, {}},
  };
  for (const auto& c : cases) {
    std::vector<ADDR> array(c.arraySize, -7);
    MVError error;
    const std::int32_t n = lMVKeyIndexGetAddrs(wheel_, "Banana", c.first, c.count, array, &error);
    EXPECT_EQ(n, static_cast<std::int32_t>(c.expected.size())) << c.first << "," << c.count;
    EXPECT_EQ(error.number, 0);
    array.resize(c.expected.size());
    EXPECT_EQ(array, c.expected) << c.first << "," << c.count;
  }

  std::array<ADDR, 4> array{};
  MVError error;
  EXPECT_EQ(lMVKeyIndexGetAddrs(wheel_, "durian", 0, 4, array, &error), 0);
  EXPECT_EQ(error.number, 0) << "an unknown keyword has no addresses; it is no fault";
  // A negative first or count is refused, unlike a first beyond the end, which only gives an empty
  // window.
  for (auto [first, count] : {std::pair{-1, 1}, std::pair{0, -1}}) {
    EXPECT_EQ(lMVKeyIndexGetAddrs(wheel_, "banana", first, count, array, &error), -1);
    EXPECT_EQ(error.number, kMVErrorInvalidValue);
  }
  EXPECT_EQ(lMVKeyIndexGetAddrs(wheel_, nullptr, 0, 4, array, &error), -1);
  EXPECT_EQ(nMVKeyIndexGetCount(wheel_, nullptr, &error), -1);
  EXPECT_EQ(error.number, kMVErrorInvalidValue);
}

}  // namespace
