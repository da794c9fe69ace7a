// The document model that the RTF reader produces and the RTF writer consumes: fonts, colours,
// styles, and a list of blocks (paragraphs, tables, section breaks) whose paragraphs hold inline
// pieces (text runs, tabs, breaks, pictures, footnote references, field markers). All text is
// UTF-8. Standard library only: the title compiler encodes this model and the title runtime lays
// it out, so it stays plain data with value semantics.
//
// Invariants the reader guarantees (and the writer relies on):
//   - every font, colour and style index is -1 or a valid index into its table;
//   - text is valid UTF-8 without control characters (tabs and breaks are their own inlines);
//   - two adjacent TextRuns never share a CharFormat, and no TextRun is empty;
//   - FieldStart/FieldEnd pairs nest properly within one paragraph (a field result that spans
//     paragraphs is split into one pair per paragraph, each naming the same Field);
//   - every FootnoteRef names a valid index into Document::footnotes;
//   - table cells hold paragraphs only (nested tables are flattened into their outer cell).
// Units: lengths in twips (1440 per inch) unless a field says otherwise; font sizes in
// half-points.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace rtf {

// A value of T kept on the heap, with value semantics (copies copy the T, == compares the Ts).
// Rare, large inline pieces live here so that the common ones (text runs) set the size of every
// Inline: a document holds millions of inlines and few pictures.
template <class T>
class Boxed {
 public:
  Boxed() : value_(std::make_unique<T>()) {}
  Boxed(T value) : value_(std::make_unique<T>(std::move(value))) {}  // NOLINT: implicit on purpose
  Boxed(const Boxed& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  Boxed(Boxed&&) noexcept = default;
  Boxed& operator=(const Boxed& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    return *this;
  }
  Boxed& operator=(Boxed&&) noexcept = default;
  ~Boxed() = default;

  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return value_.get(); }
  const T* operator->() const { return value_.get(); }

  // Only a moved-from Boxed is empty.
  friend bool operator==(const Boxed& a, const Boxed& b) {
    if (!a.value_ || !b.value_) return a.value_ == b.value_;
    return *a.value_ == *b.value_;
  }

 private:
  std::unique_ptr<T> value_;
};

// ---------------------------------------------------------------------------------------------
// Tables referenced by index

enum class FontFamily : std::uint8_t { Nil, Roman, Swiss, Modern, Script, Decor, Tech, Bidi };

struct Font {
  std::string name;  // without the terminating ';'
  FontFamily family = FontFamily::Nil;
  std::int32_t charset = 0;  // \fcharset; decides the code page of \'xx text in this font
  std::int32_t pitch = 0;    // \fprq: 0 default, 1 fixed, 2 variable
  bool operator==(const Font&) const = default;
};

