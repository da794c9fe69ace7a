// The reader's machinery: one pass over the input with a stack of group states. Private to the
// RTF folder; rtf.h's Read is its public face.
//
//   Read -> Reader::Run: tokenizer and text decoding (reader.cpp)
//        -> control words: dispatch, destinations, tables of fonts/colours/styles, special
//           characters (reader_words.cpp); character, paragraph, border, table and picture
//           formatting (reader_formatting.cpp)
//        -> paragraphs, tables, footnotes, fields, pictures, and what each group finishes when
//           it closes (reader_structure.cpp).
//
// Every group pushes a copy of the current state; the copy's `closer` says what to finish when
// that group ends. Text goes where the top state's destination says; body text goes to the
// paragraph builder of the top state's sink (the main text or one footnote).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document.h"
#include "keywords.h"
#include "paragraph_builder.h"
#include "rtf.h"

namespace rtf::detail {

enum class Destination : std::uint8_t {
  Body,     // text of the main text or a footnote
  UprSkip,  // inside \upr: skipped except for its \ud part
  FontTable,
  ColorTable,
  StyleSheet,
  StyleEntry,
  FieldGroup,  // directly inside \field: only \fldinst and \fldrslt matter
  FieldInstruction,
  Picture,
  BookmarkName,
};

enum class Closer : std::uint8_t {
  None,
  FontTable,
  ColorTable,
  StyleSheet,
  StyleEntry,
  Field,
  FieldResult,
  Footnote,
  Picture,
  Bookmark,
  ListLabel,
};

enum class BorderTarget : std::uint8_t {
  None,
  ParagraphTop,
  ParagraphLeft,
  ParagraphBottom,
  ParagraphRight,
  ParagraphBetween,
  ParagraphBox,
  CellTop,
  CellLeft,
  CellBottom,
  CellRight,
};

struct GroupState {
  Destination destination = Destination::Body;
  Destination uprOuter = Destination::Body;
  Closer closer = Closer::None;
  int unicodeSkip = 1;  // \uc
  std::size_t sink = 0;
  bool inTable = false;
  CharFormat chars;
  ParagraphFormat para;
};

// Where paragraphs go: the main text (blocks, with tables) or one footnote (paragraphs only).
struct Sink {
  ParagraphBuilder builder;
  std::int32_t footnote = -1;
  // The footnote's reference took the format around {\footnote, not that of an automatic mark
  // (\chftn) before it: a mark recovered later lends the reference its own format.
  bool referenceFormatFromGroup = false;
  std::vector<Paragraph> cellParagraphs;  // of the table cell being read
  std::vector<TableCell> rowCells;        // cells of the row being read
  bool tableOpen = false;                 // the last block is a Table that takes further rows
};

struct FieldInProgress {
  std::string instruction;
  bool hadResult = false;
  bool plain = false;  // nested too deep: its result is read as ordinary text
};

struct StyleInProgress {
  std::int32_t number = 0;
  StyleKind kind = StyleKind::Paragraph;
  std::int32_t basedOn = -1;  // style numbers until the stylesheet ends
  std::int32_t next = -1;
};

enum class ParagraphEnd : std::uint8_t { Paragraph, Cell };

// Where the input's text begins after a UTF-8 byte-order mark, blanks and control characters.
std::size_t LeadingBlanksEnd(std::string_view input);

class Reader {
 public:
  Reader(std::string_view input, const ReadLimits& limits);
  ReadResult Run();

 private:
  // --- tokenizer (reader.cpp)
  void ParseControl();
  void ParseControlWord();
  void ParseControlSymbol();
  void ParseText();
  void OpenGroup();
  void CloseGroup();
  void SkipGroup();  // the rest of the current group, fast, then closes it
  bool SkipBinary(std::int64_t length);
  void Finish();
  bool HasContentAfter(std::size_t from) const;

  // --- text by destination (reader.cpp)
  void EmitText(std::string_view utf8);
  void EmitCodePoint(char32_t c);
  void EmitUnicode(std::int32_t value);  // \u, with surrogate pairs
  void EmitCodePageByte(unsigned char byte);
  // Both run before most tokens and rarely have anything to do, hence the inline checks.
  void FlushUtf8Bytes() {
    if (!utf8Bytes_.empty()) DecodeUtf8Bytes();
  }
  void FlushHighSurrogate() {
    if (highSurrogate_ != 0) DropHighSurrogate();
  }
  void DecodeUtf8Bytes();
  void DropHighSurrogate();
  void DestinationText(std::string_view utf8);
  void DestinationCodePoint(char32_t c);  // drops control characters
  void PictureHex(std::string_view text);
  int TextCodePage();
  bool ConsumeFallback();  // true when the next character is a \u fallback to drop

