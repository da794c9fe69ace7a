// What the formatting control words (characters, paragraphs, borders, table rows and cells,
// pictures) do to the reader's state.
#include <algorithm>
#include <optional>

#include "reader.h"
#include "reader_params.h"

namespace rtf::detail {
namespace {

Underline UnderlineOf(Keyword word) {
  switch (word) {
    case Keyword::ul:
      return Underline::Single;
    case Keyword::ulw:
      return Underline::Words;
    case Keyword::uldb:
      return Underline::Double;
    case Keyword::uld:
      return Underline::Dotted;
    case Keyword::uldash:
      return Underline::Dashed;
    case Keyword::uldashd:
      return Underline::DashDot;
    case Keyword::uldashdd:
      return Underline::DashDotDot;
    case Keyword::ulldash:
      return Underline::LongDash;
    // The thick variants share one value: the weight is kept, while the dots or dashes of the
    // pattern are lost.
    case Keyword::ulth:
    case Keyword::ulthd:
    case Keyword::ulthdash:
    case Keyword::ulthdashd:
    case Keyword::ulthdashdd:
    case Keyword::ulthldash:
      return Underline::Thick;
    case Keyword::ulwave:
      return Underline::Wave;
    case Keyword::ululdbwave:
      return Underline::DoubleWave;
    case Keyword::ulhwave:
      return Underline::HeavyWave;
    default:
      return Underline::None;
  }
}

// Unlike UnderlineOf, this needs an optional: \brdrnone is a real request that must overwrite an
// earlier style with None, while nullopt means the word names no style at all. Several decorative
// styles fall together, so \brdrtriple reads as Double and \brdrwavy as Single.
std::optional<BorderStyle> BorderStyleOf(Keyword word) {
  switch (word) {
    case Keyword::brdrnone:
      return BorderStyle::None;
    case Keyword::brdrs:
    case Keyword::brdrsh:
    case Keyword::brdrwavy:
    case Keyword::brdrinset:
    case Keyword::brdroutset:
    case Keyword::brdremboss:
    case Keyword::brdrengrave:
      return BorderStyle::Single;
    case Keyword::brdrth:
      return BorderStyle::Thick;
    case Keyword::brdrdb:
    case Keyword::brdrtriple:
      return BorderStyle::Double;
    case Keyword::brdrdot:
      return BorderStyle::Dotted;
    case Keyword::brdrdash:
    case Keyword::brdrdashsm:
    case Keyword::brdrdashd:
    case Keyword::brdrdashdd:
    case Keyword::brdrdashdotstr:
      return BorderStyle::Dashed;
    case Keyword::brdrhair:
      return BorderStyle::Hairline;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Changes the character format of the top group state. Each group works on its own copy, so a
// change made inside a group ends with it. Returns false, with nothing changed, when the word is
// not a character word.
bool Reader::OnCharacterWord(Keyword word, bool hasParam, std::int32_t param) {
  CharFormat& chars = State().chars;
  switch (word) {
    // Replaces the whole format, so whatever earlier words in the group set is gone, font and
    // colour included. The fresh values come from DefaultChars, not from an empty CharFormat.
    case Keyword::plain:
      chars = DefaultChars();
      return true;
    case Keyword::b:
      chars.bold = Toggle(hasParam, param);
      return true;
    case Keyword::i:
      chars.italic = Toggle(hasParam, param);
      return true;
    case Keyword::v:
      chars.hidden = Toggle(hasParam, param);
      return true;
    case Keyword::caps:
      chars.allCaps = Toggle(hasParam, param);
      return true;
    case Keyword::scaps:
      chars.smallCaps = Toggle(hasParam, param);
      return true;
    // \strike and \striked write one field, so the later word wins and switching either off
    // removes both: \striked\strike0 leaves no strike.
    case Keyword::strike:
      chars.strike = Toggle(hasParam, param) ? Strike::Single : Strike::None;
      return true;
    case Keyword::striked:
      chars.strike = Toggle(hasParam, param) ? Strike::Double : Strike::None;
      return true;
    case Keyword::ulnone:
      chars.underline = Underline::None;
      return true;
    // \super and \sub also share a field. \super\sub0 therefore ends on the baseline, not in
    // superscript.
    case Keyword::super:
      chars.vertical =
          Toggle(hasParam, param) ? VerticalPosition::Superscript : VerticalPosition::Baseline;
      return true;
    case Keyword::sub:
      chars.vertical =
          Toggle(hasParam, param) ? VerticalPosition::Subscript : VerticalPosition::Baseline;
      return true;
    case Keyword::nosupersub:
      chars.vertical = VerticalPosition::Baseline;
      return true;
    case Keyword::up:
      chars.raise = std::clamp(ParamOr(hasParam, param, 6), 0, kMaxFontSize);
      return true;
    case Keyword::dn:
      chars.raise = -std::clamp(ParamOr(hasParam, param, 6), 0, kMaxFontSize);
      return true;
    case Keyword::f:
      chars.font = FontIndex(param);
      return true;
    // Sizes are in half-points, so the fallback of 24 is 12 pt. The lower bound of 1 keeps a size
    // of zero out of the document: \fs0 is stored as 1.
    case Keyword::fs:
      chars.size = std::clamp(ParamOr(hasParam, param, 24), 1, kMaxFontSize);
      return true;
    case Keyword::cf:
      chars.color = ColorIndex(param);
      return true;
    // Three words feed the one background field, and the last one read wins.
    case Keyword::cb:
    case Keyword::highlight:
    case Keyword::chcbpat:
      chars.background = ColorIndex(param);
      return true;
    default:
      break;
  }
  const Underline underline = UnderlineOf(word);
  if (underline == Underline::None) return false;
  chars.underline = Toggle(hasParam, param) ? underline : Underline::None;
  return true;
}

// Writes to two kinds of state. The paragraph format and inTable belong to the group and end with
// it; the pending tab kind, tab leader and border target are members of the Reader, so closing a
// group does not restore them.
bool Reader::OnParagraphWord(Keyword word, bool hasParam, std::int32_t param) {
  GroupState& state = State();
  ParagraphFormat& para = state.para;
  switch (word) {
    // Besides the paragraph format this clears the pending tab and border choices, which would
    // otherwise leak into the next paragraph's words. It also leaves the table, so \intbl has to
    // follow \pard to have effect. Character formatting is untouched.
    case Keyword::pard:
      para = ParagraphFormat{};
      state.inTable = false;
      pardSinceParagraphEnd_ = true;
      borderTarget_ = BorderTarget::None;
      tabKind_ = TabKind::Left;
      tabLeader_ = TabLeader::None;
      return true;
    case Keyword::ql:
      para.alignment = Alignment::Left;
      return true;
    case Keyword::qc:
      para.alignment = Alignment::Center;
      return true;
    case Keyword::qr:
      para.alignment = Alignment::Right;
      return true;
    case Keyword::qj:
      para.alignment = Alignment::Justify;
      return true;
    case Keyword::qd:  // distributed; what "justify the last line too" is saved as
    case Keyword::qt:  // Thai distributed
      para.alignment = Alignment::Distributed;
      return true;
    case Keyword::rtlpar:
      para.rightToLeft = true;
      return true;
    case Keyword::ltrpar:
      para.rightToLeft = false;
      return true;
    case Keyword::li:
    case Keyword::lin:
      para.leftIndent = Length(param);
      return true;
    case Keyword::ri:
    case Keyword::rin:
      para.rightIndent = Length(param);
      return true;
    case Keyword::fi:
      para.firstLineIndent = Length(param);
      return true;
    case Keyword::sb:
      para.spaceBefore = Extent(param);
      return true;
    case Keyword::sa:
      para.spaceAfter = Extent(param);
      return true;
    // The sign matters in RTF: a negative \sl asks for exact line spacing, a positive one for a
    // minimum. Any change to this conversion has to keep it.
    case Keyword::sl:
      para.lineSpacing = Length(param);
      return true;
    // Kept as a separate flag, so \sl and \slmult may come in either order. With the flag on, 240
    // stands for single spacing, so \sl360\slmult1 means one and a half lines.
    case Keyword::slmult:
      para.lineSpacingMultiple = Toggle(hasParam, param);
      return true;
    case Keyword::keep:
      para.keepTogether = Toggle(hasParam, param);
      return true;
    case Keyword::keepn:
      para.keepWithNext = Toggle(hasParam, param);
      return true;
    case Keyword::pagebb:
      para.pageBreakBefore = Toggle(hasParam, param);
      return true;
    case Keyword::intbl:
      state.inTable = Toggle(hasParam, param);
      return true;
    // Level 0 is outside tables and level 1 is an ordinary table. Deeper levels count as the same
    // table, with one warning, because nesting is flattened.
    case Keyword::itap:
      state.inTable = param > 0;
      if (param > 1)
        WarnOnce(warnedNestedTables_, "nested tables are flattened into their outer cells");
      return true;
    case Keyword::tqr:
      tabKind_ = TabKind::Right;
      return true;
    case Keyword::tqc:
      tabKind_ = TabKind::Center;
      return true;
    case Keyword::tqdec:
      tabKind_ = TabKind::Decimal;
      return true;
    case Keyword::tldot:
      tabLeader_ = TabLeader::Dots;
      return true;
    case Keyword::tlhyph:
      tabLeader_ = TabLeader::Hyphens;
      return true;
    case Keyword::tlul:
      tabLeader_ = TabLeader::Underline;
      return true;
    case Keyword::tlth:
      tabLeader_ = TabLeader::ThickLine;
      return true;
    case Keyword::tleq:
      tabLeader_ = TabLeader::Equals;
      return true;
    // A tab stop is built from the words before it: \tqr\tldot\tx9000 gives a right-aligned stop
    // with a dotted leader at 9000. \tb ignores the pending kind and makes a bar tab, but still
    // takes the pending leader.
    case Keyword::tx:
    case Keyword::tb:
      // The stops add up in the group's paragraph format until \pard empties it, so the limit
      // counts all stops in force and not just those written since the last paragraph.
      if (para.tabs.size() >= limits_.maxTabStopsPerParagraph) {
        WarnOnce(warnedTabStops_, "tab stops beyond the limit per paragraph are ignored");
      } else {
        para.tabs.push_back(
            {Length(param), word == Keyword::tb ? TabKind::Bar : tabKind_, tabLeader_});
      }
      // Kind and leader serve a single stop. They are reset even when the stop was dropped for the
      // limit, so they cannot attach to a later one.
      tabKind_ = TabKind::Left;
      tabLeader_ = TabLeader::None;
      return true;
    case Keyword::shading:
      // Counted in hundredths of a percent: 2500 is 25% and the upper bound of 10000 is full
      // shading.
      para.shading.percent = std::clamp(param, 0, 10000);
      return true;
    case Keyword::cbpat:
      para.shading.background = ColorIndex(param);
      return true;
    case Keyword::cfpat:
      para.shading.foreground = ColorIndex(param);
      return true;
    default:
      return false;
  }
}

// Finds the border that a target stands for. The pointer leads into the top group state or the
// cell definition in progress, so use it at once: opening or closing a group can invalidate it.
// The result is null for None and for ParagraphBox, which stands for four borders and is expanded
// by OnBorderWord.
Border* Reader::BorderOf(BorderTarget target) {
  ParagraphFormat& para = State().para;
  switch (target) {
    case BorderTarget::ParagraphTop:
      return &para.borderTop;
    case BorderTarget::ParagraphLeft:
      return &para.borderLeft;
    case BorderTarget::ParagraphBottom:
      return &para.borderBottom;
    case BorderTarget::ParagraphRight:
      return &para.borderRight;
    case BorderTarget::ParagraphBetween:
      return &para.borderBetween;
    case BorderTarget::CellTop:
      return &cellDefinition_.borderTop;
    case BorderTarget::CellLeft:
      return &cellDefinition_.borderLeft;
    case BorderTarget::CellBottom:
      return &cellDefinition_.borderBottom;
    case BorderTarget::CellRight:
      return &cellDefinition_.borderRight;
    case BorderTarget::None:
    case BorderTarget::ParagraphBox:
      return nullptr;
  }
  // The switch lists every target and has no default, which lets a compiler report a newly added
  // one. This return covers the path after it.
  return nullptr;
}

// Borders are read in two steps: one word picks the side, and the words after it describe that
// side. \brdrt\brdrs\brdrw15 selects the paragraph's top border, then sets its style and its
// width. The choice lives in borderTarget_ and holds until another side is picked or \pard, \trowd
// or \cellx clears it.
bool Reader::OnBorderWord(Keyword word, std::int32_t param) {
  switch (word) {
    case Keyword::brdrt:
      borderTarget_ = BorderTarget::ParagraphTop;
      return true;
    case Keyword::brdrb:
      borderTarget_ = BorderTarget::ParagraphBottom;
      return true;
    case Keyword::brdrl:
      borderTarget_ = BorderTarget::ParagraphLeft;
      return true;
    case Keyword::brdrr:
      borderTarget_ = BorderTarget::ParagraphRight;
      return true;
    case Keyword::brdrbtw:
      borderTarget_ = BorderTarget::ParagraphBetween;
      return true;
    case Keyword::box:
      borderTarget_ = BorderTarget::ParagraphBox;
      return true;
    case Keyword::clbrdrt:
      borderTarget_ = BorderTarget::CellTop;
      return true;
    case Keyword::clbrdrb:
      borderTarget_ = BorderTarget::CellBottom;
      return true;
    case Keyword::clbrdrl:
      borderTarget_ = BorderTarget::CellLeft;
      return true;
    case Keyword::clbrdrr:
      borderTarget_ = BorderTarget::CellRight;
      return true;
    default:
      break;
  }
  const std::optional<BorderStyle> style = BorderStyleOf(word);
  // Width, colour and spacing words have no style but still belong here; any other word without a
  // style is left to other handlers.
  if (!style && word != Keyword::brdrw && word != Keyword::brdrcf && word != Keyword::brsp) {
    return false;
  }
  // Sets one property and leaves the others as they were. The last branch can only be \brsp, since
  // the check above let nothing else through.
  const auto apply = [&](Border& border) {
    if (style) {
      border.style = *style;
    } else if (word == Keyword::brdrw) {
      border.width = Extent(param);
    } else if (word == Keyword::brdrcf) {
      border.color = ColorIndex(param);
    } else {
      border.space = Extent(param);
    }
  };
  // A box is the four outer sides. The border between paragraphs is not part of it and needs
  // \brdrbtw. BorderOf returns a real border for each of these four, so the result needs no null
  // check.
  if (borderTarget_ == BorderTarget::ParagraphBox) {
    for (BorderTarget side : {BorderTarget::ParagraphTop, BorderTarget::ParagraphLeft,
                              BorderTarget::ParagraphBottom, BorderTarget::ParagraphRight}) {
      apply(*BorderOf(side));
    }
  } else if (Border* border = BorderOf(borderTarget_)) {
    apply(*border);
  }
  // With no side chosen the property is dropped, yet the word still counts as handled because it
  // was recognised.
  return true;
}

// Collects row and cell definitions, ends cells, rows and sections, and records the section break
// kind. The definitions are Reader members, not group state, so they outlive the group they were
// written in. The words that end something act only in body text; elsewhere they are consumed
// without effect.
bool Reader::OnTableWord(Keyword word, bool hasParam, std::int32_t param) {
  switch (word) {
    // Starts a row definition from nothing. Within this function only \trowd empties the cell
    // list, so without it further \cellx words add to the cells already defined.
    case Keyword::trowd:
      rowFormat_ = RowFormat{};
      cellDefinitions_.clear();
      cellDefinition_ = CellFormat{};
      borderTarget_ = BorderTarget::None;
      return true;
    case Keyword::trleft:
      rowFormat_.leftEdge = Length(param);
      return true;
    case Keyword::trgaph:
      rowFormat_.gapHalf = Extent(param);
      return true;
    case Keyword::trrh:
      rowFormat_.height = Length(param);
      return true;
    case Keyword::trql:
      rowFormat_.alignment = Alignment::Left;
      return true;
    case Keyword::trqc:
      rowFormat_.alignment = Alignment::Center;
      return true;
    case Keyword::trqr:
      rowFormat_.alignment = Alignment::Right;
      return true;
    case Keyword::trhdr:
      rowFormat_.header = Toggle(hasParam, param);
      return true;
    case Keyword::trkeep:
      rowFormat_.keepTogether = Toggle(hasParam, param);
      return true;
    // \cellx completes a cell, so the cell's properties must come before it.
    // \clvmgf\cellx2000\cellx4000 defines a first cell that starts a vertical merge and ends at
    // 2000, then a second with default properties ending at 4000.
    case Keyword::cellx:
      cellDefinition_.rightEdge = Length(param);
      if (cellDefinitions_.size() >= limits_.maxCellsPerRow) {
        WarnOnce(warnedCells_, "cells beyond the limit per row are ignored");
      } else {
        cellDefinitions_.push_back(cellDefinition_);
      }
      // Done for a cell over the limit as well, so that its properties do not pass to the next
      // one. Clearing the border target keeps later border words from changing a cell whose side
      // was never selected.
      cellDefinition_ = CellFormat{};
      borderTarget_ = BorderTarget::None;
      return true;
    case Keyword::clcbpat:
      cellDefinition_.shading.background = ColorIndex(param);
      return true;
    case Keyword::clcfpat:
      cellDefinition_.shading.foreground = ColorIndex(param);
      return true;
    case Keyword::clshdng:
      cellDefinition_.shading.percent = std::clamp(param, 0, 10000);
      return true;
    case Keyword::clvertalt:
      cellDefinition_.verticalAlignment = VerticalAlignment::Top;
      return true;
    case Keyword::clvertalc:
      cellDefinition_.verticalAlignment = VerticalAlignment::Center;
      return true;
    case Keyword::clvertalb:
      cellDefinition_.verticalAlignment = VerticalAlignment::Bottom;
      return true;
    case Keyword::clvmgf:
      cellDefinition_.verticalMerge = CellMerge::First;
      return true;
    case Keyword::clvmrg:
      cellDefinition_.verticalMerge = CellMerge::Continued;
      return true;
    case Keyword::clmgf:
      cellDefinition_.horizontalMerge = CellMerge::First;
      return true;
    case Keyword::clmrg:
      cellDefinition_.horizontalMerge = CellMerge::Continued;
      return true;
    case Keyword::cell:
      if (State().destination == Destination::Body) EndParagraph(ParagraphEnd::Cell);
      return true;
    // The end of an inner cell becomes a paragraph end inside the outer cell. Ending it as a Cell
    // would add a cell to the outer row. inTable is set first so that EndParagraph already finds
    // the paragraph inside the table.
    case Keyword::nestcell:
      if (State().destination == Destination::Body) {
        WarnOnce(warnedNestedTables_, "nested tables are flattened into their outer cells");
        State().inTable = true;
        EndParagraph(ParagraphEnd::Paragraph);
      }
      return true;
    case Keyword::row:
      if (State().destination == Destination::Body) EndRow();
      return true;
    // Nothing is left to finish, since each \nestcell has already ended its paragraph; the word is
    // only marked as handled.
    case Keyword::nestrow:
      return true;
    case Keyword::sect:
      if (State().destination == Destination::Body) EndSection();
      return true;
    // Of the section's settings only the break kind is reset here, to the same value \sbkpage
    // sets.
    case Keyword::sectd:
      sectionKind_ = SectionBreakKind::Page;
      return true;
    case Keyword::sbkpage:
      sectionKind_ = SectionBreakKind::Page;
      return true;
    case Keyword::sbknone:
      sectionKind_ = SectionBreakKind::None;
      return true;
    case Keyword::sbkcol:
      sectionKind_ = SectionBreakKind::Column;
      return true;
    case Keyword::sbkeven:
      sectionKind_ = SectionBreakKind::EvenPage;
      return true;
    case Keyword::sbkodd:
      sectionKind_ = SectionBreakKind::OddPage;
      return true;
    default:
      return false;
  }
}

// Fills picture_, the one picture in progress. Picture words outside a picture destination are
// recognised but change nothing, so a stray one cannot alter that picture. Both helpers always
// return true so that each case can store its value and report the word as handled in one
// statement.
bool Reader::OnPictureWord(Keyword word, bool hasParam, std::int32_t param) {
  const bool inPicture = State().destination == Destination::Picture;
  const auto type = [&](PictureType pictureType) {
    if (inPicture) picture_.type = pictureType;
    return true;
  };
  const auto set = [&](std::int32_t& field, std::int32_t value) {
    if (inPicture) field = value;
    return true;
  };
  switch (word) {
    case Keyword::pngblip:
      return type(PictureType::Png);
    case Keyword::jpegblip:
      return type(PictureType::Jpeg);
    case Keyword::dibitmap:
      return type(PictureType::Dib);
    case Keyword::wbitmap:
      return type(PictureType::DeviceBitmap);
    case Keyword::emfblip:
      return type(PictureType::EnhancedMetafile);
    case Keyword::macpict:
      return type(PictureType::MacPict);
    case Keyword::wmetafile:
      // This word carries two facts, the type and the mapping mode, so the first helper's result
      // is dropped and the second one's returned. \wmetafile8 stores 8.
      type(PictureType::WindowsMetafile);
      return set(picture_.metafileMapping, ParamOr(hasParam, param, 1));
    case Keyword::picw:
      return set(picture_.width, Extent(param));
    case Keyword::pich:
      return set(picture_.height, Extent(param));
    case Keyword::picwgoal:
      return set(picture_.goalWidth, Extent(param));
    case Keyword::pichgoal:
      return set(picture_.goalHeight, Extent(param));
    // Scales are percentages, with 100 as natural size. The lower bound keeps a scale from being
    // zero or negative: \picscalex0 is stored as 1.
    case Keyword::picscalex:
      return set(picture_.scaleX, std::clamp(ParamOr(hasParam, param, 100), 1, 100000));
    case Keyword::picscaley:
      return set(picture_.scaleY, std::clamp(ParamOr(hasParam, param, 100), 1, 100000));
    case Keyword::piccropl:
      return set(picture_.cropLeft, Length(param));
    case Keyword::piccropt:
      return set(picture_.cropTop, Length(param));
    case Keyword::piccropr:
      return set(picture_.cropRight, Length(param));
    case Keyword::piccropb:
      return set(picture_.cropBottom, Length(param));
    // Clamped so that a negative or huge depth does not reach the stored picture: -1 becomes 0 and
    // 500 becomes 64.
    case Keyword::wbmbitspixel:
      return set(picture_.bitsPerPixel, std::clamp(param, 0, 64));
    default:
      return false;
  }
}

}  // namespace rtf::detail
