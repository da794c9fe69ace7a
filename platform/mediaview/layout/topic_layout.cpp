/*
 * Lays out a region's paragraphs and table rows as a stack of blocks for the width of the view,
 * and answers scrolling, hit testing, selection, caret moves, hotspot focus and painting from that
 * stack. Blocks are laid out from the top down, on demand; what lies below them is represented by
 * estimates. The vertical scroll position is a line number, text positions are offsets into the
 * region's index, and geometry is kept in region pixels until it is shifted into the view. Callers
 * set the view size and then call Realize, which lays out enough for the view and limits the top
 * line.
 */
#include "topic_layout.h"

#include <algorithm>
#include <cmath>

namespace topiclayout {
namespace {

// Regions up to this many characters are laid out whole: exact sizes, no estimate.
constexpr int kWholeLayoutCharacters = 30000;

// Sizes are reported as ints; a region taller than that (a damaged title) stops at the limit.
int ToInt(double value) { return static_cast<int>(std::clamp(std::ceil(value), -1e9, 1e9)); }
// The clamp comes before the rounding so that a huge value cannot overflow the int. Scroll
// distances may be negative, and halves round away from zero.
int RoundToInt(double value) { return static_cast<int>(std::lround(std::clamp(value, -1e9, 1e9))); }

// The classes WordAt groups by: neighbouring Word or Space characters are selected as one run, an
// Other character by itself.
enum class CharClass { Word, Space, Other };

CharClass ClassOf(QChar c) {
  // Both the straight and the curly apostrophe count as word characters, so "don't" is selected
  // whole.
  if (c.isLetterOrNumber() || c == u'_' || c == u'\'' || c == QChar(0x2019)) return CharClass::Word;
  if (c.isSpace()) return CharClass::Space;
  return CharClass::Other;
}

// Gives Estimate one style to stand for the paragraph. A paragraph without text pieces, such as
// one holding just a picture, falls back to its mark style.
std::uint32_t FirstStyle(const titlefile::TopicParagraph& paragraph) {
  for (const auto& piece : paragraph.pieces) {
    if (const auto* text = std::get_if<titlefile::StyledText>(&piece)) return text->style;
  }
  return paragraph.markStyle;
}

}  // namespace

TopicLayout::TopicLayout(std::shared_ptr<const titlefile::Region> region,
                         std::shared_ptr<const StyleTable> styles, const LayoutSettings& settings,
                         WindowSizer windowSizer)
    : region_(std::move(region)),
      styles_(std::move(styles)),
      settings_(settings),
      windowSizer_(std::move(windowSizer)),
      index_(*region_) {
  // Nothing is laid out here; Reset creates the formatter and the first estimates.
  Reset();
}

TopicLayout::~TopicLayout() = default;

// Discards the laid out blocks, the layout kept for another width and the shaped text, so whatever
// should survive must be moved out first. The top line number is left alone and may point past the
// empty line list until ScrollToOffset or Realize sets it right.
void TopicLayout::Reset() {
  kept_ = WidthLayout{};
  shaped_.clear();
  anchorTop_ = -1;
  laid_.clear();
  lines_.clear();
  rightExtent_ = 0;
  formatter_ =
      std::make_unique<TextFormatter>(*styles_, region_->hotspots, settings_, windowSizer_);
  // Comes last because it converts lengths with the new formatter and counts the blocks missing
  // from laid_, which has just been emptied.
  Estimate();
}

// Guesses each block's height and line count from its text length, without shaping any text. For
// example, 200 characters at 16 pixels in a 400 pixel column give 200 * 16 * 0.55 / 400 = 4.4, so
// 5 lines, and a height of 5 * 16 * 1.17 = 93.6 pixels plus the spacing.
void TopicLayout::Estimate() {
  const double width = std::max(1, view_.width());
  static const titlefile::CharStyle kPlain;
  auto estimateParagraph = [&](const titlefile::TopicParagraph& paragraph, int length,
                               double columnWidth) {
    const std::uint32_t styleIndex = FirstStyle(paragraph);
    // A style number outside the table gets a plain style instead of reading past its end.
    const auto& style = styleIndex < styles_->size() ? (*styles_)[styleIndex] : kPlain;
    const double pixels = StylePixelSize(style, settings_);
    const auto& layout = paragraph.layout;
    // Indents wider than the column would make this zero or negative; the minimum keeps the
    // division below meaningful.
    const double available =
        std::max(8.0, columnWidth - formatter_->TwipsToPixels(layout.leftIndent) -
                          formatter_->TwipsToPixels(layout.rightIndent));
    const int lines = std::max(1, static_cast<int>(std::ceil(length * pixels * 0.55 / available)));
    const double spacing = formatter_->TwipsToPixels(std::max(0, layout.spaceBefore)) +
                           formatter_->TwipsToPixels(std::max(0, layout.spaceAfter));
    return std::pair<double, int>(lines * pixels * 1.17 + spacing, lines);
  };
  const auto& blocks = index_.blocks();
  const auto& units = index_.units();
  estimatedHeights_.assign(blocks.size(), 0);
  // A row keeps this value of 1, since LayOutNext gives a row a single scroll line.
  estimatedLines_.assign(blocks.size(), 1);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const BlockRef& block = blocks[b];
    if (block.paragraph) {
      auto [height, lines] =
          estimateParagraph(*block.paragraph, units[block.firstUnit].length, width);
      estimatedHeights_[b] = height;
      estimatedLines_[b] = lines;
      continue;
    }
    // Paragraphs in one cell are stacked, so their heights add up; cells stand side by side, so
    // the row takes the tallest.
    std::vector<double> cellHeights(block.row->cells.size(), 0.0);
    for (int u = block.firstUnit; u < block.firstUnit + block.unitCount; ++u) {
      const TextUnit& unit = units[u];
      const auto& cell = block.row->cells[unit.cell];
      const double cellWidth = formatter_->TwipsToPixels(cell.rightEdge) / 2 + 8;
      cellHeights[unit.cell] += estimateParagraph(*unit.paragraph, unit.length, cellWidth).first;
    }
    double tallest = 8.0;  // a row without cells still takes a little room
    for (double height : cellHeights) tallest = std::max(tallest, height);
    estimatedHeights_[b] = tallest;
  }
  unlaidHeight_ = 0;
  unlaidLines_ = 0;
  // Sums what is not laid out yet. LayOutNext subtracts a block's share again when it lays that
  // block out.
  for (std::size_t b = laid_.size(); b < blocks.size(); ++b) {
    unlaidHeight_ += estimatedHeights_[b];
    unlaidLines_ += estimatedLines_[b];
  }
}