// An entry of the colour table. An entry without components (the usual first one) stands for
// the automatic colour; the reader maps references to it to -1.
struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool automatic = false;
  bool operator==(const Color&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Character formatting

enum class Underline : std::uint8_t {
  None,
  Single,      // \ul
  Words,       // \ulw
  Double,      // \uldb
  Dotted,      // \uld
  Dashed,      // \uldash
  DashDot,     // \uldashd
  DashDotDot,  // \uldashdd
  LongDash,    // \ulldash
  Thick,       // \ulth and the thick dotted/dashed kinds
  Wave,        // \ulwave
  DoubleWave,  // \ululdbwave
  HeavyWave,   // \ulhwave
};

enum class Strike : std::uint8_t { None, Single, Double };  // \strike, \striked1

enum class VerticalPosition : std::uint8_t { Baseline, Superscript, Subscript };

struct CharFormat {
  std::int32_t font = -1;        // index into Document::fonts; -1 = the reader's default font
  std::int32_t size = 24;        // half-points (\fs)
  std::int32_t color = -1;       // index into Document::colors; -1 = automatic
  std::int32_t background = -1;  // \highlight / \cb: index into Document::colors; -1 = none
  std::int32_t style = -1;       // character style (\cs): index into Document::styles
  std::int32_t raise = 0;        // \up (positive) / \dn (negative), half-points
  Underline underline = Underline::None;
  Strike strike = Strike::None;
  VerticalPosition vertical = VerticalPosition::Baseline;
  bool bold = false;
  bool italic = false;
  bool hidden = false;  // \v: carries hotspot targets in help-style source
  bool allCaps = false;
  bool smallCaps = false;
  bool operator==(const CharFormat&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Paragraph formatting

// Distributed (\qd) justifies the last line too. In a right-to-left paragraph Left and Right
// name the side a line starts and ends on: Left is aligned from the right.
enum class Alignment : std::uint8_t { Left, Center, Right, Justify, Distributed };

enum class TabKind : std::uint8_t { Left, Center, Right, Decimal, Bar };
enum class TabLeader : std::uint8_t { None, Dots, Hyphens, Underline, ThickLine, Equals };

struct TabStop {
  std::int32_t position = 0;  // from the left edge of the text column (not from the indent)
  TabKind kind = TabKind::Left;
  TabLeader leader = TabLeader::None;
  bool operator==(const TabStop&) const = default;
};

enum class BorderStyle : std::uint8_t { None, Single, Thick, Double, Dotted, Dashed, Hairline };

struct Border {
  BorderStyle style = BorderStyle::None;
  std::int32_t width = 0;   // \brdrw, twips
  std::int32_t color = -1;  // \brdrcf: index into Document::colors; -1 = automatic
  std::int32_t space = 0;   // \brsp: gap between border and text, twips
  bool operator==(const Border&) const = default;
};

// Background shading of a paragraph or cell.
struct Shading {
  std::int32_t percent = 0;      // \shading / \clshdng, hundredths of a percent (0..10000)
  std::int32_t foreground = -1;  // \cfpat / \clcfpat: colour index; -1 = automatic
  std::int32_t background = -1;  // \cbpat / \clcbpat: colour index; -1 = none
  bool operator==(const Shading&) const = default;
};

struct ParagraphFormat {
  std::int32_t style = -1;  // paragraph style (\s): index into Document::styles
  Alignment alignment = Alignment::Left;
  std::int32_t leftIndent = 0;       // \li
  std::int32_t rightIndent = 0;      // \ri
  std::int32_t firstLineIndent = 0;  // \fi, relative to leftIndent (may be negative)
  std::int32_t spaceBefore = 0;      // \sb
  std::int32_t spaceAfter = 0;       // \sa
  // \sl: 0 = single (automatic); > 0 = at least; < 0 = exactly |value|. With lineSpacingMultiple
  // the value is in 240ths of a line instead (\slmult1).
  std::int32_t lineSpacing = 0;
  bool lineSpacingMultiple = false;
  bool keepTogether = false;  // \keep
  bool keepWithNext =
      false;  // \keepn; a topic's leading \keepn paragraphs are its non-scrolling region
  bool pageBreakBefore = false;  // \pagebb
  bool rightToLeft =
      false;  // \rtlpar: lines run, and are aligned and indented first, from the right
  std::vector<TabStop> tabs;  // in ascending order of position as written
  Border borderTop, borderLeft, borderBottom, borderRight, borderBetween;
  Shading shading;
  bool operator==(const ParagraphFormat&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Inline pieces of a paragraph

struct TextRun {
  std::string text;  // UTF-8, never empty
  CharFormat format;
  bool operator==(const TextRun&) const = default;
};

struct Tab {  // \tab: advance to the next tab stop
  bool operator==(const Tab&) const = default;
};

struct LineBreak {  // \line: new line within the paragraph
  bool operator==(const LineBreak&) const = default;
};

struct PageBreak {  // \page
  bool operator==(const PageBreak&) const = default;
};

enum class PictureType : std::uint8_t {
  Png,   // \pngblip: data is a PNG file
  Jpeg,  // \jpegblip: data is a JPEG file
  Dib,   // \dibitmap: device-independent bitmap (info header + palette + bits, no file header)
  DeviceBitmap,      // \wbitmap: device-dependent bitmap bits, kept as data
  WindowsMetafile,   // \wmetafile: kept as data
  EnhancedMetafile,  // \emfblip: kept as data
  MacPict,           // \macpict: kept as data
  Unknown,           // no format word: kept as data
};

struct Picture {
  PictureType type = PictureType::Unknown;
  std::vector<std::uint8_t> data;  // the decoded bytes (hex or \bin)
  // \picw / \pich: pixels for bitmaps; hundredths of a millimetre for metafiles. 0 = not given.
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t goalWidth = 0;   // \picwgoal, twips; 0 = not given
  std::int32_t goalHeight = 0;  // \pichgoal, twips; 0 = not given
  std::int32_t scaleX = 100;    // \picscalex, percent
  std::int32_t scaleY = 100;    // \picscaley, percent
  std::int32_t cropLeft = 0, cropTop = 0, cropRight = 0, cropBottom = 0;  // \piccrop*, twips
  std::int32_t metafileMapping = 0;  // the N of \wmetafileN (mapping mode)
  std::int32_t bitsPerPixel = 0;     // \wbmbitspixel; 0 = not given
  CharFormat
      format;  // the character formatting around it (a double-underlined picture is a hotspot)
  bool operator==(const Picture&) const = default;
};

// Where the main text refers to a footnote. The mark shown is the footnote's own (custom) mark,
// or its number when the footnote is numbered automatically.
struct FootnoteRef {
  std::int32_t footnote = 0;  // index into Document::footnotes
  CharFormat format;          // usually superscript
  bool operator==(const FootnoteRef&) const = default;
};

// \chftn inside a footnote's text: "this footnote's mark here".
struct FootnoteMark {
  CharFormat format;
  bool operator==(const FootnoteMark&) const = default;
};

// Start and end of a field's result. The instruction (e.g. HYPERLINK "http://...") is kept in
// Document::fields; the inlines between the markers are the field's displayed result.
struct FieldStart {
  std::int32_t field = 0;  // index into Document::fields
  bool operator==(const FieldStart&) const = default;
};

struct FieldEnd {
  bool operator==(const FieldEnd&) const = default;
};

// A named place in the text (\bkmkstart): a target for HYPERLINK \l fields.
struct Bookmark {
  std::string name;
  bool operator==(const Bookmark&) const = default;
};

// A picture is held out of line (Boxed): it is several times the size of a text run.
using Inline = std::variant<TextRun, Tab, LineBreak, PageBreak, Boxed<Picture>, FootnoteRef,
                            FootnoteMark, FieldStart, FieldEnd, Bookmark>;

struct Paragraph {
  ParagraphFormat format;
  std::vector<Inline> inlines;
  CharFormat markFormat;  // formatting in effect at the paragraph mark: sizes an empty paragraph
  bool operator==(const Paragraph&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Tables

enum class VerticalAlignment : std::uint8_t { Top, Center, Bottom };
enum class CellMerge : std::uint8_t {
  None,
  First,
  Continued
};  // \clvmgf / \clvmrg, \clmgf / \clmrg

struct CellFormat {
  std::int32_t rightEdge = 0;  // \cellx: the cell's right boundary, from the row's origin
  Border borderTop, borderLeft, borderBottom, borderRight;
  Shading shading;
  VerticalAlignment verticalAlignment = VerticalAlignment::Top;
  CellMerge verticalMerge = CellMerge::None;
  CellMerge horizontalMerge = CellMerge::None;
  bool operator==(const CellFormat&) const = default;
};

struct TableCell {
  CellFormat format;
  std::vector<Paragraph> paragraphs;  // at least one
  bool operator==(const TableCell&) const = default;
};

struct RowFormat {
  std::int32_t leftEdge = 0;              // \trleft: position of the row's left edge
  std::int32_t gapHalf = 0;               // \trgaph: half the space between cells
  std::int32_t height = 0;                // \trrh: 0 = automatic; > 0 at least; < 0 exactly |value|
  Alignment alignment = Alignment::Left;  // \trql / \trqc / \trqr
  bool header = false;                    // \trhdr: repeated at the top of each page
  bool keepTogether = false;              // \trkeep
  bool operator==(const RowFormat&) const = default;
};

struct TableRow {
  RowFormat format;
  std::vector<TableCell> cells;
  bool operator==(const TableRow&) const = default;
};

// Consecutive \row groups with no paragraph between them.
struct Table {
  std::vector<TableRow> rows;
  bool operator==(const Table&) const = default;
};

enum class SectionBreakKind : std::uint8_t { Page, None, Column, EvenPage, OddPage };

struct SectionBreak {                              // \sect
  SectionBreakKind kind = SectionBreakKind::Page;  // \sbkpage (default), \sbknone, \sbkcol, ...
  bool operator==(const SectionBreak&) const = default;
};

using Block = std::variant<Paragraph, Table, SectionBreak>;

// ---------------------------------------------------------------------------------------------
// Document-level pieces

enum class StyleKind : std::uint8_t { Paragraph, Character, Section, Table };

// Style definitions as written. The reader does not apply them: a paragraph or run already
// carries every property it has, and `style` only records which style it names.
struct Style {
  std::string name;
  StyleKind kind = StyleKind::Paragraph;
  CharFormat charFormat;
  ParagraphFormat paragraphFormat;
  std::int32_t basedOn = -1;  // \sbasedon: index into Document::styles
  std::int32_t next = -1;     // \snext: index into Document::styles
  bool operator==(const Style&) const = default;
};

struct Field {
  std::string instruction;  // the \fldinst text, trimmed, e.g. HYPERLINK "http://example.org"
  bool operator==(const Field&) const = default;
};

struct Footnote {
  // The custom mark (help-style source uses #, $, K, +, @, ! and other letters); empty when the
  // footnote is numbered automatically (\chftn).
  std::string mark;
  bool endnote = false;               // \ftnalt
  std::vector<Paragraph> paragraphs;  // tables inside a footnote are flattened to paragraphs
  bool operator==(const Footnote&) const = default;
};

struct PageSetup {
  std::int32_t paperWidth = 12240;   // \paperw
  std::int32_t paperHeight = 15840;  // \paperh
  std::int32_t marginLeft = 1800;    // \margl
  std::int32_t marginRight = 1800;   // \margr
  std::int32_t marginTop = 1440;     // \margt
  std::int32_t marginBottom = 1440;  // \margb
  bool operator==(const PageSetup&) const = default;
};

struct Document {
  std::int32_t codePage = 1252;   // \ansicpg as read (informational: all text is UTF-8 already)
  std::int32_t defaultFont = -1;  // \deff: index into fonts; -1 = none given
  std::vector<Font> fonts;
  std::vector<Color> colors;
  std::vector<Style> styles;
  std::vector<Field> fields;
  std::vector<Footnote> footnotes;
  PageSetup page;
  std::vector<Block> blocks;
  bool operator==(const Document&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Queries over the model

// The visible text: runs that are not hidden, tabs as '\t', line breaks as '\n'; footnote marks,
// pictures and field markers contribute nothing.
std::string PlainText(const Paragraph& paragraph);

// Every paragraph followed by '\n'; a table row's cells separated by '\t' and the row ended by
// '\n' (paragraphs within a cell separated by '\n'); section breaks add nothing.
std::string PlainText(const Document& document);

// A footnote's text without its leading mark (a repeated custom mark or \chftn) and without the
// blanks around it: for `#{\footnote # IDH_START}` this is "IDH_START".
std::string FootnoteText(const Footnote& footnote);

// The size the picture is shown at, in twips: the goal size (or the natural size: 15 twips per
// pixel for bitmaps, 1440/2540 twips per 0.01 mm for metafiles) less the crops, scaled by
// \picscalex/y. 0 in a dimension the RTF gives no size for.
struct PictureSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
PictureSize DisplaySize(const Picture& picture);

// A complete .bmp file (file header + the DIB) for a Dib picture, so image loaders can read it;
// empty when the picture is not a Dib or its header is damaged.
std::vector<std::uint8_t> BmpFileFromDib(const Picture& picture);

}  // namespace rtf
