// The RTF writer: the model as 7-bit ASCII RTF that the reader reads back to the same model.
//
// Every paragraph is written as \pard\plain, its paragraph properties and its mark's character
// properties; runs with other formatting are groups that start with \plain. Field results that
// run over several paragraphs (also into or out of table cells) are written as one field group
// around them, and because groups scope properties, a paragraph whose field group closes
// mid-paragraph repeats its properties. Table structure is not scoped by groups, so rows may
// stand inside such a field group.
#include <string>
#include <string_view>
#include <vector>

#include "emitter.h"
#include "rtf.h"

namespace rtf {
namespace {

using detail::Emitter;

// None gives an empty word, so Chars checks for it before calling and no nameless control word is
// emitted. The return after the switch is reached only by a value outside the enum.
std::string_view UnderlineWord(Underline underline) {
  switch (underline) {
    case Underline::None:
      return {};
    case Underline::Single:
      return "ul";
    case Underline::Words:
      return "ulw";
    case Underline::Double:
      return "uldb";
    case Underline::Dotted:
      return "uld";
    case Underline::Dashed:
      return "uldash";
    case Underline::DashDot:
      return "uldashd";
    case Underline::DashDotDot:
      return "uldashdd";
    case Underline::LongDash:
      return "ulldash";
    case Underline::Thick:
      return "ulth";
    case Underline::Wave:
      return "ulwave";
    case Underline::DoubleWave:
      // The doubled "ul" belongs to the RTF control word; shortening it would give a word that
      // readers do not know.
      return "ululdbwave";
    case Underline::HeavyWave:
      return "ulhwave";
  }
  return {};
}

// None needs a word of its own: BorderWords skips only a border equal to the default, so a border
// with style None can still be asked for when its other fields are set.
std::string_view BorderStyleWord(BorderStyle style) {
  switch (style) {
    case BorderStyle::None:
      return "brdrnone";
    case BorderStyle::Single:
      return "brdrs";
    case BorderStyle::Thick:
      return "brdrth";
    case BorderStyle::Double:
      return "brdrdb";
    case BorderStyle::Dotted:
      return "brdrdot";
    case BorderStyle::Dashed:
      return "brdrdash";
    case BorderStyle::Hairline:
      return "brdrhair";
  }
  return "brdrs";
}

std::string_view FamilyWord(FontFamily family) {
  switch (family) {
    case FontFamily::Nil:
      return "fnil";
    case FontFamily::Roman:
      return "froman";
    case FontFamily::Swiss:
      return "fswiss";
    case FontFamily::Modern:
      return "fmodern";
    case FontFamily::Script:
      return "fscript";
    case FontFamily::Decor:
      return "fdecor";
    case FontFamily::Tech:
      return "ftech";
    case FontFamily::Bidi:
      return "fbidi";
  }
  return "fnil";
}

std::string_view SectionBreakWord(SectionBreakKind kind) {
  switch (kind) {
    case SectionBreakKind::Page:
      return "sbkpage";
    case SectionBreakKind::None:
      return "sbknone";
    case SectionBreakKind::Column:
      return "sbkcol";
    case SectionBreakKind::EvenPage:
      return "sbkeven";
    case SectionBreakKind::OddPage:
      return "sbkodd";
  }
  return "sbkpage";
}

// Writes one document in a single pass. Output gathers in out_ in order, so each method must leave
// the braces balanced except for the groups recorded in fieldGroups_ and the document group that
// Header opens and Run closes.
class Writer {
 public:
  // The emitter gets the same code page that Header announces with \ansicpg; if they differed, the
  // \'xx fallback bytes would be read as other characters.
  explicit Writer(const Document& document) : doc_(document), out_(document.codePage) {}
  std::string Run();

 private:
  // One entry stands for two open RTF groups, \field and the \fldrslt inside it. The index is kept
  // so that the next paragraph's leading FieldStarts can be matched against the open groups.
  struct FieldGroup {
    std::int32_t field;
    bool openedEarlier;  // opened in an earlier paragraph: closing it needs the props again
  };