// Blocks follow one another without gaps, so the bottom of the last one is the height of them all.
double TopicLayout::laidHeight() const {
  return laid_.empty() ? 0.0 : laid_.back().y + laid_.back().height;
}

// Appends the next block below the ones already laid out. Blocks are added strictly in index
// order, so laid_[b] belongs to index_.blocks()[b]; painting and the offset lookups depend on
// that.
void TopicLayout::LayOutNext() {
  const std::size_t b = laid_.size();
  if (b >= index_.blocks().size()) return;
  const BlockRef& ref = index_.blocks()[b];
  const double width = std::max(1, view_.width());
  const double y = laidHeight();
  const int firstLine = static_cast<int>(lines_.size());
  if (ref.paragraph) {
    std::optional<ParagraphBox> box;
    // Text shaped for an earlier width is used again and just broken into new lines, which spares
    // preparing the paragraph a second time.
    if (b < shaped_.size() && shaped_[b]) {
      box = std::move(shaped_[b]);
      // Moving from an optional leaves it engaged, so the slot is emptied explicitly to mark the
      // box as used.
      shaped_[b].reset();
      box->SetColumnWidth(ref.paragraph->layout, *formatter_, width);
    } else {
      box.emplace(formatter_->Prepare(*ref.paragraph), ref.paragraph->layout, *formatter_, width);
    }
    for (int i = 0; i < box->lineCount(); ++i) {
      lines_.push_back({static_cast<int>(b), i, y + box->BandTop(i), y + box->BandBottom(i)});
    }
    rightExtent_ = std::max(rightExtent_, box->rightExtent());
    // Read before the box is moved away in the next statement.
    const double height = box->height();
    laid_.push_back({y, height, firstLine, std::move(*box)});
  } else {
    RowBox box(*ref.row, *formatter_, width);
    // A row scrolls as one line. The -1 marks it, and code that wants a ParagraphBox for a line
    // must test for it first.
    lines_.push_back({static_cast<int>(b), -1, y, y + box.height()});
    rightExtent_ = std::max(rightExtent_, box.rightExtent());
    const double height = box.height();
    laid_.push_back({y, height, firstLine, std::move(box)});
  }
  // Limited to zero so that rounding in the repeated subtraction cannot leave a negative
  // remainder.
  unlaidHeight_ = std::max(0.0, unlaidHeight_ - estimatedHeights_[b]);
  unlaidLines_ = std::max(0, unlaidLines_ - estimatedLines_[b]);
}

void TopicLayout::LayOutAll() {
  while (!complete()) LayOutNext();
}

// Continues until the laid out height is greater than y, not merely equal, so that a line exists
// at y itself unless the region ends before it.
void TopicLayout::EnsureHeight(double y) {
  while (!complete() && laidHeight() <= y) LayOutNext();
}

void TopicLayout::EnsureLine(int line) {
  while (!complete() && lineCount() <= line) LayOutNext();
}

void TopicLayout::EnsureOffset(int offset) {
  const int unit = index_.UnitOfOffset(offset);
  if (unit < 0) return;
  const std::size_t block = index_.units()[unit].block;
  while (!complete() && laid_.size() <= block) LayOutNext();
}

