/*
 * Checks the title routines on the compiled fixture: opening, information items, address
 * conversion, browse order and driver names. Each test gets a fresh handle from SetUp, although
 * the file behind it is compiled only once. The tests share one view of addresses, in which the
 * topic number sits above the low eight bits and vaNil stands for failure. The last test passes
 * null, closed and deleted handles to the routines and expects a defined failure value from those
 * that return one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <array>
#include <fstream>

#include "fixture_title.h"
#include "mediaview.h"
#include "platform/mediaview/format/context_hash.h"

namespace {

class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::EnsureApplication();
    std::string log;
    path_ = mvtest::FixtureTitlePath(&log);
    ASSERT_FALSE(path_.empty()) << log;
    MVError error;
    title_ = hMVTitleOpenEx(path_.c_str(), nullptr, &error);
    ASSERT_TRUE(title_) << error.text;
    EXPECT_EQ(error.number, 0);
  }
  void TearDown() override { MVTitleClose(title_); }

  // Gives vaNil for a name the title does not know, so tests that depend on a context compare
  // against it.
  VA Context(const char* context) { return vaMVConvertContextString(title_, context); }

  std::string path_;
  HTITLE title_ = nullptr;
};

TEST_F(TitleTest, InfoItemsGiveNameCountsGroupsIndexesAndTopicTitles) {
  std::array<char, 256> buffer{};
  // The result is the full length without the null, 15 for this name, whatever the buffer size. A
  // size of 4 leaves three characters and the null, "Run", and still returns 15.
  EXPECT_EQ(lMVTitleGetInfo(title_, 1, 255, buffer), 15);
  EXPECT_STREQ(buffer.data(), "Runtime Fixture");
  EXPECT_EQ(lMVTitleGetInfo(title_, 1, 4, buffer), 15);  // cut to the size given
  EXPECT_STREQ(buffer.data(), "Run");
  EXPECT_EQ(lMVTitleGetInfo(title_, 11, 0), 7);

  std::vector<std::string> groups;
  // The parameter packs the item's index into the high 16 bits and the buffer size into the low
  // ones: index 1 with 256 bytes is 65792. An index past the last group gives -1 and ends the
  // loop.
  for (int n = 0; lMVTitleGetInfo(title_, 13, n * 65536 + 256, buffer) != -1; ++n) {
    groups.emplace_back(buffer.data());
  }
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].substr(0, groups[0].find('.')), "_1");
  EXPECT_NE(groups[0].find("\"Tour\""), std::string::npos);
  EXPECT_EQ(groups[1].substr(0, groups[1].find('.')), "2");

  // For an index the result is its letter, not a length, and a missing index gives 0 where a
  // missing group gives -1.
  EXPECT_EQ(lMVTitleGetInfo(title_, 14, 0 * 65536 + 256, buffer), 'K');
  EXPECT_STREQ(buffer.data(), "Keywords");
  EXPECT_EQ(lMVTitleGetInfo(title_, 14, 1 * 65536 + 256, buffer), 0);

  const VA home = Context("home");
  // Here the whole parameter is the topic number, which is the address without its low eight bits:
  // address 0x300 belongs to topic 3.
  EXPECT_GT(lMVTitleGetInfo(title_, 102, home >> 8, buffer), 0);
  EXPECT_STREQ(buffer.data(), "Home Page");
  EXPECT_EQ(lMVTitleGetInfo(title_, 102, 99, buffer), -1);
  EXPECT_EQ(lMVTitleGetInfo(title_, 102, -5, buffer), -1);
  EXPECT_EQ(lMVTitleGetInfo(title_, 77, 0, buffer), -1);
}

TEST_F(TitleTest, AddressesConvertFromEveryKindOfName) {
  const VA home = Context("home");
  ASSERT_NE(home, vaNil);
  EXPECT_EQ(vaMVGetContents(title_), home);
  EXPECT_EQ(Context("HOME"), home);  // letter case does not count
  // The hash ignores letter case as well, so "Details" finds the context "details".
  EXPECT_EQ(vaMVConvertHash(title_, titlefile::ContextHash("Details")), Context("details"));
  EXPECT_EQ(vaMVConvertTopicNumber(title_, home >> 8), home);
  EXPECT_EQ(vaMVConvertAddr(title_, home), home);
  // The title has seven topics, numbered 0 to 6, so topic 7 and address 7 << 8 are the first past
  // the end.
  const struct {
    const char* what;
    VA address;
  } failures[] = {
      {"unknown context", Context("nowhere")},
      {"unknown hash", vaMVConvertHash(title_, 12345)},
      {"topic past the end", vaMVConvertTopicNumber(title_, 7)},
      {"negative topic", vaMVConvertTopicNumber(title_, -1)},
      {"address past the end", vaMVConvertAddr(title_, 7 << 8)},
      {"no address", vaMVConvertAddr(title_, -1)},
      {"null context", vaMVConvertContextString(title_, nullptr)},
  };
  for (const auto& failure : failures) EXPECT_EQ(failure.address, vaNil) << failure.what;
}

TEST_F(TitleTest, BrowseNeighboursFollowTheSequence) {
  LPMV object = lpMVNew(title_);
  ASSERT_TRUE(object);
  const char* sequence[] = {"home", "details", "long", "office"};
  for (std::size_t i = 0; i < std::size(sequence); ++i) {
    ASSERT_TRUE(fMVSetAddress(object, Context(sequence[i]), 1, 0));
    // The ends of the sequence have no neighbour on one side. The runtime reports -1 there, which
    // vaMVConvertAddr turns into vaNil, so one comparison serves the ends and the middle.
    const VA next = i + 1 < std::size(sequence) ? Context(sequence[i + 1]) : vaNil;
    const VA prev = i > 0 ? Context(sequence[i - 1]) : vaNil;
    EXPECT_EQ(vaMVConvertAddr(title_, addrMVGetNext(object)), next) << sequence[i];
    EXPECT_EQ(vaMVConvertAddr(title_, addrMVGetPrev(object)), prev) << sequence[i];
  }
  ASSERT_TRUE(fMVSetAddress(object, Context("term"), 1, 0));  // in no sequence
  EXPECT_EQ(addrMVGetNext(object), -1);
  EXPECT_EQ(addrMVGetPrev(object), -1);
  MVDelete(object);
}

TEST_F(TitleTest, YieldCallbackRunsDuringOpenAndCanStopIt) {
  int calls = 0;
  // The comma expression counts the call and returns 0, which lets the opening go on; any other
  // value, like the 1 below, stops it.
  HTITLE opened = hMVTitleOpenEx(path_.c_str(), [&](std::int32_t) { return ++calls, 0; });
  EXPECT_TRUE(opened);
  EXPECT_GE(calls, 1);
  MVTitleClose(opened);
  MVError error;
  EXPECT_FALSE(hMVTitleOpenEx(
      path_.c_str(), [](std::int32_t) { return 1; }, &error));
  EXPECT_EQ(error.number, kMVErrorStopped);
}

TEST_F(TitleTest, DriverNamesFindTitlesByNameOnly) {
  const std::int32_t driver = nMVTitleAddDriver("MVTTL14C.DLL");
  ASSERT_GT(driver, 0);
  // Adding the same driver again, in other letter case, gives the number it already has; an
  // unknown driver gives 0.
  EXPECT_EQ(nMVTitleAddDriver("mvttl14c.dll"), driver);
  EXPECT_EQ(nMVTitleAddDriver("OTHER.DLL"), 0);
  const QString before = QDir::currentPath();
  // The name carries no folder and is looked up in the current directory, so the test moves there.
  // The checks up to the restore are all EXPECT, because a failed ASSERT would skip it and leave
  // later tests in this directory.
  QDir::setCurrent(QFileInfo(QString::fromStdString(path_)).absolutePath());
  const std::string name = ":" + std::to_string(driver) + "[fixture0";  // case is ignored
  HTITLE opened = hMVTitleOpenEx(name.c_str(), nullptr);
  EXPECT_TRUE(opened);
  EXPECT_EQ(vaMVGetContents(opened), vaMVGetContents(title_));
  MVTitleClose(opened);
  MVError error;
  // In turn: a name with a folder in it, a title that does not exist, a driver number never handed
  // out, no number, and no bracket. They all end in the same error.
  for (const std::string& bad :
       {":" + std::to_string(driver) + "[../fixture/Fixture0",
        ":" + std::to_string(driver) + "[Missing0", std::string(":99[Fixture0"),
        std::string(":[Fixture0"), std::string(":3Fixture")}) {
    EXPECT_FALSE(hMVTitleOpenEx(bad.c_str(), nullptr, &error)) << bad;
    EXPECT_EQ(error.number, kMVErrorCannotAccess) << bad;
  }
  QDir::setCurrent(before);
}

// A title that fails to open, a closed handle and a bad address: every routine gives its
// failure value and nothing crashes.
TEST_F(TitleTest, DamagedTitleAndBadHandlesGiveFailureValuesEverywhere) {
  const std::string damaged = mvtest::ScratchDirectory() + "/Damaged.M14";
  {
    // The first third of a real title keeps a valid beginning but loses the rest. The block closes
    // both streams, so the bytes are on disk before the file is opened below.
    std::ifstream in(path_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream out(damaged, std::ios::binary);
    out << bytes.substr(0, bytes.size() / 3);
  }
  const std::string garbage = mvtest::ScratchDirectory() + "/Garbage.M14";
  std::ofstream(garbage) << "not a title at all";
  MVError error;
  for (const std::string& file : {damaged, garbage, mvtest::ScratchDirectory() + "/None.M14"}) {
    EXPECT_FALSE(hMVTitleOpenEx(file.c_str(), nullptr, &error)) << file;
    EXPECT_NE(error.number, 0) << file;
  }
  EXPECT_FALSE(hMVTitleOpenEx(nullptr, nullptr, &error));
  EXPECT_FALSE(hMVTitleOpenEx("", nullptr, &error));

  HTITLE closed = hMVTitleOpenEx(path_.c_str(), nullptr);
  MVTitleClose(closed);
  // The closed handle is still a non-null value, so the routines must recognise that it is no
  // longer open; a test for null alone would not do.
  for (HTITLE bad : {HTITLE{nullptr}, closed}) {
    std::array<char, 64> buffer{};
    EXPECT_EQ(lMVTitleGetInfo(bad, 1, 64, buffer), -1);
    EXPECT_EQ(lMVTitleGetInfo(bad, 11, 0), -1);
    EXPECT_EQ(vaMVGetContents(bad), vaNil);
    EXPECT_EQ(vaMVConvertHash(bad, 1), vaNil);
    EXPECT_EQ(vaMVConvertContextString(bad, "home"), vaNil);
    EXPECT_EQ(vaMVConvertTopicNumber(bad, 0), vaNil);
    EXPECT_EQ(vaMVConvertAddr(bad, 0), vaNil);
    EXPECT_FALSE(lpMVNew(bad, &error));
    EXPECT_EQ(error.number, kMVErrorInvalidValue);
    MVTitleClose(bad);  // closing twice is harmless
  }

  LPMV object = lpMVNew(title_);
  EXPECT_FALSE(fMVSetAddress(object, vaNil, 1, 0, &error));
  EXPECT_EQ(error.number, kMVErrorInvalidValue);
  // This address means topic 0x7FFFFF, far past the seven topics; the next call has a good address
  // but no such region.
  EXPECT_FALSE(fMVSetAddress(object, 0x7FFFFF00, 1, 0, &error));
  EXPECT_FALSE(fMVSetAddress(object, Context("home"), 7, 0, &error));
  MVDelete(object);

  HotspotRecord record;
  MVPointInfo point;
  MVSelection selection;
  for (LPMV bad : {LPMV{nullptr}, object}) {  // object is deleted by now
    EXPECT_FALSE(lpMVDuplicate(bad));
    EXPECT_FALSE(fMVSetWindow(bad, nullptr));
    EXPECT_EQ(hwndMVGetWindow(bad), nullptr);
    EXPECT_FALSE(fMVSetTitle(bad, title_));
    EXPECT_FALSE(fMVSetAddress(bad, Context("home"), 1, 0));
    EXPECT_EQ(MVGetAddress(bad).address, vaNil);
    EXPECT_FALSE(fMVHasSR(bad));
    EXPECT_FALSE(fMVHasNSR(bad));
    EXPECT_EQ(hMVGetTitle(bad), nullptr);
    EXPECT_EQ(lMVTopicNumber(bad), -1);
    EXPECT_FALSE(hMVGetName(bad));
    EXPECT_FALSE(hMVGetData(bad));
    EXPECT_EQ(addrMVGetNext(bad), -1);
    EXPECT_EQ(addrMVGetPrev(bad), -1);
    EXPECT_FALSE(fMVRealize(bad, nullptr));
    EXPECT_FALSE(fMVApplyToDC(bad, DC{}, nullptr));
    EXPECT_EQ(ptMVGetSize(bad).y, 0);
    EXPECT_EQ(ptMVGetScrollSizes(bad).y, 0);
    EXPECT_EQ(ptMVEstimateSize(bad).y, 0);
    MVPoint amount;
    std::int32_t top = 0, bottom = 0;
    EXPECT_EQ(yMVScrollY(bad, &amount, &top, &bottom, 1, 0), 0);
    EXPECT_EQ(xMVScrollX(bad, &amount, 1, 0), 0);
    EXPECT_EQ(yMVGetYScrollPos(bad), 0);
    EXPECT_FALSE(fMVSetMagnifier(bad, 150));
    EXPECT_EQ(iMVGetMagnifier(bad), 0);
    EXPECT_FALSE(fMVHighlightHotspots(bad, 1));
    EXPECT_FALSE(fMVAllowEWSelection(bad, 1));
    EXPECT_FALSE(fMVGetPointInfo(bad, 1, 1, &point, &record));
    // Routines without a result, here and at the end of the loop, have nothing to compare; the
    // check is that the test runs on past them.
    MVSelectPoint(bad, 1, 1, 1, 0);
    MVSelectKey(bad, 3, 1);
    EXPECT_FALSE(fMVClearSelection(bad));
    EXPECT_FALSE(fMVIsSelected(bad));
    EXPECT_FALSE(fMVGetSelection(bad, &selection));
    EXPECT_FALSE(fMVMoveFocus(bad, 1));
    EXPECT_FALSE(fMVFocusInfo(bad, &record));
    EXPECT_FALSE(fMVSetHotspotCallback(bad, {}, nullptr));
    EXPECT_FALSE(hMVCopyAdvanced(bad, 1));
    EXPECT_FALSE(hMVCopyMedia(bad));
    MVHidePartialLines(bad, 1);
    MVSetBkColor(bad, 0);
    MVSetKerningBoundary(bad, 5);
    MVUnrealize(bad);
    MVActivate(bad, 1);
    MVDelete(bad);
  }
}

}  // namespace
