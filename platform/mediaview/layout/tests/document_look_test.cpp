// What the document says about how its text looks, as the layout draws it: small capitals,
// right-to-left paragraphs, distributed lines, the depth of a line holding a picture and where
// tab stops are measured from.
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "region_builder.h"

namespace topiclayout {
namespace {

using namespace fixture;

// Judges the look by ink: paragraphs are laid out in a view 300 px wide unless a test says
// otherwise, rendered on white, and the pixels that are not white show where the text went. Bounds
// leave a few pixels of slack because a glyph's ink seldom starts exactly at its origin.
class DocumentLookTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApplication(); }

  static std::unique_ptr<TopicLayout> Make(std::vector<titlefile::TopicParagraph> paragraphs,
                                           QSize view = QSize(300, 400)) {
    auto layout = std::make_unique<TopicLayout>(RegionOf(std::move(paragraphs)), TestStyles(),
                                                TestSettings());
    layout->SetViewSize(view);
    layout->Realize();
    return layout;
  }
  // The ink of one line of a laid-out region.
  static QRect LineInk(TopicLayout& layout, const QImage& image, int line) {
    // A line's band runs to the top of the next one; the last line has no next, so its band ends
    // at the laid-out height. The two agree only while the view is not scrolled, since tops are
    // given in view coordinates.
    const int top = layout.LineTopInView(line);
    const int bottom = line + 1 < layout.lineCount() ? layout.LineTopInView(line + 1)
                                                     : layout.LaidOutSize().height();
    return InkBox(image, QRect(0, top, image.width(), bottom - top));
  }
  static QRect InkOf(titlefile::TopicParagraph paragraph) {
    auto layout = Make({std::move(paragraph)});
    const QImage image = Render(*layout);
    return LineInk(*layout, image, 0);
  }
};

// These letters run right to left by themselves, so the cases can tell the paragraph's direction
// from that of its text.
constexpr const char* kHebrew = "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";

TEST_F(DocumentLookTest, SmallCapitalsAndCapitalsAreDrawnAsCapitals) {
  // "P" has no descender, so the bottom of its ink marks the baseline and its top the height of a
  // full capital.
  const QRect capital = InkOf(Para("P", 0));
  struct Case {
    std::uint32_t style;
    const char* text;
    bool smaller;  // than the plain capital before it
  };
  const Case cases[] = {
      {0, "pppp", false},  // plain lower case: the baseline check below sees its descender
      {5, "pppp", true},
      {5, "PPPP", false},
      {6, "pppp", false},
  };
  for (const Case& c : cases) {
    auto layout = Make({ParaOf(Styled("P", 0), Styled(c.text, c.style))});
    const QImage image = Render(*layout);
    // The area starts just right of the first "P" and goes 10 px below the baseline, so a
    // descender of the text after it is seen.
    const QRect rest = InkBox(image, QRect(capital.right() + 1, 0, 250, capital.bottom() + 10));
    const bool onBaseline = rest.bottom() == capital.bottom();
    EXPECT_EQ(onBaseline, c.style != 0) << "style " << c.style << " " << c.text;
    if (c.style == 0) continue;
    // Small capitals made from lower case must start more than one pixel below the full capital's
    // top; a difference of one pixel counts as the same height.
    EXPECT_EQ(rest.top() > capital.top() + 1, c.smaller) << "style " << c.style << " " << c.text;
  }
  // Capitals are made one character for one ("ß" has no single capital): places in the
  // text stay where they were.
  for (std::uint32_t style : {5u, 6u}) {
    auto layout = Make({Para("Straße caps", style)});
    // The point lies right of the text, so the hit gives the end offset. "Straße caps" has 11
    // characters; turning "ß" into "SS" would make it 12.
    EXPECT_EQ(layout->HitTest(QPoint(290, 8)).offset, 11) << "style " << style;
  }
}

TEST_F(DocumentLookTest, RightToLeftParagraphsAlignAndIndentFromTheRight) {
  struct Case {
    const char* name;
    bool rightToLeft;
    rtf::Alignment alignment;
    std::int32_t firstLineIndent;
    int line;
    int left, right;  // where the line's ink may start and end
  };
  // In a right-to-left paragraph Left means the start and Right the end, so Left puts the ink in
  // the right half, 150 to 300. An indent of 720 twips is 48 px at 15 twips a pixel, which leaves
  // the first line ending at 300 - 48 = 252.
  const Case cases[] = {
      {"start is the right", true, rtf::Alignment::Left, 0, 0, 150, 300},
      {"end is the left", true, rtf::Alignment::Right, 0, 0, 0, 150},
      {"left-to-right Hebrew stays left", false, rtf::Alignment::Left, 0, 0, 0, 150},
      {"first line indented from the right", true, rtf::Alignment::Left, 720, 0, 0, 252},
      {"next lines reach the right", true, rtf::Alignment::Left, 720, 1, 0, 300},
  };
  for (const Case& c : cases) {
    const bool wraps = c.firstLineIndent != 0;
    std::string text = kHebrew;
    // Nine copies of the text are too wide for one line, which gives the indent cases a second
    // line to look at.
    for (int i = 0; wraps && i < 8; ++i) text += std::string(" ") + kHebrew;
    auto paragraph = Para(text);
    paragraph.layout.rightToLeft = c.rightToLeft;
    paragraph.layout.alignment = c.alignment;
    paragraph.layout.firstLineIndent = c.firstLineIndent;
    auto layout = Make({paragraph});
    const QImage image = Render(*layout);
    const QRect ink = LineInk(*layout, image, c.line);
    ASSERT_FALSE(ink.isNull()) << c.name;
    EXPECT_GE(ink.left(), c.left) << c.name;
    EXPECT_LE(ink.right(), c.right) << c.name;
    // The bounds above only limit the ink; this makes a line that belongs at the right edge come
    // within 6 px of it.
    if (c.right == 300 && c.rightToLeft) {
      EXPECT_GE(ink.right(), 294) << c.name;
    }
    if (c.right == 252) {
      EXPECT_GE(ink.right(), 246) << c.name;
    }
  }
}

