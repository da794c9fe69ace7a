/*
 * Turns the document model into short text with a fixed word order, so tests can compare it with
 * string literals and failures print it readably. Describe walks the blocks and then the
 * footnotes, passing a paragraph's properties to DescribeFormat and its content to
 * DescribeInlines, which calls DescribeChars for formatting. Character attributes are written only
 * where they differ from a base format, so the base passed down decides what shows. Expected
 * strings in the tests depend on the spelling and order used here, so a change to either has to be
 * made in both places.
 */
#include "model_text.h"

#include <sstream>
#include <vector>

namespace rtf::testing {
namespace {

// There is no default label, so a compiler that checks enum switches can point out an enumerator
// added later; until then such a value reads as "?".
const char* UnderlineName(Underline underline) {
  switch (underline) {
    case Underline::None:
      return "none";
    case Underline::Single:
      return "single";
    case Underline::Words:
      return "words";
    case Underline::Double:
      return "double";
    case Underline::Dotted:
      return "dotted";
    case Underline::Dashed:
      return "dashed";
    case Underline::DashDot:
      return "dashdot";
    case Underline::DashDotDot:
      return "dashdotdot";
    case Underline::LongDash:
      return "longdash";
    case Underline::Thick:
      return "thick";
    case Underline::Wave:
      return "wave";
    case Underline::DoubleWave:
      return "doublewave";
    case Underline::HeavyWave:
      return "heavywave";
  }
  return "?";
}

// Collects the differing attributes in the order of the calls below and joins them with commas:
// bold with a double underline gives [b,ul=double]. With no difference the result is empty,
// without brackets.
std::string DescribeChars(const CharFormat& f, const CharFormat& base) {
  std::vector<std::string> parts;
  // The text argument is built before `differs` is looked at, so its expression must be valid for
  // equal values too.
  const auto add = [&](bool differs, std::string text) {
    if (differs) parts.push_back(std::move(text));
  };
  add(f.font != base.font, "f=" + std::to_string(f.font));
  add(f.size != base.size, "fs=" + std::to_string(f.size));
  // A switch names its present state, not just the fact of a difference: plain text described
  // against a bold base gives b0.
  add(f.bold != base.bold, f.bold ? "b" : "b0");
  add(f.italic != base.italic, f.italic ? "i" : "i0");
  add(f.hidden != base.hidden, f.hidden ? "v" : "v0");
  add(f.allCaps != base.allCaps, "caps");
  add(f.smallCaps != base.smallCaps, "scaps");
  add(f.underline != base.underline, std::string("ul=") + UnderlineName(f.underline));
  add(f.strike != base.strike, f.strike == Strike::Double   ? "strike2"
                               : f.strike == Strike::Single ? "strike"
                                                            : "strike0");
  add(f.vertical != base.vertical, f.vertical == VerticalPosition::Superscript ? "super"
                                   : f.vertical == VerticalPosition::Subscript ? "sub"
                                                                               : "nosupersub");
  add(f.raise != base.raise, "up=" + std::to_string(f.raise));
  add(f.color != base.color, "cf=" + std::to_string(f.color));
  add(f.background != base.background, "bg=" + std::to_string(f.background));
  add(f.style != base.style, "cs=" + std::to_string(f.style));
  if (parts.empty()) return {};
  std::string text = "[";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? "," : "") + parts[i];
  return text + "]";
}

const char* PictureTypeName(PictureType type) {
  switch (type) {
    case PictureType::Png:
      return "png";
    case PictureType::Jpeg:
      return "jpeg";
    case PictureType::Dib:
      return "dib";
    case PictureType::DeviceBitmap:
      return "bitmap";
    case PictureType::WindowsMetafile:
      return "wmf";
    case PictureType::EnhancedMetafile:
      return "emf";
    case PictureType::MacPict:
      return "macpict";
    case PictureType::Unknown:
      return "unknown";
  }
  return "?";
}

}  // namespace

