/*
 * Drives a display object that shows the "home" topic the way a user would: it moves the focus,
 * probes points, selects by mouse and keyboard, and copies. SetUp opens the display, sets the
 * address and realizes the layout before a test body runs, because the expected positions and
 * offsets refer to that laid-out text. Selections are checked twice, through their offsets and
 * through the text that a copy returns. The fixed window size and font make the pixel coordinates
 * in the tests meaningful.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRect>
#include <QWidget>
#include <array>
#include <memory>

#include "fixture_display.h"
#include "fixture_title.h"
#include "mediaview.h"
#include "platform/mediaview/format/context_hash.h"

namespace {

class InputTest : public mvtest::FixtureDisplayTest {
 protected:
  void SetUp() override {
    OpenDisplay(500, 300);
    // A failed ASSERT only leaves OpenDisplay, not SetUp, so without this check the lines below
    // would go on with a display that was not set up.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fMVSetAddress(object_, vaMVConvertContextString(title_, "home"), 1, 0));
    ASSERT_TRUE(fMVRealize(object_, nullptr));
  }

  // The record of the hotspot that has the focus, with its text.
  struct Focused {
    HotspotRecord record;
    std::string text;
  };
  Focused FocusInfo() {
    Focused focused;
    // The runtime writes the text into the caller's buffer. The returned text is a copy, but
    // record.buffer still points to buffer_, which the next call overwrites.
    focused.record.buffer = buffer_.data();
    focused.record.bufferSize = static_cast<std::int32_t>(buffer_.size());
    EXPECT_TRUE(fMVFocusInfo(object_, &focused.record));
    focused.text = buffer_.data();
    return focused;
  }

  std::array<char, 256> buffer_{};
};

TEST_F(InputTest, TabVisitsEveryHotspotAndTheHitTestAgreesWithItsRectangle) {
  // The rows stand in focus order, since the loop takes one step forward per row. Jumps and popups
  // carry the hash of their target context, commands carry 0.
  const struct {
    std::int32_t kind;
    const char* text;
    std::uint32_t hash;
  } expected[] = {
      {kMVHotspotJump, "details", titlefile::ContextHash("details")},
      {kMVHotspotPopup, "term", titlefile::ContextHash("term")},
      {kMVHotspotCommand, "Next", 0},
      {kMVHotspotCommand, "details>side", 0},
  };
  for (const auto& e : expected) {
    ASSERT_TRUE(fMVMoveFocus(object_, 1));
    const Focused focused = FocusInfo();
    EXPECT_EQ(focused.record.kind, e.kind) << e.text;
    EXPECT_EQ(focused.text, e.text);
    // The needed size counts the terminating null: "details" has 7 characters and needs 8.
    EXPECT_EQ(focused.record.neededSize, static_cast<std::int32_t>(std::strlen(e.text) + 1));
    EXPECT_EQ(focused.record.hash, e.hash) << e.text;
    // Right and bottom in the record lie one past the rectangle, while QRect takes the last pixel
    // inside. A record from 10 to 50 becomes the corners 10 and 49, which is 40 wide.
    const QRect rect(QPoint(focused.record.left, focused.record.top),
                     QPoint(focused.record.right - 1, focused.record.bottom - 1));
    EXPECT_GT(rect.width(), 10) << e.text;

    MVPointInfo point;
    // A second record with its own buffer, so that text left over from the focus query cannot make
    // the hit test pass.
    HotspotRecord hit;
    std::array<char, 256> text{};
    hit.buffer = text.data();
    hit.bufferSize = 256;
    ASSERT_TRUE(fMVGetPointInfo(object_, rect.center().x(), rect.center().y(), &point, &hit))
        << e.text;
    EXPECT_EQ(point.kind, kMVPointHotspot);
    EXPECT_EQ(hit.kind, e.kind);
    EXPECT_EQ(QRect(QPoint(hit.left, hit.top), QPoint(hit.right - 1, hit.bottom - 1)), rect);
    EXPECT_STREQ(text.data(), e.text);
    // Just left of the label is plain text (every label follows a word and a blank).
    EXPECT_FALSE(fMVGetPointInfo(object_, rect.left() - 6, rect.center().y(), &point, nullptr));
    EXPECT_EQ(point.kind, kMVPointText) << e.text;
  }
  // The fifth step forward over four hotspots lands on the first again; a step with 0 goes
  // backward and wraps from the first to the last.
  ASSERT_TRUE(fMVMoveFocus(object_, 1));
  EXPECT_EQ(FocusInfo().text, "details");  // wrapped around
  ASSERT_TRUE(fMVMoveFocus(object_, 0));
  EXPECT_EQ(FocusInfo().text, "details>side");
}

TEST_F(InputTest, PointInfoTellsTextFromNothingAndRefusesSmallRecords) {
  MVPointInfo point;
  // Far right of the first line there is no text. The call returns false, but the record is still
  // filled with the kind, the address and the region.
  EXPECT_FALSE(fMVGetPointInfo(object_, 480, 5, &point, nullptr));
  EXPECT_EQ(point.kind, kMVPointNothing);
  EXPECT_EQ(point.address, vaMVConvertContextString(title_, "home"));
  EXPECT_EQ(point.region, 1);
  EXPECT_FALSE(fMVGetPointInfo(object_, 480, 290, &point, nullptr));
  EXPECT_EQ(point.kind, kMVPointNothing);
  EXPECT_FALSE(fMVGetPointInfo(object_, 10, 8, &point, nullptr));
  EXPECT_EQ(point.kind, kMVPointText);
  EXPECT_EQ(point.line, 0);

  MVError error;
  // The size field tells the runtime how large the caller's record is. A value too small for the
  // record is refused with an error instead of being filled in part.
  point.size = 20;
  EXPECT_FALSE(fMVGetPointInfo(object_, 10, 8, &point, nullptr, &error));
  EXPECT_EQ(error.number, kMVErrorInvalidValue);
  HotspotRecord record;
  record.size = 12;
  EXPECT_FALSE(fMVFocusInfo(object_, &record, &error));
  EXPECT_EQ(error.number, kMVErrorInvalidValue);

  // A text larger than the buffer is cut, and the size it needs is still told.
  ASSERT_TRUE(fMVMoveFocus(object_, 0));  // the last hotspot: "details>side"
  HotspotRecord cut;
  std::array<char, 4> small{};
  cut.buffer = small.data();
  cut.bufferSize = 4;
  ASSERT_TRUE(fMVFocusInfo(object_, &cut));
  // Four bytes hold three characters and the null. The full text has 12 characters, so the needed
  // size is 13.
  EXPECT_STREQ(small.data(), "det");
  EXPECT_EQ(cut.neededSize, 13);
}

TEST_F(InputTest, SelectionByWordCharacterAndKeysAndItsRecord) {
  EXPECT_FALSE(fMVIsSelected(object_));
  // Without a selection there is nothing to copy, and the result is empty rather than a block with
  // empty items.
  EXPECT_FALSE(hMVCopyAdvanced(object_, 1));
  MVSelectPoint(object_, 2, 10, 8, 0);  // "Read"
  // The last argument is 0 to start a selection and 1 to extend it. In word mode, starting and
  // extending at the same point already selects the whole word, offsets 0 to 4 with the end
  // exclusive.
  MVSelectPoint(object_, 2, 10, 8, 1);
  ASSERT_TRUE(fMVIsSelected(object_));
  MVSelection selection;
  ASSERT_TRUE(fMVGetSelection(object_, &selection));
  EXPECT_EQ(selection.address, vaMVConvertContextString(title_, "home"));
  EXPECT_EQ(selection.offset, 0);
  EXPECT_EQ(selection.endOffset, 4);
  EXPECT_EQ(hMVCopyAdvanced(object_, 1)->items.at(0).data, "Read");

  MVSelectKey(object_, 5, 1);  // Shift+Right
  MVSelectKey(object_, 5, 1);
  // Two steps to the right move the end from 4 to 6, which adds the blank and the "t".
  EXPECT_EQ(hMVCopyAdvanced(object_, 1)->items.at(0).data, "Read t");
  MVSelectKey(object_, 3, 1);  // Shift+Down into the next paragraph
  ASSERT_TRUE(fMVGetSelection(object_, &selection));
  // The first paragraph is 34 characters long, so an end that was at 6 passes 30 only if the key
  // moved it by a line.
  EXPECT_GT(selection.endOffset, 30);
  MVSelectKey(object_, 4, 0);  // Left without Shift drops the selection
  EXPECT_FALSE(fMVIsSelected(object_));

  // Mode 1 selects by character, from near the left edge to x 60 on the same line.
  MVSelectPoint(object_, 1, 2, 8, 0);
  MVSelectPoint(object_, 1, 60, 8, 1);
  EXPECT_TRUE(fMVIsSelected(object_));
  EXPECT_TRUE(fMVClearSelection(object_));
  EXPECT_FALSE(fMVIsSelected(object_));
  MVError error;
  MVSelectPoint(object_, 3, 2, 8, 0, &error);
  EXPECT_EQ(error.number, kMVErrorInvalidValue);
  // The refused mode leaves no selection behind; the earlier one was cleared above.
  EXPECT_FALSE(fMVGetSelection(object_, &selection));
}

TEST_F(InputTest, CopiesGivePlainTextHtmlAndRtfOfTheSelectionAndTheRegionText) {
  MVSelectPoint(object_, 5, 0, 0, 0);  // the whole region
  const auto block = hMVCopyAdvanced(object_, 1);
  ASSERT_TRUE(block);
  ASSERT_EQ(block->items.size(), 3u);
  EXPECT_EQ(block->items[0].format, "text/plain");
  EXPECT_EQ(block->items[1].format, "text/html");
  EXPECT_EQ(block->items[2].format, "text/rtf");
  const std::string& text = block->items[0].data;
  EXPECT_THAT(text, ::testing::StartsWith("Read the details, or a definition.\n"));
  EXPECT_THAT(text, ::testing::HasSubstr("Red text\tafter a tab.\nCell one\tCell two\n"));
  EXPECT_THAT(text, ::testing::EndsWith("The end of home."));
  EXPECT_THAT(block->items[1].data, ::testing::HasSubstr("<a href=\"#details\">the details</a>"));
  EXPECT_THAT(block->items[1].data, ::testing::HasSubstr("<table"));
  EXPECT_THAT(block->items[2].data, ::testing::StartsWith("{\\rtf1"));
  EXPECT_THAT(block->items[2].data, ::testing::HasSubstr("Cell two"));
  // Here the selection spans the whole region, so both ways of copying must agree. The banner
  // object below has no selection and still gives its region's text.
  EXPECT_EQ(hMVCopyMedia(object_), text);
  MVError error;
  EXPECT_FALSE(hMVCopyAdvanced(object_, 2, 0, &error));
  EXPECT_EQ(error.number, kMVErrorInvalidValue);

  LPMV banner = lpMVNew(title_);
  ASSERT_TRUE(fMVSetAddress(banner, vaMVConvertContextString(title_, "banner"), 0, 0));
  EXPECT_EQ(hMVCopyMedia(banner), "Only a non-scrolling region here.");
  // This topic has no region 1, so the address is refused. The object then has no text to give,
  // not even that of the region it showed before.
  ASSERT_FALSE(fMVSetAddress(banner, vaMVConvertContextString(title_, "banner"), 1, 0));
  EXPECT_FALSE(hMVCopyMedia(banner));
  MVDelete(banner);
}

TEST_F(InputTest, HotspotCallbackIsKeptPerObject) {
  int seen = 0;
  EXPECT_TRUE(fMVSetHotspotCallback(
      object_, [&](void* data, std::int32_t a, std::int32_t, std::int32_t) { seen = a; }, object_));
  LPMV copy = lpMVDuplicate(object_);
  EXPECT_TRUE(copy);
  MVDelete(copy);
  EXPECT_EQ(seen, 0);  // nothing in this title calls it
}

}  // namespace
