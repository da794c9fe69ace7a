// How the reader assembles paragraphs, tables, footnotes, fields, pictures and the tables of
// fonts, colours and styles, and what it finishes when a group closes.
#include <utility>

#include "codepages.h"
#include "reader.h"
#include "reader_params.h"

namespace rtf::detail {
namespace {

// Turns what the word handlers gathered into document blocks and table entries, at the point where
// a paragraph, row, section or group ends. Text collects in sinks: sinks_[0] is the main text, and
// a footnote pushes a sink of its own until its group closes. Finished main-text paragraphs go to
// doc_.blocks directly, or wait in cellParagraphs and then rowCells until EndRow builds the row. A
// closer left on a group tells OnGroupClosed which finishing step to run. Font and style numbers
// from the text are mapped to indexes into doc_, because the file may number them with gaps and in
// no order.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// In twips, so one inch.
constexpr std::int32_t kDefaultCellWidth = 1440;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lookups

CharFormat Reader::DefaultChars() const {
  CharFormat chars;
  chars.font = doc_.defaultFont;
  return chars;
}

// A number that the font table does not define gives the default font, so text naming it is still
// read.
std::int32_t Reader::FontIndex(std::int32_t number) const {
  const auto found = fontNumbers_.find(number);
  return found == fontNumbers_.end() ? doc_.defaultFont : found->second;
}

// Colours are numbered by their position in the table, so the number is itself the index. The
// result is -1 for a negative number, for one past the end (3 in a table of three) and for an
// entry that is marked automatic.
std::int32_t Reader::ColorIndex(std::int32_t number) const {
  if (number < 0 || static_cast<std::size_t>(number) >= doc_.colors.size()) return -1;
  return doc_.colors[number].automatic ? -1 : number;
}

// Unlike FontIndex there is no default to fall back on: -1 means that no such style has been read
// so far.
std::int32_t Reader::StyleIndex(std::int32_t number) const {
  const auto found = styleNumbers_.find(number);
  return found == styleNumbers_.end() ? -1 : found->second;
}

// ---------------------------------------------------------------------------------------------
// Paragraphs and tables

void Reader::EndParagraph(ParagraphEnd kind) {
  const GroupState& state = State();
  Sink& sink = CurrentSink();
  // "text\par\cell" is one paragraph in the cell, not a paragraph and an empty one: several
  // writers end every paragraph of a cell with \par. An empty last paragraph that begins with
  // its own \pard is kept.
  const bool pardSeen = pardSinceParagraphEnd_;
  // Cleared before the early return below as well, so that a \pard counts for one paragraph end
  // and not for the next.
  pardSinceParagraphEnd_ = false;
  if (kind == ParagraphEnd::Cell && sink.builder.Empty() && !sink.cellParagraphs.empty() &&
      sink.footnote < 0 && !pardSeen) {
    // The cell takes the paragraphs that are already waiting, without a new one. Its format stays
    // empty here; EndRow fills it in from the cell definitions.
    sink.rowCells.push_back(TableCell{CellFormat{}, std::move(sink.cellParagraphs)});
    sink.cellParagraphs.clear();
    return;
  }
  Paragraph paragraph = sink.builder.Finish(state.para, state.chars);
  // Tab stops are copied into every paragraph; a budget keeps hostile input from multiplying them.
  if (paragraph.format.tabs.size() > tabStopBudget_) {
    // With a budget of 10, a paragraph with 6 stops leaves 4; a second one with 6 loses its whole
    // list and the budget stays at 4.
    WarnOnce(warnedTabBudget_, "too many tab stops in the document; further ones are dropped");
    paragraph.format.tabs.clear();
  }
  // Cannot wrap below zero: a list larger than the budget was emptied just above and subtracts 0.
  tabStopBudget_ -= paragraph.format.tabs.size();

  // Footnotes have no tables, so \cell and \par both simply end a paragraph there.
  if (sink.footnote >= 0) {
    doc_.footnotes[sink.footnote].paragraphs.push_back(std::move(paragraph));
    return;
  }
  // A \cell collects its paragraph for a row even when the paragraph is not marked as being in a
  // table.
  if (!state.inTable && kind != ParagraphEnd::Cell) {
    PushBodyParagraph(std::move(paragraph));
    return;
  }
  sink.cellParagraphs.push_back(std::move(paragraph));
  if (kind == ParagraphEnd::Cell) {
    sink.rowCells.push_back(TableCell{CellFormat{}, std::move(sink.cellParagraphs)});
    sink.cellParagraphs.clear();
  }
}

// Rows still waiting come before this paragraph in the text, so they are flushed first. Clearing
// tableOpen makes a later row start a new table instead of joining the one before the paragraph.
void Reader::PushBodyParagraph(Paragraph&& paragraph) {
  Sink& sink = sinks_[0];
  FlushPendingRow(sink);
  sink.tableOpen = false;
  doc_.blocks.emplace_back(std::move(paragraph));
}

void Reader::EndRow() {
  Sink& sink = CurrentSink();
  if (sink.footnote >= 0) return;  // a table in a footnote is read as its paragraphs
  // Text after the last \cell becomes a cell of its own, so it is not lost when the row ends.
  if (!sink.builder.Empty()) EndParagraph(ParagraphEnd::Cell);
  // Paragraphs ended by \par but by no \cell also form a last cell.
  if (!sink.cellParagraphs.empty()) {
    sink.rowCells.push_back(TableCell{CellFormat{}, std::move(sink.cellParagraphs)});
    sink.cellParagraphs.clear();
  }
  if (sink.rowCells.empty()) return;

  TableRow row{rowFormat_, std::move(sink.rowCells)};
  sink.rowCells.clear();
  // Tracks the right edge of the previous cell. With \cellx edges 2000 and 3000 and four cells,
  // the last two get 3000 + 1440 = 4440 and 5880. Definitions beyond the number of cells are not
  // used.
  std::int32_t edge = rowFormat_.leftEdge;
  for (std::size_t i = 0; i < row.cells.size(); ++i) {
    if (i < cellDefinitions_.size()) {
      // This replaces the whole format, so the empty one given at the cell's end does not survive.
      row.cells[i].format = cellDefinitions_[i];
    } else {
      // More cells than \cellx: give each the default width after the last known edge.
      row.cells[i].format.rightEdge = Length(edge + kDefaultCellWidth);
    }
    edge = row.cells[i].format.rightEdge;
  }
  // Consecutive rows share one Table block. While tableOpen is set, the last block must be that
  // table, or the std::get below throws; code that appends another kind of block therefore clears
  // the flag first.
  if (!sink.tableOpen) {
    doc_.blocks.emplace_back(Table{});
    sink.tableOpen = true;
  }
  std::get<Table>(doc_.blocks.back()).rows.push_back(std::move(row));
}

// Completes a row whose cells were read but whose \row never came. With nothing waiting it returns
// without a warning, so callers can call it before each ordinary block.
void Reader::FlushPendingRow(Sink& sink) {
  if (sink.cellParagraphs.empty() && sink.rowCells.empty()) return;
  Warn("a table row without \\row is ended at the next ordinary paragraph");
  if (!sink.cellParagraphs.empty()) {
    sink.rowCells.push_back(TableCell{CellFormat{}, std::move(sink.cellParagraphs)});
    sink.cellParagraphs.clear();
  }
  // EndRow works on the current sink, which is the main text whenever this is reached.
  EndRow();
}

void Reader::EndSection() {
  Sink& sink = CurrentSink();
  if (sink.footnote >= 0) return;
  // If the group is still in a table, this paragraph goes to cellParagraphs and not to the blocks;
  // the flush that follows then turns it into a row ahead of the section break.
  if (!sink.builder.Empty()) EndParagraph(ParagraphEnd::Paragraph);
  FlushPendingRow(sinks_[0]);
  sinks_[0].tableOpen = false;
  doc_.blocks.emplace_back(SectionBreak{sectionKind_});
}

// ---------------------------------------------------------------------------------------------
// Footnotes, fields, pictures

void Reader::BeginFootnote() {
  GroupState& state = State();
  ParagraphBuilder& outer = CurrentSink().builder;
  CharFormat format = state.chars;
  std::string mark;
  bool formatFromGroup = false;
  // The reference's look and mark come from one of two places. A \chftn just before the footnote
  // gives its format and leaves the mark empty, which means automatic numbering. Otherwise the
  // builder is asked for a custom mark in the text before the footnote.
  if (auto automatic = outer.TakePendingAutomaticMark()) {
    format = *automatic;
  } else {
    mark = outer.TakeMarkBeforeFootnote(format);
    // With no mark found, the reference has the format of the footnote's group. The flag is kept
    // in the sink so that RecoverCustomMark can pass it on if the mark turns up later.
    formatFromGroup = mark.empty();
  }
  const auto index = static_cast<std::int32_t>(doc_.footnotes.size());
  // The reference goes into the outer text before the new sink exists. From state.sink on, text of
  // this group lands in the footnote.
  outer.AppendInline(FootnoteRef{index, format});
  doc_.footnotes.push_back(Footnote{std::move(mark), false, {}});
  sinks_.emplace_back();
  sinks_.back().footnote = index;
  sinks_.back().referenceFormatFromGroup = formatFromGroup;
  state.sink = sinks_.size() - 1;
  state.closer = Closer::Footnote;
}

void Reader::BeginField() {
  FieldInProgress field;
  // A field past the limit is still pushed, because CloseField pops one entry for each field
  // group. With a limit of 2, the third nested field is the first to be plain.
  if (static_cast<int>(fields_.size()) >= limits_.maxFieldNesting) {
    WarnOnce(warnedDeepFields_, "fields nested too deep are read as their plain result");
    field.plain = true;
  }
  fields_.push_back(std::move(field));
  State().destination = Destination::FieldGroup;
  State().closer = Closer::Field;
}

void Reader::BeginFieldResult() {
  FieldInProgress& field = fields_.back();
  field.hadResult = true;
  State().destination = Destination::Body;
  // Without OpenField there must be no closer either, or the group's end would close an outer
  // field. The result is then read as ordinary text.
  if (field.plain) return;
  CurrentSink().builder.OpenField(AddField(field.instruction));
  State().closer = Closer::FieldResult;
}

std::int32_t Reader::AddField(const std::string& instruction) {
  doc_.fields.push_back(Field{Trimmed(instruction)});
  return static_cast<std::int32_t>(doc_.fields.size() - 1);
}

void Reader::CloseField(const GroupState& closed) {
  if (fields_.empty()) return;
  FieldInProgress field = std::move(fields_.back());
  fields_.pop_back();
  // A field without \fldrslt is added here with an empty result, so its instruction is kept in the
  // document. A plain one adds nothing.
  if (field.hadResult || field.plain) return;
  ParagraphBuilder& builder = sinks_[closed.sink].builder;
  builder.OpenField(AddField(field.instruction));
  builder.CloseField();
}

void Reader::BeginPicture() {
  // Starts from an empty picture, as the words and data that follow fill in this one shared
  // object.
  picture_ = Picture{};
  pictureNibble_ = -1;
  State().destination = Destination::Picture;
  State().closer = Closer::Picture;
}

void Reader::ClosePicture(const GroupState& closed) {
  // Taken at the group's end, so character formatting set anywhere in the picture's group counts.
  picture_.format = closed.chars;
  // The mapping mode belongs to a metafile; a later type word leaves none.
  if (picture_.type != PictureType::WindowsMetafile) picture_.metafileMapping = 0;
  sinks_[closed.sink].builder.AppendInline(std::move(picture_));
  picture_ = Picture{};
  pictureNibble_ = -1;
}

// A word processor that numbers every footnote saves `#{\footnote # ctx}` as the text "#"
// followed by a numbered footnote whose text still begins with "# ". Such a footnote gets its
// custom mark back, so topics edited there keep their context strings, titles and keywords; so
// does one whose mark follows text (`C#{\footnote # ctx}`) and is repeated in the footnote.
void Reader::RecoverCustomMark(std::int32_t index, bool referenceTakesMarkFormat) {
  Footnote& footnote = doc_.footnotes[index];
  // A footnote that already has its mark is left alone, and one without paragraphs has no text to
  // compare.
  if (!footnote.mark.empty() || footnote.paragraphs.empty()) return;
  const Paragraph& first = footnote.paragraphs.front();
  std::size_t from = 0;
  // Skips the automatic number that may stand at the start of the footnote, to reach the first
  // real text.
  while (from < first.inlines.size() && std::holds_alternative<FootnoteMark>(first.inlines[from])) {
    ++from;
  }
  if (from >= first.inlines.size()) return;
  const auto* run = std::get_if<TextRun>(&first.inlines[from]);
  if (run == nullptr) return;
  std::string_view text = run->text;
  // The number is often followed by spaces; a no-break space takes two bytes in UTF-8, hence the
  // 2.
  while (text.starts_with(' ') || text.starts_with("\xC2\xA0")) {
    text.remove_prefix(text.front() == ' ' ? 1 : 2);
  }
  if (text.size() < 2) return;
  const char mark = text[0];
  // The mark must be one byte followed by a space: "# ctx" gives '#', while "See x" fails at 'e'.
  // A character of several UTF-8 bytes fails too, because its second byte is not a space.
  if (text[1] != ' ' && !text.substr(1).starts_with("\xC2\xA0")) return;
  // The mark is set when the builder confirms and removes the same character before the reference;
  // otherwise the footnote stays automatic.
  if (CurrentSink().builder.RemoveMarkBeforeFootnote(index, mark, referenceTakesMarkFormat))
    footnote.mark = std::string(1, mark);
}

// ---------------------------------------------------------------------------------------------
// Fonts, colours, styles

void Reader::FinishFontEntry() {
  // Called both when the next \f begins and when the table closes, so the flag keeps an entry from
  // being added twice.
  if (!fontActive_) return;
  fontActive_ = false;
  font_.name = Trimmed(collected_);
  collected_.clear();
  if (fontNumbers_.count(fontNumber_) != 0) {
    Warn("font " + std::to_string(fontNumber_) + " is defined twice; the first definition is kept");
    return;
  }
  // An explicit \cpg wins over the code page implied by \fcharset; 0 stands for no \cpg.
  const int page =
      fontCodePageOverride_ != 0 ? fontCodePageOverride_ : CodePageOfCharset(font_.charset);
  // The index is the size before the push. fontCodePages_ and doc_.fonts grow together, so one
  // index serves both.
  fontNumbers_.emplace(fontNumber_, static_cast<std::int32_t>(doc_.fonts.size()));
  fontCodePages_.push_back(page);
  doc_.fonts.push_back(std::move(font_));
  font_ = Font{};
}

bool Reader::ContentStarted() const {
  // Styles count as content because they store character formats, which hold a font index.
  if (!doc_.blocks.empty() || !doc_.footnotes.empty() || !doc_.styles.empty()) return true;
  const Sink& body = sinks_[0];
  return !body.builder.Empty() || !body.cellParagraphs.empty() || !body.rowCells.empty();
}

void Reader::SetDefaultFont(std::int32_t number) {
  const auto found = fontNumbers_.find(number);
  const std::int32_t index = found == fontNumbers_.end() ? -1 : found->second;
  if (index == doc_.defaultFont) return;
  // Text already read carries the old default; changing it now would tell the writer and the
  // layout something else than what that text was read with.
  if (ContentStarted()) {
    Warn("the default font is named after text has begun and is not applied");
    return;
  }
  // Open groups copied the old default when they began. If it changes from 0 to 2, groups with
  // font 0 move to 2 and a group with font 1 keeps it.
  for (GroupState& state : stack_) {
    if (state.chars.font == doc_.defaultFont) state.chars.font = index;
  }
  doc_.defaultFont = index;
}

void Reader::CloseFontTable() {
  FinishFontEntry();
  // \deff usually stands before the font table, when its number cannot be looked up yet, so it is
  // applied here.
  SetDefaultFont(defaultFontNumber_);
}

void Reader::FinishColorEntry() {
  // An entry without \red, \green or \blue is the automatic colour; ColorIndex reports it as -1.
  color_.automatic = !colorHasComponent_;
  doc_.colors.push_back(color_);
  color_ = Color{};
  colorHasComponent_ = false;
}

void Reader::CloseStyleEntry(const GroupState& closed) {
  // The separator is part of the collected text: "heading 1;" becomes "heading 1".
  std::string name = Trimmed(collected_);
  collected_.clear();
  while (!name.empty() && (name.back() == ';' || name.back() == ' ')) name.pop_back();
  if (styleNumbers_.count(style_.number) != 0) {
    Warn("style " + std::to_string(style_.number) + " is defined twice; the first is kept");
    return;
  }
  Style style;
  style.name = std::move(name);
  style.kind = style_.kind;
  // The formatting words inside the entry changed the group's own state, so the closing state is
  // the style's format.
  style.charFormat = closed.chars;
  style.paragraphFormat = closed.para;
  styleNumbers_.emplace(style_.number, static_cast<std::int32_t>(doc_.styles.size()));
  // Keeps the raw numbers at the same index as the style, for CloseStyleSheet.
  styleLinks_.push_back(style_);
  doc_.styles.push_back(std::move(style));
}

// Links are resolved once the sheet is complete, since a style may be based on one defined after
// it. An unknown number becomes -1.
void Reader::CloseStyleSheet() {
  for (std::size_t i = 0; i < doc_.styles.size(); ++i) {
    doc_.styles[i].basedOn = StyleIndex(styleLinks_[i].basedOn);
    doc_.styles[i].next = StyleIndex(styleLinks_[i].next);
  }
}

// ---------------------------------------------------------------------------------------------
// Group ends

void Reader::OnGroupClosed(GroupState& closed) {
  switch (closed.closer) {
    case Closer::None:
      return;
    case Closer::FontTable:
      CloseFontTable();
      return;
    case Closer::ColorTable:
      // A last colour without its separator is still added, but an empty rest adds no extra
      // automatic entry.
      if (colorHasComponent_) FinishColorEntry();
      return;
    case Closer::StyleSheet:
      CloseStyleSheet();
      return;
    case Closer::StyleEntry:
      CloseStyleEntry(closed);
      return;
    case Closer::Field:
      CloseField(closed);
      return;
    case Closer::FieldResult:
      sinks_[closed.sink].builder.CloseField();
      return;
    case Closer::Footnote: {
      // The footnote's sink must be the last one, and sinks_[0], the main text, must not be
      // popped.
      if (closed.sink + 1 != sinks_.size() || closed.sink == 0) return;
      Sink& sink = sinks_.back();
      const std::int32_t index = sink.footnote;
      const bool referenceTakesMarkFormat = sink.referenceFormatFromGroup;
      // Text after the last \par becomes the final paragraph. This comes before the pop, which
      // destroys the builder, and before the mark is looked for in the paragraphs.
      if (!sink.builder.Empty()) {
        doc_.footnotes[index].paragraphs.push_back(sink.builder.Finish(closed.para, closed.chars));
      }
      sinks_.pop_back();
      RecoverCustomMark(index, referenceTakesMarkFormat);
      return;
    }
    case Closer::Picture:
      ClosePicture(closed);
      return;
    case Closer::ListLabel:
      sinks_[closed.sink].builder.EndLabel(doc_.fonts);
      return;
    case Closer::Bookmark: {
      std::string name = Trimmed(collected_);
      collected_.clear();
      // A bookmark without a name is dropped.
      if (!name.empty()) sinks_[closed.sink].builder.AppendInline(Bookmark{std::move(name)});
      return;
    }
  }
}

}  // namespace rtf::detail