// A new height alone changes no line breaks, so it just replaces the view. A new width takes back
// the layout kept for that width if there is one, otherwise starts again from text already shaped;
// in both cases the text at the top stays there. Going from 400 to 383 and back to 400 restores
// the first layout without breaking a line, provided it was whole.
void TopicLayout::SetViewSize(QSize size) {
  size = size.expandedTo(QSize(0, 0));
  if (size.width() == view_.width()) {
    view_ = size;
    return;
  }
  const int oldWidth = view_.width();
  const bool keepPlace = !laid_.empty();  // nothing laid out yet: no place to keep
  // The place is taken as a text offset while the old lines still exist, because a line number
  // means different text at another width.
  const int place = keepPlace ? TopOffset() : 0;
  const bool keepWhole = keepPlace && complete() && FreshLayoutIsWhole();
  if (KeptLayoutFits(size.width())) {
    view_ = size;
    // After the swap kept_ holds the layout being left but still carries the new width, so it is
    // either relabelled with the old width or dropped.
    SwapWidthLayout(kept_);
    shaped_.clear();  // the layout taken back is whole
    if (keepWhole) {
      kept_.width = oldWidth;
    } else {
      kept_ = WidthLayout{};
    }
    // The anchor is tied to a line number of the layout just left.
    anchorTop_ = -1;
  } else {
    // The boxes to break again at the new width: those of the layout left unless it is kept
    // whole, and those of a layout kept for a width other than the new one.
    std::vector<std::optional<ParagraphBox>> shaped(index_.blocks().size());
    if (!keepWhole) {
      TakeShapedBoxes(laid_, shaped);
      // Boxes that were waiting for a block not yet reached at the old width are still unused;
      // pass them on.
      for (std::size_t b = laid_.size(); b < shaped_.size() && b < shaped.size(); ++b) {
        shaped[b] = std::move(shaped_[b]);
      }
    }
    TakeShapedBoxes(kept_.laid, shaped);
    WidthLayout left;
    if (keepWhole) {
      // Moved out before Reset, which would clear it.
      SwapWidthLayout(left);
      left.width = oldWidth;
    }
    // The order matters: Reset estimates with the new view width and clears shaped_ and kept_, so
    // these are filled after it, and before ScrollToOffset starts laying out blocks that look for
    // shaped text.
    view_ = size;
    Reset();
    shaped_ = std::move(shaped);
    kept_ = std::move(left);
  }
  if (keepPlace) ScrollToOffset(place);
}

// Tells whether Realize would lay out the whole region whatever the view height: either the text
// is short enough, or there is one block, which cannot be laid out in part.
bool TopicLayout::FreshLayoutIsWhole() const {
  return index_.length() <= kWholeLayoutCharacters || index_.blocks().size() == 1;
}

bool TopicLayout::KeptLayoutFits(int width) const {
  // The kept layout must have a box for each block; a partial one is not taken back.
  return kept_.width == width && kept_.laid.size() == index_.blocks().size() &&
         FreshLayoutIsWhole();
}

// Moves paragraph boxes into the slots of their blocks. A slot already filled wins, so the order
// of calls ranks the sources. Rows are passed over and get built anew. The boxes left in laid are
// moved-from, so the caller has to discard that list afterwards.
void TopicLayout::TakeShapedBoxes(std::vector<LaidBlock>& laid,
                                  std::vector<std::optional<ParagraphBox>>& shaped) {
  for (std::size_t b = 0; b < laid.size() && b < shaped.size(); ++b) {
    auto* box = std::get_if<ParagraphBox>(&laid[b].box);
    if (box && !shaped[b]) shaped[b].emplace(std::move(*box));
  }
}

// Exchanges everything that depends on the width. A field added to the layout that varies with the
// width belongs here too. The width label itself is not exchanged; SetViewSize sets it.
void TopicLayout::SwapWidthLayout(WidthLayout& other) {
  std::swap(laid_, other.laid);
  std::swap(lines_, other.lines);
  std::swap(estimatedHeights_, other.estimatedHeights);
  std::swap(estimatedLines_, other.estimatedLines);
  std::swap(unlaidHeight_, other.unlaidHeight);
  std::swap(unlaidLines_, other.unlaidLines);
  std::swap(rightExtent_, other.rightExtent);
}

void TopicLayout::SetSettings(const LayoutSettings& settings) {
  if (settings == settings_) return;
  RelayoutKeepingPlace([&] { settings_ = settings; });
}

// The place is read before the change, and the change runs before Reset, which builds the
// formatter from the settings.
void TopicLayout::RelayoutKeepingPlace(const std::function<void()>& change) {
  const bool keepPlace = !laid_.empty();  // nothing laid out yet: no place to keep
  const int place = keepPlace ? TopOffset() : 0;
  change();
  Reset();
  if (keepPlace) ScrollToOffset(place);
}

void TopicLayout::Realize() {
  if (index_.length() <= kWholeLayoutCharacters) {
    LayOutAll();
  } else {
    // Lays out two view heights from the top line on, so that paging down has lines ready. With a
    // 200 pixel view at the top of the region, layout goes on until it passes 401 pixels.
    EnsureHeight(TopY() + 2.0 * std::max(1, view_.height()) + 1);
  }
  top_ = ClampTop(top_);
}

QSize TopicLayout::LaidOutSize() const { return QSize(ToInt(rightExtent_), ToInt(laidHeight())); }

QSize TopicLayout::EstimatedSize() const {
  return QSize(ToInt(rightExtent_), ToInt(laidHeight() + unlaidHeight_));
}

int TopicLayout::MaxTop() const {
  if (lines_.empty()) return 0;
  const double viewHeight = std::max(1, view_.height());
  if (!complete()) {
    const double lineHeight = laidHeight() / std::max(1, lineCount());
    const int perScreen = static_cast<int>(viewHeight / std::max(1.0, lineHeight));
    return std::max(0, lineCount() + unlaidLines_ - perScreen);
  }
  const double total = laidHeight();
  if (total <= viewHeight) return 0;
  auto it = std::lower_bound(lines_.begin(), lines_.end(), total - viewHeight,
                             [](const ScrollLine& line, double y) { return line.top < y; });
  // If the last line is taller than the view no line qualifies, and the last one is used.
  return std::min(lineCount() - 1, static_cast<int>(it - lines_.begin()));
}