TEST_F(DocumentLookTest, DistributedParagraphsJustifyTheirLastLines) {
  std::string words;
  for (int i = 0; i < 14; ++i) words += i ? " word" : "word";
  struct Case {
    const char* name;
    rtf::Alignment alignment;
    bool lineBreak;
    bool lastLineFull;
  };
  const Case cases[] = {
      {"justified leaves the last line", rtf::Alignment::Justify, false, false},
      {"distributed fills it", rtf::Alignment::Distributed, false, true},
      {"and fills a line ended by a break", rtf::Alignment::Distributed, true, true},
  };
  for (const Case& c : cases) {
    // The break ends a line far too short to fill the view, so only stretching can bring its ink
    // to the right edge.
    auto paragraph = c.lineBreak ? ParaOf(Styled("a short line"), titlefile::LineBreakMark{},
                                          Styled("and the end"))
                                 : Para(words);
    paragraph.layout.alignment = c.alignment;
    auto layout = Make({paragraph});
    ASSERT_GE(layout->lineCount(), 2) << c.name;
    const QImage image = Render(*layout);
    for (int line = 0; line < layout->lineCount(); ++line) {
      const QRect ink = LineInk(*layout, image, line);
      const bool last = line + 1 == layout->lineCount();
      EXPECT_LE(ink.left(), 2) << c.name << " line " << line;
      EXPECT_LE(ink.right(), 299) << c.name << " line " << line;
      // Lines before the last are full under both alignments; the last one tells them apart.
      if (!last || c.lastLineFull) {
        EXPECT_GE(ink.right(), 292) << c.name << " line " << line;
      } else {
        EXPECT_LT(ink.right(), 250) << c.name << " line " << line;
      }
    }
  }
}

TEST_F(DocumentLookTest, LineWithAPictureIsOnlyAsDeepAsItsText) {
  QFont font("DejaVu Sans");
  font.setPixelSize(16);
  const QFontMetricsF metrics(font);
  struct Case {
    const char* name;
    titlefile::TopicParagraph paragraph;
    double height;  // of the line
  };
  // A picture stands on the baseline, so a tall one sets the line's ascent and the text's descent
  // is added below: 60 px plus the descent. The 4 px picture fits inside the ascent, and the line
  // keeps the height of plain text.
  const Case cases[] = {
      {"alone", ParaOf(RedPicture(40, 60)), 60 + metrics.descent()},
      {"with text", ParaOf(Styled("ab"), RedPicture(40, 60), Styled("cd")), 60 + metrics.descent()},
      {"small beside text", ParaOf(Styled("ab"), RedPicture(4, 4)), metrics.height()},
  };
  for (const Case& c : cases) {
    auto paragraph = c.paragraph;
    // Style 0 has the font measured above; a picture alone has no text piece to bring a descent.
    paragraph.markStyle = 0;
    auto layout = Make({paragraph, Para("below")});
    ASSERT_EQ(layout->lineCount(), 2) << c.name;
    // The second paragraph is there so that its top gives the depth of the first line.
    EXPECT_NEAR(layout->LineTopInView(1), c.height, 1.5) << c.name;
  }
}

TEST_F(DocumentLookTest, TabStopsAreMeasuredFromTheLeftMargin) {
  struct Case {
    const char* name;
    std::int32_t left, first;
    std::vector<rtf::TabStop> tabs;
    int x;  // where the text after the tab starts, pixels
  };
  // Stops count from the margin, not from where the line starts. With indents 720 and 720 the line
  // starts at 1440 twips, 96 px; a stop at 2880 is still at 192 px, and the next default stop is
  // at 144. With 720 and -360 the line starts at 24 px, and the indent at 48 px acts as a stop
  // unless one at 36 px comes first.
  const Case cases[] = {
      {"plain stop", 0, 0, {rtf::TabStop{1440}}, 96},
      {"hanging bullet, stop at the indent", 360, -240, {rtf::TabStop{360}}, 24},
      {"hanging bullet, no stop: the indent is one", 720, -360, {}, 48},
      {"hanging, a stop before the indent wins", 720, -360, {rtf::TabStop{540}}, 36},
      {"indented first line", 720, 720, {rtf::TabStop{2880}}, 192},
      {"default stops past the indent", 720, 720, {}, 144},
  };
  for (const Case& c : cases) {
    // The tab leaves no ink, so the left edge of the ink is that of the "l" after it.
    auto paragraph = ParaOf(titlefile::TabMark{}, Styled("l"));
    paragraph.layout.leftIndent = c.left;
    paragraph.layout.firstLineIndent = c.first;
    paragraph.layout.tabs = c.tabs;
    const QRect ink = InkOf(paragraph);
    EXPECT_GE(ink.left(), c.x) << c.name;
    EXPECT_LE(ink.left(), c.x + 3) << c.name;
  }
}

}  // namespace
}  // namespace topiclayout