  void Header();
  void FontTable();
  void ColorTable();
  void StyleSheet();
  void Blocks();
  void SectionStart(std::size_t from);
  // Takes pointers because body paragraphs sit inside the variants of doc_.blocks and not in a
  // vector of paragraphs. lastEnd is the word that ends the last paragraph: "par", or "cell" in a
  // table cell.
  void Paragraphs(const std::vector<const Paragraph*>& paragraphs, bool inTable,
                  std::string_view lastEnd);
  void Paragraphs(const std::vector<Paragraph>& paragraphs, bool inTable, std::string_view lastEnd);
  void ParagraphProperties(const Paragraph& paragraph, bool inTable);
  void TableBlock(const Table& table);
  void RowDefinition(const TableRow& row);
  void Inlines(const Paragraph& paragraph, std::size_t from, bool inTable);
  void Run(const TextRun& run, const CharFormat& mark);
  void PictureInline(const Picture& picture, const CharFormat& mark);
  void Footnote(const FootnoteRef& ref);
  void OpenFieldGroup(std::int32_t field);
  void CloseFieldGroups(std::size_t keep);
  // withStyle is false only for stylesheet entries, which have already written their own number as
  // \s, \cs, \ds or \ts.
  void Chars(const CharFormat& chars, bool withStyle = true);
  void ParagraphFormatWords(const ParagraphFormat& format, bool withStyle = true);
  void BorderWords(std::string_view side, const Border& border);
  void ShadingWords(const Shading& shading, std::string_view percent, std::string_view background,
                    std::string_view foreground);