  // --- control words (reader_words.cpp, reader_formatting.cpp)
  void OnControlWord(Keyword word, bool hasParam, std::int32_t param);
  bool OnDocumentWord(Keyword word, bool hasParam, std::int32_t param);
  bool OnDestinationWord(Keyword word);
  bool OnTableOfFontsColorsStylesWord(Keyword word, std::int32_t param);
  bool OnCharacterWord(Keyword word, bool hasParam, std::int32_t param);
  bool OnParagraphWord(Keyword word, bool hasParam, std::int32_t param);
  bool OnBorderWord(Keyword word, std::int32_t param);
  bool OnTableWord(Keyword word, bool hasParam, std::int32_t param);
  bool OnBreakOrCharacterWord(Keyword word);
  bool OnPictureWord(Keyword word, bool hasParam, std::int32_t param);
  Border* BorderOf(BorderTarget target);

  // --- structure (reader_structure.cpp)
  void EndParagraph(ParagraphEnd kind);
  void EndRow();
  void EndSection();
  void FlushPendingRow(Sink& sink);
  void PushBodyParagraph(Paragraph&& paragraph);
  void BeginFootnote();
  void RecoverCustomMark(std::int32_t footnote, bool referenceTakesMarkFormat);
  void BeginField();
  void BeginFieldResult();
  void BeginPicture();
  void FinishFontEntry();
  void FinishColorEntry();
  void OnGroupClosed(GroupState& closed);
  void CloseFontTable();
  bool ContentStarted() const;
  void SetDefaultFont(std::int32_t number);
  void CloseStyleSheet();
  void CloseStyleEntry(const GroupState& closed);
  void CloseField(const GroupState& closed);
  void ClosePicture(const GroupState& closed);
  std::int32_t AddField(const std::string& instruction);
  CharFormat DefaultChars() const;
  std::int32_t FontIndex(std::int32_t number) const;
  std::int32_t ColorIndex(std::int32_t number) const;
  std::int32_t StyleIndex(std::int32_t number) const;
  Sink& CurrentSink() { return sinks_[State().sink]; }

  // --- diagnostics (reader.cpp)
  void Warn(std::string message);
  void WarnOnce(bool& flag, std::string message);
  void Fail(std::string message);
  // Damage past which nothing can be read (a \bin beyond the input, nesting beyond the limit):
  // reading ends there, keeping what came before when that holds any text.
  void StopReading(std::string message);
  bool TextRead() const;

  GroupState& State() { return stack_.back(); }

  std::string_view input_;
  ReadLimits limits_;
  std::size_t pos_ = 0;
  std::size_t tokenStart_ = 0;
  bool done_ = false;
  bool ignorableNext_ = false;  // \* seen: an unknown word after it skips its group
  std::optional<Diagnostic> error_;
  std::optional<Diagnostic> stop_;
  std::vector<Diagnostic> warnings_;
  std::size_t suppressedWarnings_ = 0;

  Document doc_;
  std::vector<GroupState> stack_;
  std::vector<Sink> sinks_;

  // text decoding
  // \'xx and raw bytes of UTF-8 or double-byte text (in code page pendingPage_) awaiting decoding
  std::string utf8Bytes_;
  std::string utf8Flushing_;  // the bytes being decoded, swapped out of utf8Bytes_
  int pendingPage_ = 0;
  bool trailBytePending_ = false;  // the last pending byte leads a double-byte pair
  int fallbackRemaining_ = 0;      // \u fallback characters still to drop
  char32_t highSurrogate_ = 0;
  int codePage_ = 1252;
  std::vector<int> warnedCodePages_;

  // tables of fonts, colours and styles
  std::unordered_map<std::int32_t, std::int32_t> fontNumbers_;
  std::vector<int> fontCodePages_;  // per font index; 0 = the document's
  Font font_;
  std::int32_t fontNumber_ = 0;
  int fontCodePageOverride_ = 0;  // \cpg
  bool fontActive_ = false;
  std::int32_t defaultFontNumber_ = -1;
  Color color_;
  bool colorHasComponent_ = false;
  std::unordered_map<std::int32_t, std::int32_t> styleNumbers_;
  std::vector<StyleInProgress> styleLinks_;  // per style index, for basedOn/next resolution
  StyleInProgress style_;
  std::string collected_;  // font, style and bookmark names

  // paragraphs and tables
  TabKind tabKind_ = TabKind::Left;
  TabLeader tabLeader_ = TabLeader::None;
  BorderTarget borderTarget_ = BorderTarget::None;
  RowFormat rowFormat_;
  std::vector<CellFormat> cellDefinitions_;
  CellFormat cellDefinition_;
  SectionBreakKind sectionKind_ = SectionBreakKind::Page;
  std::size_t tabStopBudget_ = 0;
  bool pardSinceParagraphEnd_ = false;

  // fields and pictures
  std::vector<FieldInProgress> fields_;
  Picture picture_;
  int pictureNibble_ = -1;  // the high nibble awaiting its partner, or -1

  // one warning per kind of unsupported feature
  bool warnedNestedTables_ = false;
  bool warnedNestedFootnote_ = false;
  bool warnedTabStops_ = false;
  bool warnedCells_ = false;
  bool warnedPictureText_ = false;
  bool warnedDeepFields_ = false;
  bool warnedTabBudget_ = false;
  bool warnedNulBytes_ = false;
};

}  // namespace rtf::detail