// Returns a top line that exists, laying out more blocks as needed. The request is first extended
// to, then cut to the last line, so an oversized value leads to the end of the region.
int TopicLayout::ClampTop(int top) {
  top = std::max(0, top);
  EnsureLine(top);
  if (lines_.empty()) return 0;
  top = std::min(top, lineCount() - 1);
  // Near the end the whole tail must be known before the top can be limited.
  EnsureHeight(lines_[top].top + 2.0 * std::max(1, view_.height()));
  // While the layout is incomplete MaxTop is an estimate and must not hold the top back.
  if (complete()) top = std::min(top, MaxTop());
  return top;
}

// These are scroll ranges in different units: the width is in pixels, the height is a line number.
QSize TopicLayout::ScrollSizes() const {
  const int x = std::max(0, ToInt(rightExtent_) - view_.width());
  return QSize(x, MaxTop());
}

double TopicLayout::TopY() const {
  // Just after Reset the top line may not exist yet.
  if (lines_.empty() || top_ >= lineCount()) return 0;
  return lines_[top_].top;
}

int TopicLayout::LineTopInView(int line) const {
  if (line < 0 || line >= lineCount()) return 0;
  return RoundToInt(lines_[line].top - TopY());
}

int TopicLayout::LineAtY(double y) const {
  if (lines_.empty()) return -1;
  auto it =
      std::upper_bound(lines_.begin(), lines_.end(), y,
                       [](double value, const ScrollLine& line) { return value < line.bottom; });
  if (it == lines_.end()) return lineCount() - 1;
  return static_cast<int>(it - lines_.begin());
}

// When partial lines are hidden, painting stops at the bottom of the last line that fits: a 90
// pixel view over 20 pixel lines paints 80. The small tolerance keeps rounding noise from hiding a
// line that fits exactly.
int TopicLayout::PaintedBottom() const {
  const int height = view_.height();
  if (!paint_.hidePartialLines || lines_.empty()) return height;
  const double topY = TopY();
  int bottom = 0;
  for (int line = top_; line < lineCount(); ++line) {
    const double lineBottom = lines_[line].bottom - topY;
    if (lineBottom > height + 0.01) return bottom;
    bottom = RoundToInt(lineBottom);
  }
  return height;
}

// The first line not shown in full, so that paging down repeats a cut line whole at the top.
int TopicLayout::FirstLineAfterView() const {
  const double limit = TopY() + (paint_.hidePartialLines ? PaintedBottom() : view_.height());
  for (int line = top_; line < lineCount(); ++line) {
    if (lines_[line].bottom > limit + 0.01) return line;
  }
  return lineCount();
}

// Moves the top line and reports how far the picture shifts and which bands at the top and bottom
// need painting. A positive dy moves the content down.
ScrollResult TopicLayout::ScrollY(int code, int thumb) {
  const int old = top_;
  // The old position and painted height are read now, because the layout and the top line change
  // below.
  const double oldTopY = TopY();
  const int oldPainted = PaintedBottom();
  const int height = view_.height();
  EnsureHeight(oldTopY + 2.0 * std::max(1, height));
  int target = old;
  switch (code) {
    case kLineUp:
      target = old - 1;
      break;
    case kLineDown:
      target = old + 1;
      break;
    case kPageUp: {
      const double limit = oldTopY - height;
      target = old;
      while (target > 0 && lines_[target - 1].top >= limit - 0.01) --target;
      // A line taller than the view would stop the loop at once; move one line regardless. At the
      // top this gives -1, which ClampTop raises to 0.
      if (target >= old) target = old - 1;
      break;
    }
    case kPageDown:
      target = std::max(old + 1, FirstLineAfterView());
      break;
    case kThumbPosition:
      target = thumb;
      break;
    case kTop:
      target = 0;
      break;
    case kBottom:
      // The real last page is known only when the whole region is laid out.
      LayOutAll();
      target = MaxTop();
      break;
    default:
      return {old, 0, 0, 0, 0};
  }
  top_ = ClampTop(target);
  Realize();
  // The remembered offset belongs to the line that was on top. Kept, it would come back as soon as
  // that line number was on top again.
  if (top_ != old) anchorTop_ = -1;
  ScrollResult result;
  result.position = top_;
  result.dy = RoundToInt(oldTopY - TopY());
  const int newPainted = PaintedBottom();
  // Nothing of the old picture remains visible, so both bands cover the view.
  if (std::abs(result.dy) >= height) {
    result.topBand = height;
    result.bottomBand = height;
    return result;
  }
  const int validTop = std::max(0, result.dy);
  // Old pixels are usable down to where they were painted, shifted by dy, and not below the new
  // painted edge. Scrolling down by 60 in a 200 pixel view with both edges at 200 leaves 0 to 140
  // valid and a bottom band of 60.
  const int validBottom = std::min(oldPainted + result.dy, newPainted);
  result.topBand = validTop;
  result.bottomBand = std::max(0, height - std::max(validBottom, validTop));
  return result;
}

