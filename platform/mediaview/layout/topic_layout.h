// Topic layout: lays out one region of a compiled topic (the scrolling or the non-scrolling
// region), paints it into a QPainter, and answers hit tests, selection, hotspot focus and
// line-based scrolling. Uses Qt Gui (QTextLayout per paragraph) and the compiled-title model of
// platform/mediaview/format; knows nothing of windows. The title runtime owns one per display
// object.
//
// The region is a column of blocks (top-level paragraphs and table rows) at the view's width.
// Blocks are laid out lazily from the top: realizing lays out the blocks a screenful (and a
// screen more) needs and estimates the rest from character counts, so a long topic shows at
// once. Every laid-out text line is a scroll line; a table row is one scroll line.
//
//    region y                         view (window client area)
//    0 ┌─────────────────────────┐
//      │ block 0: paragraph      │  line 0
//      │                         │  line 1
//      │ block 1: table row      │  line 2
//  top ├─────────────────────────┤ ─ ─ ─ ─ 0 ┌─────────────────┐  top line = the scroll position
//      │ block 2: paragraph      │  line 3   │                 │
//      │                         │  line 4   │                 │
//      │ block 3 ...             │  line 5   │                 │
//      ├ ─ ─ ─ ─ ─ ─ ─ ─ ─ ─ ─ ─ ┤ ─ ─ ─ ─ H └─────────────────┘  a partial line is left blank
//      │ laid out so far         │                                when partial lines are hidden
//      ├─────────────────────────┤
//      │ estimated: not laid out │
//      └─────────────────────────┘
//
// Scrolling by n lines moves the picture by the height of those lines (dy); the bands are what
// then needs painting: the top band (scrolling up) or the bottom band (scrolling down, plus the
// blank of a hidden partial line), each measured from its edge of the view.
//
// Places are region offsets (region_index.h): the place last scrolled to, while its line stays
// at the top, or else the top line's first character, names the scroll place across a new width
// or magnification.
#pragma once

#include <functional>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "layout_settings.h"
#include "paragraph_box.h"
#include "region_index.h"
#include "region_text.h"
#include "row_box.h"

namespace topiclayout {

enum class HitKind { Text = 0, Hotspot = 1, Picture = 2, EmbeddedWindow = 3, Nothing = 4 };

struct Hit {
  HitKind kind = HitKind::Nothing;
  int offset = -1;    // nearest character boundary, -1 outside the laid-out region
  int line = -1;      // scroll line under the point
  int hotspot = -1;   // region hotspot under the point
  QRect hotspotRect;  // view coordinates: the hotspot's part on that line
};

struct ScrollResult {
  int position = 0;  // new top line (vertical) or x offset (horizontal)
  int dx = 0;        // how far the picture moved
  int dy = 0;
  int topBand = 0;     // height to repaint at the top of the view
  int bottomBand = 0;  // height to repaint at the bottom of the view
};

// Scroll codes of the window's scroll bars.
enum ScrollCode {
  kLineUp = 0,
  kLineDown = 1,
  kPageUp = 2,
  kPageDown = 3,
  kThumbPosition = 4,
  kThumbTrack = 5,
  kTop = 6,
  kBottom = 7
};

enum class SelectUnit { Character, Word, All };
enum class CaretMove { Up, Down, Left, Right, LineStart, LineEnd };

class TopicLayout {
 public:
  TopicLayout(std::shared_ptr<const titlefile::Region> region,
              std::shared_ptr<const StyleTable> styles, const LayoutSettings& settings,
              WindowSizer windowSizer = {});
  ~TopicLayout();
  TopicLayout(const TopicLayout&) = delete;
  TopicLayout& operator=(const TopicLayout&) = delete;

  // ---- layout
  // A new width lays the region out again (or takes back the whole layout of the width left
  // before); the top place is kept.
  void SetViewSize(QSize size);
  QSize viewSize() const { return view_; }
  void SetSettings(const LayoutSettings& settings);
  const LayoutSettings& settings() const { return settings_; }
  PaintSettings& paintSettings() { return paint_; }
  const PaintSettings& paintSettings() const { return paint_; }
  // Lays out what the view shows and a screen more (all of a short region).
  void Realize();
  void LayOutAll();
  bool complete() const { return laid_.size() == index_.blocks().size(); }

  // Laid-out content size (x: rightmost content, y: height laid out so far).
  QSize LaidOutSize() const;
  // The whole region's size, the part not laid out estimated.
  QSize EstimatedSize() const;
  // (largest x offset, largest top line); 0 where everything fits.
  QSize ScrollSizes() const;
  int lineCount() const { return static_cast<int>(lines_.size()); }
  int topLine() const { return top_; }
  int xOffset() const { return x_; }
  // View y of a scroll line's top (negative above the view).
  int LineTopInView(int line) const;

  // ---- places
  // The place shown: the offset last scrolled to while its line is at the top, else the top
  // line's first character.
  int TopOffset() const;
  void ScrollToOffset(int offset);
  int LineOfOffset(int offset);

  // ---- scrolling
  ScrollResult ScrollY(int code, int thumb);
  ScrollResult ScrollX(int code, int thumb);