  // Held by reference, so the document must outlive the writer and stay unchanged while it runs.
  const Document& doc_;
  Emitter out_;
  std::vector<FieldGroup> fieldGroups_;  // field groups open in the output, outermost first
};

// Header leaves the outermost group open and Blocks closes every field group it still has, so the
// one Close here ends the document.
std::string Writer::Run() {
  Header();
  Blocks();
  out_.Close();
  out_.LineEnd();
  return out_.Take();
}

void Writer::Header() {
  out_.Open();
  out_.Word("rtf", 1);
  out_.Word("ansi");
  out_.Word("ansicpg", doc_.codePage);
  if (doc_.defaultFont >= 0) out_.Word("deff", doc_.defaultFont);
  out_.Word("uc", 1);
  out_.LineEnd();
  // The tables come before the content because runs and paragraphs refer to their entries by
  // number.
  FontTable();
  ColorTable();
  StyleSheet();
  const PageSetup& page = doc_.page;
  out_.Word("paperw", page.paperWidth);
  out_.Word("paperh", page.paperHeight);
  out_.Word("margl", page.marginLeft);
  out_.Word("margr", page.marginRight);
  out_.Word("margt", page.marginTop);
  out_.Word("margb", page.marginBottom);
  out_.LineEnd();
}

// A font's number is its position in the list, which is what CharFormat::font and \deff refer to.
// Without fonts the whole group is left out.
void Writer::FontTable() {
  if (doc_.fonts.empty()) return;
  out_.Open();
  out_.Word("fonttbl");
  for (std::size_t i = 0; i < doc_.fonts.size(); ++i) {
    const Font& font = doc_.fonts[i];
    out_.Open();
    out_.Word("f", static_cast<std::int64_t>(i));
    out_.Word(FamilyWord(font.family));
    out_.Word("fcharset", font.charset);
    if (font.pitch != 0) out_.Word("fprq", font.pitch);
    // A ';' ends the entry, so one inside the name cannot be kept: "Courier; New" comes out as
    // "Courier New".
    out_.Text(font.name, false);
    out_.Text(";");
    out_.Close();
  }
  out_.Close();
  out_.LineEnd();
}

void Writer::ColorTable() {
  if (doc_.colors.empty()) return;
  out_.Open();
  out_.Word("colortbl");
  for (const Color& color : doc_.colors) {
    // Colours are numbered by counting semicolons, so an automatic colour writes no components but
    // still needs its ';'. Skipping it would shift every later index.
    if (!color.automatic) {
      out_.Word("red", color.red);
      out_.Word("green", color.green);
      out_.Word("blue", color.blue);
    }
    out_.Text(";");
  }
  out_.Close();
  out_.LineEnd();
}

void Writer::StyleSheet() {
  if (doc_.styles.empty()) return;
  out_.Open();
  out_.Word("stylesheet");
  for (std::size_t i = 0; i < doc_.styles.size(); ++i) {
    const Style& style = doc_.styles[i];
    out_.Open();
    const auto number = static_cast<std::int64_t>(i);
    // \* lets a reader skip a destination it does not know. Paragraph styles go without it; the
    // other kinds carry it ahead of their number.
    switch (style.kind) {
      case StyleKind::Paragraph:
        out_.Word("s", number);
        break;
      case StyleKind::Character:
        out_.Word("*");
        out_.Word("cs", number);
        break;
      case StyleKind::Section:
        out_.Word("*");
        out_.Word("ds", number);
        break;
      case StyleKind::Table:
        out_.Word("*");
        out_.Word("ts", number);
        break;
    }
    ParagraphFormatWords(style.paragraphFormat, false);
    Chars(style.charFormat, false);
    // Index 0 is a real style and a negative value means none, hence the test for >= 0 and not for
    // nonzero.
    if (style.basedOn >= 0) out_.Word("sbasedon", style.basedOn);
    if (style.next >= 0) out_.Word("snext", style.next);
    out_.Text(style.name);
    out_.Text(";");
    out_.Close();
    out_.LineEnd();
  }
  out_.Close();
  out_.LineEnd();
}

// The section properties that the next \sect will report: the reader takes a break's kind from
// the \sbk words in effect when it meets \sect.
void Writer::SectionStart(std::size_t from) {
  // \sectd resets the section properties, so the \sbk word written for an earlier break does not
  // carry over to the next one.
  out_.Word("sectd");
  for (std::size_t i = from; i < doc_.blocks.size(); ++i) {
    if (const auto* section = std::get_if<SectionBreak>(&doc_.blocks[i])) {
      // Page is what holds after \sectd, so it is left unsaid. With no break ahead, the last
      // section gets \sectd alone.
      if (section->kind != SectionBreakKind::Page) out_.Word(SectionBreakWord(section->kind));
      return;
    }
  }
}

void Writer::Blocks() {
  SectionStart(0);
  std::size_t i = 0;
  while (i < doc_.blocks.size()) {
    const Block& block = doc_.blocks[i];
    if (const auto* table = std::get_if<Table>(&block)) {
      // Field groups may still be open here; the first cell paragraph with content continues or
      // closes them.
      TableBlock(*table);
      ++i;
    } else if (std::holds_alternative<SectionBreak>(block)) {
      out_.Word("sect");
      // Starts looking after this break, since its own kind was already written at the start of
      // the section it ends.
      SectionStart(i + 1);
      out_.LineEnd();
      ++i;
    } else {
      // A stretch of consecutive paragraphs: field groups may stay open across them.
      std::vector<const Paragraph*> stretch;
      while (i < doc_.blocks.size() && std::holds_alternative<Paragraph>(doc_.blocks[i])) {
        stretch.push_back(&std::get<Paragraph>(doc_.blocks[i]));
        ++i;
      }
      Paragraphs(stretch, false, "par");
    }
  }
  // A field that ends the last paragraph still has its groups open, and they must close before Run
  // closes the document.
  CloseFieldGroups(0);
}

void Writer::Paragraphs(const std::vector<Paragraph>& paragraphs, bool inTable,
                        std::string_view lastEnd) {
  std::vector<const Paragraph*> pointers;
  pointers.reserve(paragraphs.size());
  for (const Paragraph& paragraph : paragraphs) pointers.push_back(&paragraph);
  Paragraphs(pointers, inTable, lastEnd);
}

// For each paragraph the order is fixed: settle which field groups continue, write the properties,
// then the pieces, then the end word. In a cell with paragraphs "b1" and "b1 second", the first
// ends with \par and the second with \cell.
void Writer::Paragraphs(const std::vector<const Paragraph*>& paragraphs, bool inTable,
                        std::string_view lastEnd) {
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    const Paragraph& paragraph = *paragraphs[p];
    // Field groups carried over from the previous paragraph continue when this paragraph begins
    // with their starts; the others close before it. An empty paragraph inside a field result
    // has no markers at all, so it leaves them open.
    if (paragraph.inlines.empty()) {
      // openedEarlier is not updated here: an empty paragraph has no FieldEnd that would look at
      // it, and the next paragraph with content sets it.
      ParagraphProperties(paragraph, inTable);
      out_.Word(p + 1 == paragraphs.size() ? lastEnd : "par");
      out_.LineEnd();
      continue;
    }
    // Counts the open groups, outermost first, that the leading FieldStarts match. With fields 1
    // and 2 open and a paragraph starting FieldStart{1}, text, it ends at 1: field 2 closes and
    // field 1 goes on. It is also the index of the first piece to write, as matched starts are
    // already in the output.
    std::size_t continued = 0;
    while (continued < fieldGroups_.size() && continued < paragraph.inlines.size()) {
      const auto* start = std::get_if<FieldStart>(&paragraph.inlines[continued]);
      if (start == nullptr || start->field != fieldGroups_[continued].field) break;
      ++continued;
    }
    // Must come before the properties are written, because closing a group restores the formatting
    // from before it and would undo them.
    CloseFieldGroups(continued);
    // Marks just the groups carried into this paragraph; those that Inlines opens afterwards start
    // as false.
    for (FieldGroup& group : fieldGroups_) group.openedEarlier = true;
    ParagraphProperties(paragraph, inTable);
    Inlines(paragraph, continued, inTable);
    out_.Word(p + 1 == paragraphs.size() ? lastEnd : "par");
    out_.LineEnd();
  }
}

// The resets come first: \pard would clear an \intbl or paragraph word written before it, and
// \plain would clear the mark's character words. Afterwards the mark's format is in force, which
// Run and PictureInline rely on.
void Writer::ParagraphProperties(const Paragraph& paragraph, bool inTable) {
  out_.Word("pard");
  if (inTable) out_.Word("intbl");
  ParagraphFormatWords(paragraph.format);
  out_.Word("plain");
  Chars(paragraph.markFormat);
}

void Writer::Inlines(const Paragraph& paragraph, std::size_t from, bool inTable) {
  const CharFormat& mark = paragraph.markFormat;
  const std::vector<Inline>& inlines = paragraph.inlines;
  // FieldEnds at the very end of the paragraph leave their groups open for the next one.
  std::size_t trailingEnds = inlines.size();
  while (trailingEnds > from && std::holds_alternative<FieldEnd>(inlines[trailingEnds - 1])) {
    --trailingEnds;
  }
  // Starts at from because the FieldStarts before it belong to groups that are already open.
  for (std::size_t i = from; i < trailingEnds; ++i) {
    const Inline& piece = inlines[i];
    if (const auto* run = std::get_if<TextRun>(&piece)) {
      Run(*run, mark);
    } else if (std::holds_alternative<Tab>(piece)) {
      out_.Word("tab");
    } else if (std::holds_alternative<LineBreak>(piece)) {
      out_.Word("line");
    } else if (std::holds_alternative<PageBreak>(piece)) {
      out_.Word("page");
    } else if (const auto* picture = std::get_if<Boxed<Picture>>(&piece)) {
      // The first * follows the pointer into the variant, the second opens the box.
      PictureInline(**picture, mark);
    } else if (const auto* ref = std::get_if<FootnoteRef>(&piece)) {
      Footnote(*ref);
    } else if (const auto* footnoteMark = std::get_if<FootnoteMark>(&piece)) {
      out_.Open();
      out_.Word("plain");
      Chars(footnoteMark->format);
      out_.Word("chftn");
      out_.Close();
    } else if (const auto* start = std::get_if<FieldStart>(&piece)) {
      OpenFieldGroup(start->field);
    } else if (std::holds_alternative<FieldEnd>(piece)) {
      // An end without an open group is ignored; size() - 1 below would wrap around on an empty
      // list.
      if (fieldGroups_.empty()) continue;
      // Read before closing, which removes the entry.
      const bool earlier = fieldGroups_.back().openedEarlier;
      CloseFieldGroups(fieldGroups_.size() - 1);
      // This paragraph's properties were written inside a group that began in an earlier
      // paragraph, so closing it brought that paragraph's properties back. A group opened in this
      // paragraph closes to a state that already has them.
      if (earlier) ParagraphProperties(paragraph, inTable);
    } else if (const auto* bookmark = std::get_if<Bookmark>(&piece)) {
      out_.Open();
      out_.Word("*");
      out_.Word("bkmkstart");
      out_.Text(bookmark->name);
      out_.Close();
    }
  }
}

// Text in the mark's format needs no group, since ParagraphProperties left that format in force.
// Any other run needs \plain first: with a mark of size 28 and a run of size 24, Chars writes no
// \fs, and the run would inherit 28.
void Writer::Run(const TextRun& run, const CharFormat& mark) {
  if (run.format == mark) {
    out_.Text(run.text);
    return;
  }
  out_.Open();
  out_.Word("plain");
  Chars(run.format);
  out_.Text(run.text);
  out_.Close();
}

void Writer::PictureInline(const Picture& picture, const CharFormat& mark) {
  // A picture's own format takes an extra group around \pict, closed at the end under the same
  // condition.
  const bool formatted = !(picture.format == mark);
  if (formatted) {
    out_.Open();
    out_.Word("plain");
    Chars(picture.format);
  }
  out_.Open();
  out_.Word("pict");
  switch (picture.type) {
    case PictureType::Png:
      out_.Word("pngblip");
      break;
    case PictureType::Jpeg:
      out_.Word("jpegblip");
      break;
    case PictureType::Dib:
      out_.Word("dibitmap", 0);
      break;
    case PictureType::DeviceBitmap:
      out_.Word("wbitmap", 0);
      break;
    case PictureType::WindowsMetafile:
      out_.Word("wmetafile", picture.metafileMapping);
      break;
    case PictureType::EnhancedMetafile:
      out_.Word("emfblip");
      break;
    case PictureType::MacPict:
      out_.Word("macpict");
      break;
    // An unknown type gets no type word; the sizes and data are still written.
    case PictureType::Unknown:
      break;
  }
  // Each measure is written only when it differs from the value its absence stands for: 0 for
  // sizes and crops, 100 percent for scales.
  if (picture.width != 0) out_.Word("picw", picture.width);
  if (picture.height != 0) out_.Word("pich", picture.height);
  if (picture.goalWidth != 0) out_.Word("picwgoal", picture.goalWidth);
  if (picture.goalHeight != 0) out_.Word("pichgoal", picture.goalHeight);
  if (picture.scaleX != 100) out_.Word("picscalex", picture.scaleX);
  if (picture.scaleY != 100) out_.Word("picscaley", picture.scaleY);
  if (picture.cropLeft != 0) out_.Word("piccropl", picture.cropLeft);
  if (picture.cropTop != 0) out_.Word("piccropt", picture.cropTop);
  if (picture.cropRight != 0) out_.Word("piccropr", picture.cropRight);
  if (picture.cropBottom != 0) out_.Word("piccropb", picture.cropBottom);
  if (picture.bitsPerPixel != 0) out_.Word("wbmbitspixel", picture.bitsPerPixel);
  out_.Hex(picture.data);
  out_.Close();
  if (formatted) out_.Close();
}

void Writer::Footnote(const FootnoteRef& ref) {
  // A reference to a footnote that does not exist writes nothing, not even its mark.
  if (ref.footnote < 0 || static_cast<std::size_t>(ref.footnote) >= doc_.footnotes.size()) return;
  const rtf::Footnote& footnote = doc_.footnotes[ref.footnote];
  // The reader takes a custom mark from the character just before {\footnote.
  out_.Open();
  out_.Word("plain");
  Chars(ref.format);
  // An empty mark means automatic numbering, which \chftn stands for.
  if (footnote.mark.empty()) {
    out_.Word("chftn");
  } else {
    out_.Text(footnote.mark);
  }
  out_.Close();
  out_.Open();
  out_.Word("footnote");
  if (footnote.endnote) out_.Word("ftnalt");
  // Fields open in the main text do not reach into the footnote.
  std::vector<FieldGroup> outer = std::move(fieldGroups_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
  // footnote's paragraphs use it.
  fieldGroups_.clear();
  Paragraphs(footnote.paragraphs, false, "par");
  // Closes fields that the footnote's last paragraph left open. This must happen before the outer
  // list is restored, or their groups would be forgotten and the braces would no longer match.
  CloseFieldGroups(0);
  fieldGroups_ = std::move(outer);
  out_.Close();
}

// Writes {\field{\*\fldinst ...}{\fldrslt and leaves two groups open, so the pieces that follow
// become the field's result. CloseFieldGroups ends both.
void Writer::OpenFieldGroup(std::int32_t field) {
  out_.Open();
  out_.Word("field");
  out_.Open();
  out_.Word("*");
  out_.Word("fldinst");
  // With an index outside the list the instruction stays empty, but the groups are still opened,
  // so the matching FieldEnd has something to close.
  if (field >= 0 && static_cast<std::size_t>(field) < doc_.fields.size()) {
    out_.Text(doc_.fields[field].instruction);
  }
  out_.Close();
  out_.Open();
  out_.Word("fldrslt");
  fieldGroups_.push_back({field, false});
}

// Closes from the innermost outwards until keep entries remain: 0 closes all, size() - 1 just the
// last. Nothing happens if no more than keep are open.
void Writer::CloseFieldGroups(std::size_t keep) {
  while (fieldGroups_.size() > keep) {
    out_.Close();  // \fldrslt
    out_.Close();  // \field
    fieldGroups_.pop_back();
  }
}

void Writer::TableBlock(const Table& table) {
  for (const TableRow& row : table.rows) {
    RowDefinition(row);
    for (const TableCell& cell : row.cells) {
      if (cell.paragraphs.empty()) {
        // A cell without paragraphs still needs its \cell, or the cells after it would move to the
        // wrong \cellx. \pard clears the previous paragraph's properties first.
        out_.Word("pard");
        out_.Word("intbl");
        out_.Word("cell");
        continue;
      }
      Paragraphs(cell.paragraphs, true, "cell");
    }
    out_.Word("row");
    out_.LineEnd();
  }
}

void Writer::RowDefinition(const TableRow& row) {
  const RowFormat& format = row.format;
  // Clears the previous row's definition, so each row states all of its own and the words below
  // need to name only what differs from the defaults.
  out_.Word("trowd");
  if (format.leftEdge != 0) out_.Word("trleft", format.leftEdge);
  if (format.gapHalf != 0) out_.Word("trgaph", format.gapHalf);
  if (format.height != 0) out_.Word("trrh", format.height);
  if (format.alignment == Alignment::Center) out_.Word("trqc");
  if (format.alignment == Alignment::Right) out_.Word("trqr");
  if (format.header) out_.Word("trhdr");
  if (format.keepTogether) out_.Word("trkeep");
  for (const TableCell& cell : row.cells) {
    const CellFormat& cellFormat = cell.format;
    // A cell's borders, shading, alignment and merge words must precede its \cellx, which
    // completes that cell's definition; written later, they would apply to the next cell.
    BorderWords("clbrdrt", cellFormat.borderTop);
    BorderWords("clbrdrl", cellFormat.borderLeft);
    BorderWords("clbrdrb", cellFormat.borderBottom);
    BorderWords("clbrdrr", cellFormat.borderRight);
    ShadingWords(cellFormat.shading, "clshdng", "clcbpat", "clcfpat");
    if (cellFormat.verticalAlignment == VerticalAlignment::Center) out_.Word("clvertalc");
    if (cellFormat.verticalAlignment == VerticalAlignment::Bottom) out_.Word("clvertalb");
    if (cellFormat.verticalMerge == CellMerge::First) out_.Word("clvmgf");
    if (cellFormat.verticalMerge == CellMerge::Continued) out_.Word("clvmrg");
    if (cellFormat.horizontalMerge == CellMerge::First) out_.Word("clmgf");
    if (cellFormat.horizontalMerge == CellMerge::Continued) out_.Word("clmrg");
    // This is the right edge, not a width: edges of 2000 and 5000 make the second cell 3000 wide.
    // It is written even when 0, as each cell needs its \cellx.
    out_.Word("cellx", cellFormat.rightEdge);
  }
  out_.LineEnd();
}

// Names only what departs from the defaults, so it must follow \plain or stand in a fresh
// stylesheet entry.
void Writer::Chars(const CharFormat& chars, bool withStyle) {
  // \plain returns to the \deff font, so the default font needs no word; a negative font means
  // none is set.
  if (chars.font >= 0 && chars.font != doc_.defaultFont) out_.Word("f", chars.font);
  // \fs counts half-points, and 24 (12 points) is the RTF default that \plain restores.
  if (chars.size != 24) out_.Word("fs", chars.size);
  if (chars.bold) out_.Word("b");
  if (chars.italic) out_.Word("i");
  if (chars.hidden) out_.Word("v");
  if (chars.allCaps) out_.Word("caps");
  if (chars.smallCaps) out_.Word("scaps");
  if (chars.underline != Underline::None) out_.Word(UnderlineWord(chars.underline));
  if (chars.strike == Strike::Single) out_.Word("strike");
  if (chars.strike == Strike::Double) out_.Word("striked", 1);
  if (chars.vertical == VerticalPosition::Superscript) out_.Word("super");
  if (chars.vertical == VerticalPosition::Subscript) out_.Word("sub");
  if (chars.raise > 0) out_.Word("up", chars.raise);
  // \dn takes a positive amount, so a raise of -4 becomes \dn4. Widening before negating keeps the
  // lowest 32-bit value from overflowing.
  if (chars.raise < 0) out_.Word("dn", -static_cast<std::int64_t>(chars.raise));
  if (chars.color >= 0) out_.Word("cf", chars.color);
  if (chars.background >= 0) out_.Word("highlight", chars.background);
  if (withStyle && chars.style >= 0) out_.Word("cs", chars.style);
}

// Like Chars, it writes only departures from the defaults and so relies on a preceding \pard or a
// fresh stylesheet entry.
void Writer::ParagraphFormatWords(const ParagraphFormat& format, bool withStyle) {
  if (withStyle && format.style >= 0) out_.Word("s", format.style);
  if (format.alignment == Alignment::Center) out_.Word("qc");
  if (format.alignment == Alignment::Right) out_.Word("qr");
  if (format.alignment == Alignment::Justify) out_.Word("qj");
  if (format.alignment == Alignment::Distributed) out_.Word("qd");
  if (format.rightToLeft) out_.Word("rtlpar");
  if (format.leftIndent != 0) out_.Word("li", format.leftIndent);
  if (format.rightIndent != 0) out_.Word("ri", format.rightIndent);
  if (format.firstLineIndent != 0) out_.Word("fi", format.firstLineIndent);
  if (format.spaceBefore != 0) out_.Word("sb", format.spaceBefore);
  if (format.spaceAfter != 0) out_.Word("sa", format.spaceAfter);
  // With the multiple flag set, \sl is written even when it is 0, so that \slmult does not stand
  // without it.
  if (format.lineSpacing != 0 || format.lineSpacingMultiple) out_.Word("sl", format.lineSpacing);
  if (format.lineSpacingMultiple) out_.Word("slmult", 1);
  if (format.keepTogether) out_.Word("keep");
  if (format.keepWithNext) out_.Word("keepn");
  if (format.pageBreakBefore) out_.Word("pagebb");
  // Leader and kind must come before the position word, which completes the stop: a right tab with
  // dots at 1440 is \tldot\tqr\tx1440. A bar tab uses \tb in place of \tx.
  for (const TabStop& tab : format.tabs) {
    switch (tab.leader) {
      case TabLeader::None:
        break;
      case TabLeader::Dots:
        out_.Word("tldot");
        break;
      case TabLeader::Hyphens:
        out_.Word("tlhyph");
        break;
      case TabLeader::Underline:
        out_.Word("tlul");
        break;
      case TabLeader::ThickLine:
        out_.Word("tlth");
        break;
      case TabLeader::Equals:
        out_.Word("tleq");
        break;
    }
    if (tab.kind == TabKind::Center) out_.Word("tqc");
    if (tab.kind == TabKind::Right) out_.Word("tqr");
    if (tab.kind == TabKind::Decimal) out_.Word("tqdec");
    out_.Word(tab.kind == TabKind::Bar ? "tb" : "tx", tab.position);
  }
  BorderWords("brdrt", format.borderTop);
  BorderWords("brdrl", format.borderLeft);
  BorderWords("brdrb", format.borderBottom);
  BorderWords("brdrr", format.borderRight);
  BorderWords("brdrbtw", format.borderBetween);
  ShadingWords(format.shading, "shading", "cbpat", "cfpat");
}

// The side comes first because the words after it describe the border named last. The heading in
// the writer test gives \brdrb\brdrdb\brdrw15\brdrcf2\brsp40.
void Writer::BorderWords(std::string_view side, const Border& border) {
  if (border == Border{}) return;
  out_.Word(side);
  out_.Word(BorderStyleWord(border.style));
  if (border.width != 0) out_.Word("brdrw", border.width);
  if (border.color >= 0) out_.Word("brdrcf", border.color);
  if (border.space != 0) out_.Word("brsp", border.space);
}

// The caller passes the words because paragraphs and cells share the Shading type but spell its
// properties differently. Colour 0 is a valid index, so only negative ones are left out.
void Writer::ShadingWords(const Shading& shading, std::string_view percent,
                          std::string_view background, std::string_view foreground) {
  if (shading.percent != 0) out_.Word(percent, shading.percent);
  if (shading.background >= 0) out_.Word(background, shading.background);
  if (shading.foreground >= 0) out_.Word(foreground, shading.foreground);
}

}  // namespace

// Each call uses a fresh Writer that lives for this expression only, so the document need not
// outlast the call.
std::string Write(const Document& document) { return Writer(document).Run(); }

}  // namespace rtf