// Pieces follow one another without a separator, so run boundaries stay visible: two runs print as
// "a""b", one merged run as "ab". Run text is written raw, with quotes and line ends unescaped.
std::string DescribeInlines(const Paragraph& paragraph, const CharFormat& base) {
  std::ostringstream out;
  for (const Inline& piece : paragraph.inlines) {
    if (const auto* run = std::get_if<TextRun>(&piece)) {
      out << '"' << run->text << '"' << DescribeChars(run->format, base);
    } else if (std::holds_alternative<Tab>(piece)) {
      out << "<tab>";
    } else if (std::holds_alternative<LineBreak>(piece)) {
      out << "<line>";
    } else if (std::holds_alternative<PageBreak>(piece)) {
      out << "<page>";
    } else if (const auto* boxed = std::get_if<Boxed<Picture>>(&piece)) {
      // The first star dereferences the pointer from get_if, the second opens the Boxed holder,
      // and the ampersand takes the address of the Picture inside.
      const Picture* picture = &**boxed;
      // Only the number of data bytes is printed; a test that cares about the bytes has to compare
      // them itself.
      out << "<pict " << PictureTypeName(picture->type) << ' ' << picture->width << 'x'
          << picture->height << " goal " << picture->goalWidth << 'x' << picture->goalHeight
          << " scale " << picture->scaleX << 'x' << picture->scaleY << " bytes "
          << picture->data.size() << '>' << DescribeChars(picture->format, base);
    } else if (const auto* ref = std::get_if<FootnoteRef>(&piece)) {
      // The number is an index into the document's footnotes, the same one that follows F in the
      // footnote lines of Describe.
      out << "<fn " << ref->footnote << '>' << DescribeChars(ref->format, base);
    } else if (const auto* mark = std::get_if<FootnoteMark>(&piece)) {
      out << "<mark>" << DescribeChars(mark->format, base);
    } else if (const auto* start = std::get_if<FieldStart>(&piece)) {
      out << "<field " << start->field << '>';
    } else if (std::holds_alternative<FieldEnd>(piece)) {
      out << "</field>";
    } else if (const auto* bookmark = std::get_if<Bookmark>(&piece)) {
      out << "<bookmark " << bookmark->name << '>';
    }
  }
  return out.str();
}

std::string DescribeFormat(const ParagraphFormat& format) {
  std::ostringstream out;
  const ParagraphFormat plain;
  const auto word = [&](bool differs, const std::string& text) {
    // The stream position is above zero once a word has been written, which puts a blank between
    // words but none at the front.
    if (differs) out << (out.tellp() > 0 ? " " : "") << text;
  };
  // Indexed by the numeric value of Alignment, so the order must follow that enum. The lookup
  // below runs even for the default alignment, because the argument is evaluated before `word`
  // tests its flag.
  const char* alignments[] = {"ql", "qc", "qr", "qj", "qd"};
  word(format.style != plain.style, "s=" + std::to_string(format.style));
  word(format.alignment != plain.alignment, alignments[static_cast<int>(format.alignment)]);
  word(format.leftIndent != 0, "li=" + std::to_string(format.leftIndent));
  word(format.rightIndent != 0, "ri=" + std::to_string(format.rightIndent));
  word(format.firstLineIndent != 0, "fi=" + std::to_string(format.firstLineIndent));
  word(format.spaceBefore != 0, "sb=" + std::to_string(format.spaceBefore));
  word(format.spaceAfter != 0, "sa=" + std::to_string(format.spaceAfter));
  // The trailing x marks a multiple: \sl360\slmult1 gives sl=360x and \sl-300 gives sl=-300. The
  // flag alone is enough to print the word, even with a spacing of 0.
  word(format.lineSpacing != 0 || format.lineSpacingMultiple,
       "sl=" + std::to_string(format.lineSpacing) + (format.lineSpacingMultiple ? "x" : ""));
  word(format.keepTogether, "keep");
  word(format.keepWithNext, "keepn");
  word(format.pageBreakBefore, "pagebb");
  word(format.rightToLeft, "rtlpar");
  if (!format.tabs.empty()) {
    std::string tabs = "tabs=";
    // Both tables are indexed by enum value and must keep the enum's order. Slot 0 of the leaders
    // stands for None and is never printed, and the last two leaders share one sign. A right tab
    // with dots at 5000 becomes r.5000.
    const char kinds[] = {'l', 'c', 'r', 'd', 'b'};
    const char leaders[] = {' ', '.', '-', '_', '=', '='};
    for (std::size_t i = 0; i < format.tabs.size(); ++i) {
      const TabStop& tab = format.tabs[i];
      if (i) tabs += ',';
      tabs += kinds[static_cast<int>(tab.kind)];
      if (tab.leader != TabLeader::None) tabs += leaders[static_cast<int>(tab.leader)];
      tabs += std::to_string(tab.position);
    }
    word(true, tabs);
  }
  // Prints style, width and colour as numbers, so a single bottom border of width 15 in colour 1
  // reads brdrb=1/15/1. A border equal to the default one leaves no word.
  const auto border = [&](const char* name, const Border& b) {
    if (b == Border{}) return;
    word(true, std::string(name) + "=" + std::to_string(static_cast<int>(b.style)) + "/" +
                   std::to_string(b.width) + "/" + std::to_string(b.color));
  };
  border("brdrt", format.borderTop);
  border("brdrl", format.borderLeft);
  border("brdrb", format.borderBottom);
  border("brdrr", format.borderRight);
  border("brdrbtw", format.borderBetween);
  word(!(format.shading == Shading{}), "shading=" + std::to_string(format.shading.percent) + "/" +
                                           std::to_string(format.shading.background) + "/" +
                                           std::to_string(format.shading.foreground));
  return out.str();
}