// Horizontal positions are pixels, unlike the line numbers of ScrollY. A line step is a tenth of
// the view, and a page leaves one step of overlap: 40 and 360 pixels in a view 400 wide.
ScrollResult TopicLayout::ScrollX(int code, int thumb) {
  const int maxX = ScrollSizes().width();
  const int width = std::max(1, view_.width());
  const int step = std::max(8, width / 10);
  int target = x_;
  switch (code) {
    case kLineUp:
      target = x_ - step;
      break;
    case kLineDown:
      target = x_ + step;
      break;
    case kPageUp:
      target = x_ - std::max(step, width - step);
      break;
    case kPageDown:
      target = x_ + std::max(step, width - step);
      break;
    case kThumbPosition:
      target = thumb;
      break;
    case kTop:
      target = 0;
      break;
    case kBottom:
      target = maxX;
      break;
    default:
      return {x_, 0, 0, 0, 0};
  }
  target = std::clamp(target, 0, maxX);
  ScrollResult result;
  result.dx = x_ - target;
  x_ = target;
  result.position = x_;
  return result;
}

int TopicLayout::BlockStart(int block) const {
  const int unit = index_.blocks()[block].firstUnit;
  // A row without paragraphs has no unit of its own, and firstUnit may lie past the last unit; the
  // end of the region is used then.
  return unit < static_cast<int>(index_.units().size()) ? index_.units()[unit].start
                                                        : index_.length();
}

int TopicLayout::TopOffset() const {
  if (lines_.empty() || top_ >= lineCount()) return 0;
  // After ScrollToOffset the exact offset is returned, not the start of its line. If offset 57
  // sits in a line starting at 40, returning 40 would let the place drift backwards with repeated
  // width changes.
  if (anchorTop_ == top_) return anchorOffset_;
  const ScrollLine& line = lines_[top_];
  const BlockRef& block = index_.blocks()[line.block];
  if (block.unitCount == 0) return BlockStart(line.block);
  const int start = index_.units()[block.firstUnit].start;
  if (line.lineInBlock < 0) return start;
  return start + std::get<ParagraphBox>(laid_[line.block].box).LineStart(line.lineInBlock);
}

// Lays out as far as the offset and returns its scroll line. Any offset inside a row gives the
// row's single line.
int TopicLayout::LineOfOffset(int offset) {
  EnsureOffset(offset);
  const int unit = index_.UnitOfOffset(offset);
  if (unit < 0 || lines_.empty()) return 0;
  const TextUnit& u = index_.units()[unit];
  if (u.block >= static_cast<int>(laid_.size())) return lineCount() - 1;
  const LaidBlock& block = laid_[u.block];
  if (const auto* box = std::get_if<ParagraphBox>(&block.box)) {
    return block.firstLine + box->LineOfCursor(std::clamp(offset - u.start, 0, u.length));
  }
  return block.firstLine;
}

void TopicLayout::ScrollToOffset(int offset) {
  offset = std::clamp(offset, 0, index_.length());
  const int line = LineOfOffset(offset);
  top_ = ClampTop(line);
  // Runs before the anchor is set, since it may still limit the top line.
  Realize();
  anchorOffset_ = offset;
  // Near the end of the region the requested line may not reach the top. The offset then does not
  // describe the top line and is not remembered.
  anchorTop_ = top_ == line ? top_ : -1;
}

// Finds a unit's box and its origin in region pixels, or nothing if its block is not laid out. The
// pointer goes into laid_, so it must not be used after a call that lays out more blocks.
std::optional<TopicLayout::Spot> TopicLayout::SpotOfUnit(int unit) const {
  if (unit < 0 || unit >= static_cast<int>(index_.units().size())) return std::nullopt;
  const TextUnit& u = index_.units()[unit];
  if (u.block >= static_cast<int>(laid_.size())) return std::nullopt;
  const LaidBlock& block = laid_[u.block];
  if (const auto* box = std::get_if<ParagraphBox>(&block.box)) {
    return Spot{box, QPointF(0, block.y)};
  }
  const RowBox& row = std::get<RowBox>(block.box);
  const auto& cell = row.cells()[u.cell];
  return Spot{&cell.paragraphs[u.indexInCell],
              row.ParagraphOrigin(u.cell, u.indexInCell) + QPointF(0, block.y)};
}

// Maps a region point to the nearest text offset: points above go to the first line, points below
// the whole region to its end. The early returns leave unitOut unwritten, so callers set it
// beforehand.
int TopicLayout::OffsetAt(QPointF point, int* unitOut) const {
  if (laid_.empty()) return 0;
  if (point.y() < 0) point.setY(0);
  if (point.y() >= laidHeight()) {
    if (complete()) return index_.length();
    // Half a pixel inside the last laid out line, so that the lookup finds that line.
    point.setY(laidHeight() - 0.5);
  }
  const int line = LineAtY(point.y());
  const LaidBlock& block = laid_[lines_[line].block];
  const BlockRef& ref = index_.blocks()[lines_[line].block];
  int unit = ref.firstUnit;
  if (const auto* row = std::get_if<RowBox>(&block.box)) {
    auto [cell, paragraph] = row->ParagraphAt(point - QPointF(0, block.y));
    if (cell < 0) {
      // Between cells: the nearest cell on the left, else the row's first.
      for (int c = static_cast<int>(row->cells().size()) - 1; c >= 0 && cell < 0; --c) {
        if (!row->cells()[c].paragraphs.empty() && row->cells()[c].frame.left() <= point.x()) {
          cell = c;
          paragraph = static_cast<int>(row->cells()[c].paragraphs.size()) - 1;
        }
      }
    }
    // No cell with text lies at or left of the point, so the block's start has to do.
    if (cell < 0) {
      if (unitOut) *unitOut = ref.unitCount ? unit : -1;
      return BlockStart(lines_[line].block);
    }
    // Turns the cell and paragraph numbers back into the unit number in the index.
    for (int u = ref.firstUnit; u < ref.firstUnit + ref.unitCount; ++u) {
      if (index_.units()[u].cell == cell && index_.units()[u].indexInCell == paragraph) unit = u;
    }
  }
  if (unitOut) *unitOut = unit;
  const auto spot = SpotOfUnit(unit);
  if (!spot) return 0;
  return index_.units()[unit].start + spot->box->CursorAt(point - spot->origin);
}