  // ---- input
  Hit HitTest(QPoint viewPoint);
  void Select(SelectUnit unit, QPoint viewPoint, bool extend);
  void ClearSelection();
  bool HasSelection() const { return selectionStart() < selectionEnd(); }
  int selectionStart() const { return std::min(anchor_, focus_); }
  int selectionEnd() const { return std::max(anchor_, focus_); }
  void MoveCaret(CaretMove move, bool extend);
  int caret() const { return focus_; }
  // View rectangle of the boundary at an offset (one pixel wide, its line's height).
  QRect CaretRect(int offset);
  // Hotspot focus (Tab): false when the region has no hotspot.
  bool MoveFocus(bool forward);
  int focusedOccurrence() const { return focusOccurrence_; }
  std::optional<HotspotOccurrence> FocusedHotspot() const;
  // View rectangles of an occurrence's label (lays it out when needed).
  std::vector<QRect> OccurrenceRects(int occurrence);

  // ---- painting
  void Paint(QPainter& painter, const QRect& update);
  // The bottom of the painted part of the view (the view height unless a partial line is hidden).
  int PaintedBottom() const;

  const RegionIndex& index() const { return index_; }
  const titlefile::Region& region() const { return *region_; }
  const StyleTable& styles() const { return *styles_; }

 private:
  struct LaidBlock {
    double y = 0;
    double height = 0;
    int firstLine = 0;
    std::variant<ParagraphBox, RowBox> box;
  };
  struct ScrollLine {
    int block = 0;
    int lineInBlock = 0;  // -1 for a table row
    double top = 0;
    double bottom = 0;
  };
  struct Spot {  // a unit's paragraph box and where it sits in the region
    const ParagraphBox* box = nullptr;
    QPointF origin;
  };
  // The whole layout of one width, kept when the width changes: a window whose scroll bar comes
  // and goes lays its text out at two widths in turn, and going back is then free.
  struct WidthLayout {
    int width = -1;
    std::vector<LaidBlock> laid;
    std::vector<ScrollLine> lines;
    std::vector<double> estimatedHeights;
    std::vector<int> estimatedLines;
    double unlaidHeight = 0;
    int unlaidLines = 0;
    double rightExtent = 0;
  };
  void SwapWidthLayout(WidthLayout& other);
  // True when a fresh layout is whole (a short region, or one block): only then is a kept whole
  // layout what laying out afresh would give, sizes and estimates included.
  bool FreshLayoutIsWhole() const;
  bool KeptLayoutFits(int width) const;
  // Moves the laid blocks' paragraph boxes into the empty slots of shaped.
  static void TakeShapedBoxes(std::vector<LaidBlock>& laid,
                              std::vector<std::optional<ParagraphBox>>& shaped);

  void Reset();
  // Applies a change that invalidates the lines, keeping the top of the view on the same place.
  void RelayoutKeepingPlace(const std::function<void()>& change);
  void Estimate();
  void LayOutNext();
  void EnsureHeight(double y);
  void EnsureLine(int line);
  void EnsureOffset(int offset);
  double laidHeight() const;
  double TopY() const;
  int MaxTop() const;
  int ClampTop(int top);
  int LineAtY(double y) const;
  int FirstLineAfterView() const;
  std::optional<Spot> SpotOfUnit(int unit) const;
  int OffsetAt(QPointF regionPoint, int* unitOut = nullptr) const;
  int BlockStart(int block) const;  // offset of its first character (or of what follows it)
  std::pair<int, int> WordAt(int offset) const;
  void ScrollLineIntoView(int line);
  void DrawBlock(QPainter& painter, const LaidBlock& block, QPointF origin) const;
  ParagraphPaint PaintFor(int unit) const;

  std::shared_ptr<const titlefile::Region> region_;
  std::shared_ptr<const StyleTable> styles_;
  LayoutSettings settings_;
  PaintSettings paint_;
  WindowSizer windowSizer_;
  RegionIndex index_;
  std::unique_ptr<TextFormatter> formatter_;
  QSize view_{0, 0};
  WidthLayout kept_;  // of the width left, when it was whole
  // Per block, the paragraph boxes of the width the view left, their text shaped: a window whose
  // scroll bar comes and goes lays its text out at two widths in turn, and a new width only
  // breaks their lines again. Taken (and emptied) as the blocks are laid out at the new width.
  std::vector<std::optional<ParagraphBox>> shaped_;
  std::vector<LaidBlock> laid_;
  std::vector<ScrollLine> lines_;
  std::vector<double> estimatedHeights_;  // per block
  std::vector<int> estimatedLines_;
  double unlaidHeight_ = 0;
  int unlaidLines_ = 0;
  double rightExtent_ = 0;
  int top_ = 0;
  int x_ = 0;
  int anchor_ = 0;
  int focus_ = 0;
  std::pair<int, int> anchorWord_{0, 0};
  bool caretPlaced_ = false;
  int focusOccurrence_ = -1;
  // The place last asked for, kept while its line stays the top line, so that taking the place
  // and setting it again (around a new width or magnification) gives back the same offset.
  int anchorOffset_ = 0;
  int anchorTop_ = -1;
};

}  // namespace topiclayout