std::string Describe(const Document& document) {
  std::ostringstream out;
  CharFormat base;
  // Runs in the document's default font therefore carry no f= here, whereas a direct
  // DescribeInlines call with its default base can show that font.
  base.font = document.defaultFont;
  const auto paragraphLine = [&](const Paragraph& p) {
    const std::string format = DescribeFormat(p.format);
    return (format.empty() ? "" : "{" + format + "} ") + DescribeInlines(p, base);
  };
  for (const Block& block : document.blocks) {
    if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
      out << "P " << paragraphLine(*paragraph) << '\n';
    } else if (const auto* table = std::get_if<Table>(&block)) {
      for (const TableRow& row : table->rows) {
        out << "R";
        for (const TableCell& cell : row.cells) {
          out << " |" << cell.format.rightEdge << ':';
          // Paragraphs of one cell are separated by a slash; a cell without paragraphs shows just
          // its right edge and the colon.
          for (std::size_t i = 0; i < cell.paragraphs.size(); ++i) {
            out << (i ? " / " : " ") << paragraphLine(cell.paragraphs[i]);
          }
        }
        out << '\n';
      }
    } else {
      // Whatever is neither paragraph nor table prints as S, without the kind of section break, so
      // tests of the kind read the block itself.
      out << "S\n";
    }
  }
  for (std::size_t i = 0; i < document.footnotes.size(); ++i) {
    const Footnote& footnote = document.footnotes[i];
    out << "F" << i << " mark='" << footnote.mark << "'";
    for (const Paragraph& p : footnote.paragraphs) out << " | " << paragraphLine(p);
    out << '\n';
  }
  return out.str();
}

}  // namespace rtf::testing

namespace rtf {
// These overloads must stay in the namespace of the model types, because GoogleTest finds PrintTo
// by argument-dependent lookup. The leading newline puts the first line of the description at the
// left margin.
void PrintTo(const Document& document, std::ostream* out) {
  *out << "\n" << testing::Describe(document);
}
// Without a document there is no default font to compare with, so the plain CharFormat serves as
// base; paragraph properties are not shown.
void PrintTo(const Paragraph& paragraph, std::ostream* out) {
  *out << testing::DescribeInlines(paragraph);
}
}  // namespace rtf