// Reports what is under a view point. The offset is filled in even when nothing is hit, while the
// line and kind need a point within the laid out text.
Hit TopicLayout::HitTest(QPoint viewPoint) {
  Hit hit;
  EnsureHeight(TopY() + std::max(viewPoint.y(), view_.height()) + 1);
  const QPointF point(viewPoint.x() + x_, viewPoint.y() + TopY());
  const QPointF toView(-x_, -TopY());
  int unit = -1;
  hit.offset = OffsetAt(point, &unit);
  if (point.y() < 0 || point.y() >= laidHeight() || unit < 0) return hit;
  hit.line = LineAtY(point.y());
  const auto spot = SpotOfUnit(unit);
  if (!spot) return hit;
  const QPointF local = point - spot->origin;
  const InlineObject* object = spot->box->ObjectAt(local);
  // An inline object is looked up by its text position, so a picture inside a hotspot is reported
  // as the hotspot and not as a picture.
  const int character = object ? object->position : spot->box->CharAt(local);
  if (character >= 0) {
    hit.hotspot = object ? object->hotspot : spot->box->HotspotAtCursor(character);
  }
  if (hit.hotspot >= 0) {
    hit.kind = HitKind::Hotspot;
    for (const HotspotRun& run : spot->box->prepared().hotspots) {
      if (character < run.start || character >= run.end) continue;
      for (const QRectF& rect : spot->box->RangeRects(run.start, run.end)) {
        // A hotspot broken over several lines has several rectangles; the one at the height of the
        // point is taken.
        if (rect.top() <= local.y() && local.y() < rect.bottom()) {
          hit.hotspotRect = rect.translated(spot->origin + toView).toAlignedRect();
        }
      }
    }
    if (hit.hotspotRect.isNull() && object) {
      hit.hotspotRect = QRectF(QPointF(), object->size).translated(point + toView).toAlignedRect();
    }
  } else if (object) {
    hit.kind =
        object->kind == InlineObject::Kind::Picture ? HitKind::Picture : HitKind::EmbeddedWindow;
  } else if (character >= 0) {
    hit.kind = HitKind::Text;
  }
  return hit;
}

// Returns the half-open range of the run around an offset, within one paragraph. In "alpha beta",
// offset 7 gives 6 to 10 and offset 5 gives the blank, 5 to 6.
std::pair<int, int> TopicLayout::WordAt(int offset) const {
  const int unit = index_.UnitOfOffset(offset);
  if (unit < 0) return {offset, offset};
  const TextUnit& u = index_.units()[unit];
  const QString text = RegionIndex::UnitText(u);
  int local = std::clamp(offset - u.start, 0, static_cast<int>(text.size()));
  // At the paragraph's end there is no character to classify, so the one before it counts. An
  // empty paragraph gives an empty range.
  if (local == text.size()) {
    if (local == 0) return {offset, offset};
    --local;
  }
  const CharClass kind = ClassOf(text[local]);
  if (kind == CharClass::Other) return {u.start + local, u.start + local + 1};
  int from = local;
  int to = local + 1;
  while (from > 0 && ClassOf(text[from - 1]) == kind) --from;
  while (to < text.size() && ClassOf(text[to]) == kind) ++to;
  return {u.start + from, u.start + to};
}

void TopicLayout::Select(SelectUnit unit, QPoint viewPoint, bool extend) {
  caretPlaced_ = true;
  if (unit == SelectUnit::All) {
    anchor_ = 0;
    focus_ = index_.length();
    // With the whole region as anchor word, a later extension by words keeps all of it selected.
    anchorWord_ = {0, focus_};
    return;
  }
  EnsureHeight(TopY() + std::max(viewPoint.y(), view_.height()) + 1);
  const int offset = OffsetAt(QPointF(viewPoint.x() + x_, viewPoint.y() + TopY()));
  if (unit == SelectUnit::Character) {
    if (!extend) {
      anchor_ = offset;
      // An empty anchor word lets a following word extension grow from this very offset.
      anchorWord_ = {offset, offset};
    }
    focus_ = offset;
    return;
  }
  const auto word = WordAt(offset);
  if (!extend) {
    anchorWord_ = word;
    anchor_ = word.first;
    focus_ = word.second;
    return;
  }
  if (offset >= anchorWord_.first) {
    anchor_ = anchorWord_.first;
    focus_ = std::max(word.second, anchorWord_.second);
  } else {
    // Before the anchor word, the anchor switches to that word's end so that the word remains
    // selected.
    anchor_ = anchorWord_.second;
    focus_ = word.first;
  }
}

void TopicLayout::ClearSelection() {
  // Collapses onto the focus, so the caret stays where it was.
  anchor_ = focus_;
  anchorWord_ = {focus_, focus_};
}

void TopicLayout::ScrollLineIntoView(int line) {
  if (line < 0 || line >= lineCount()) return;
  const int old = top_;
  const int height = std::max(1, view_.height());
  if (line < top_) {
    top_ = ClampTop(line);
  } else if (lines_[line].bottom > TopY() + height) {
    int top = line;
    while (top > 0 && lines_[line].bottom - lines_[top - 1].top <= height) --top;
    top_ = ClampTop(top);
  }
  Realize();
  if (top_ != old) anchorTop_ = -1;
}

void TopicLayout::MoveCaret(CaretMove move, bool extend) {
  // Before any click or key has placed the caret, movement starts from the text at the top of the
  // view, not from the start of the region.
  if (!caretPlaced_ && !HasSelection()) {
    anchor_ = focus_ = TopOffset();
    caretPlaced_ = true;
  }
  int caret = focus_;
  const int length = index_.length();
  switch (move) {
    case CaretMove::Left:
      caret = std::max(0, caret - 1);
      break;
    case CaretMove::Right:
      caret = std::min(length, caret + 1);
      break;
    case CaretMove::Up:
    case CaretMove::Down: {
      const int line = LineOfOffset(caret);
      const int unit = index_.UnitOfOffset(caret);
      const auto spot = SpotOfUnit(unit);
      if (!spot) break;
      // The x position is computed before EnsureLine, which may lay out blocks and so move the box
      // that spot points to.
      const double x = spot->origin.x() + spot->box->CursorX(caret - index_.units()[unit].start);
      const int target = move == CaretMove::Up ? line - 1 : line + 1;
      EnsureLine(target);
      // Up from the first line goes to the start of the region, Down from the last line to its
      // end.
      if (target < 0) {
        caret = 0;
      } else if (target >= lineCount()) {
        caret = length;
      } else {
        // Aiming at the middle of the line keeps rounding from landing in a neighbouring one.
        const double y = (lines_[target].top + lines_[target].bottom) / 2;
        caret = OffsetAt(QPointF(x, y));
      }
      break;
    }
    case CaretMove::LineStart:
    case CaretMove::LineEnd: {
      const int line = LineOfOffset(caret);
      if (line < 0 || line >= lineCount()) break;
      const BlockRef& block = index_.blocks()[lines_[line].block];
      if (block.unitCount == 0) break;
      const TextUnit& u = index_.units()[index_.UnitOfOffset(caret)];
      // A row is a single scroll line, so the ends are those of the paragraph that holds the
      // caret.
      if (lines_[line].lineInBlock < 0) {
        caret = move == CaretMove::LineStart ? u.start : u.start + u.length;
        break;
      }
      const auto& box = std::get<ParagraphBox>(laid_[lines_[line].block].box);
      const int inBlock = lines_[line].lineInBlock;
      if (move == CaretMove::LineStart) {
        caret = u.start + box.LineStart(inBlock);
      } else {
        // The end of a wrapped line is the same offset as the start of the next, where the caret
        // would be shown. If a line covers 0 to 20 and another follows, the caret stops at 19.
        const bool wrapped = inBlock + 1 < box.lineCount();
        caret = u.start + box.LineEnd(inBlock) - (wrapped ? 1 : 0);
      }
      break;
    }
  }
  focus_ = caret;
  if (!extend) {
    anchor_ = caret;
    anchorWord_ = {caret, caret};
  }
  ScrollLineIntoView(LineOfOffset(caret));
}

QRect TopicLayout::CaretRect(int offset) {
  EnsureOffset(offset);
  const int unit = index_.UnitOfOffset(offset);
  const auto spot = SpotOfUnit(unit);
  if (!spot) return QRect();
  const QRectF rect = spot->box->CursorRect(offset - index_.units()[unit].start);
  return rect.translated(spot->origin - QPointF(x_, TopY())).toRect();
}

// Focus is a position in the index's list of hotspots and does not depend on the width, so it
// survives a new layout. The selection is not touched.
bool TopicLayout::MoveFocus(bool forward) {
  const auto& occurrences = index_.hotspots();
  const int count = static_cast<int>(occurrences.size());
  if (count == 0) return false;
  int next = 0;
  if (focusOccurrence_ >= 0 && focusOccurrence_ < count) {
    // Adding count - 1 steps back without a negative remainder: with three hotspots, from 0 the
    // result is 2.
    next = (focusOccurrence_ + (forward ? 1 : count - 1)) % count;
  } else {
    // With no focus yet, start at the first hotspot from the top of the view on, or the region's
    // first if none follows. Going backward takes the one before that.
    const int top = TopOffset();
    auto firstAtTop = std::find_if(occurrences.begin(), occurrences.end(),
                                   [&](const HotspotOccurrence& o) { return o.start >= top; });
    next = firstAtTop == occurrences.end() ? 0 : static_cast<int>(firstAtTop - occurrences.begin());
    if (!forward) next = (next + count - 1) % count;
  }
  focusOccurrence_ = next;
  ScrollLineIntoView(LineOfOffset(occurrences[next].start));
  return true;
}

std::optional<HotspotOccurrence> TopicLayout::FocusedHotspot() const {
  const auto& occurrences = index_.hotspots();
  if (focusOccurrence_ < 0 || focusOccurrence_ >= static_cast<int>(occurrences.size())) {
    return std::nullopt;
  }
  return occurrences[focusOccurrence_];
}

std::vector<QRect> TopicLayout::OccurrenceRects(int occurrence) {
  std::vector<QRect> rects;
  const auto& occurrences = index_.hotspots();
  if (occurrence < 0 || occurrence >= static_cast<int>(occurrences.size())) return rects;
  const HotspotOccurrence& o = occurrences[occurrence];
  // Lays out everything up to the end first, so the loop below finds each unit's box without
  // changing the layout.
  EnsureOffset(o.end);
  const QPointF toView(-x_, -TopY());
  for (int unit = index_.UnitOfOffset(o.start);
       unit >= 0 && unit < static_cast<int>(index_.units().size()); ++unit) {
    const TextUnit& u = index_.units()[unit];
    if (u.start >= o.end) break;
    const auto spot = SpotOfUnit(unit);
    if (!spot) break;
    // The range is made relative to the unit; an occurrence running over several paragraphs starts
    // before zero in the later ones.
    for (const QRectF& rect : spot->box->RangeRects(o.start - u.start, o.end - u.start)) {
      rects.push_back(rect.translated(spot->origin + toView).toAlignedRect());
    }
  }
  return rects;
}

// Converts region offsets into offsets within one paragraph. The selection may then be negative or
// run past the end, while highlights are cut to the paragraph.
ParagraphPaint TopicLayout::PaintFor(int unit) const {
  const TextUnit& u = index_.units()[unit];
  ParagraphPaint paint;
  paint.settings = &paint_;
  paint.selectionStart = selectionStart() - u.start;
  paint.selectionEnd = selectionEnd() - u.start;
  for (const auto& [start, end] : paint_.highlights) {
    // Stopping here requires the highlights to be sorted by their start. For a unit at 100 with
    // length 20, a highlight from 95 to 110 becomes 0 to 10.
    if (start > u.start + u.length) break;
    if (end > u.start) {
      paint.highlights.emplace_back(std::max(start, u.start) - u.start,
                                    std::min(end, u.start + u.length) - u.start);
    }
  }
  if (const auto focused = FocusedHotspot()) {
    if (focused->start < u.start + u.length && focused->end > u.start) {
      paint.focusHotspot = focused->hotspot;
    }
  }
  return paint;
}

void TopicLayout::DrawBlock(QPainter& painter, const LaidBlock& block, QPointF origin) const {
  // The block number comes from the address, so the argument must be an element of laid_ and not a
  // copy.
  const BlockRef& ref = index_.blocks()[&block - laid_.data()];
  if (const auto* box = std::get_if<ParagraphBox>(&block.box)) {
    box->Draw(painter, origin, PaintFor(ref.firstUnit));
    return;
  }
  const RowBox& row = std::get<RowBox>(block.box);
  // Shading goes first so that it does not cover the text, and borders last so that neither
  // shading nor text covers them.
  for (const RowBox::Cell& cell : row.cells()) {
    if (cell.shading.isValid()) painter.fillRect(cell.frame.translated(origin), cell.shading);
  }
  for (int u = ref.firstUnit; u < ref.firstUnit + ref.unitCount; ++u) {
    const TextUnit& unit = index_.units()[u];
    const RowBox::Cell& cell = row.cells()[unit.cell];
    cell.paragraphs[unit.indexInCell].Draw(
        painter, origin + row.ParagraphOrigin(unit.cell, unit.indexInCell), PaintFor(u));
  }
  for (const RowBox::Cell& cell : row.cells()) {
    for (const auto& [line, pen] : cell.borders) {
      painter.setPen(pen);
      painter.drawLine(line.translated(origin));
    }
  }
}

void TopicLayout::Paint(QPainter& painter, const QRect& update) {
  EnsureHeight(TopY() + view_.height() + 1);
  painter.save();
  // Filled before the clip is set, so the strip of a hidden partial line at the bottom gets the
  // background too.
  painter.fillRect(update, paint_.background);
  const QRect painted = QRect(0, 0, std::max(0, view_.width()), PaintedBottom()) & update;
  if (!painted.isEmpty() && !laid_.empty()) {
    painter.setClipRect(painted);
    const double topY = TopY();
    const double from = topY + painted.top();
    // QRect::bottom() is the last row inside the rectangle, hence the one added for an exclusive
    // limit.
    const double to = topY + painted.bottom() + 1;
    // Blocks are ordered from top to bottom, so a binary search finds the first one reaching below
    // the painted area's top, and drawing stops at the first one starting past its end.
    auto first = std::upper_bound(laid_.begin(), laid_.end(), from,
                                  [](double y, const LaidBlock& b) { return y < b.y + b.height; });
    for (auto it = first; it != laid_.end() && it->y < to; ++it) {
      DrawBlock(painter, *it, QPointF(-x_, it->y - topY));
    }
  }
  painter.restore();
}

}  // namespace topiclayout
