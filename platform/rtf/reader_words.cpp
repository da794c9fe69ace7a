// How control words are dispatched, and what the document, destination, font/colour/style
// table and special-character words do to the reader's state.
#include <algorithm>

#include "codepages.h"
#include "reader.h"
#include "reader_params.h"

namespace rtf::detail {

// Routes control words to handlers by word group and lets them change the reader's state. Much of
// that state lives in the current group: its destination says where text goes, and its closer says
// what must be finished when the group ends. Destination words set these two, and later words are
// judged against them, so \f starts an entry inside the font table but selects a font in the text.
// Handlers return whether they took the word; the dispatcher relies on this for fonts, colours and
// styles, where a refused word is tried as character formatting.
void Reader::OnControlWord(Keyword word, bool hasParam, std::int32_t param) {
  if (State().destination == Destination::UprSkip) {
    if (word == Keyword::ud) State().destination = State().uprOuter;
    return;
  }
  // Each handler acts on the words of its group and on no others.
  switch (GroupOf(word)) {
    case WordGroup::None:
      return;
    case WordGroup::Document:
      OnDocumentWord(word, hasParam, param);
      return;
    case WordGroup::Destination:
      OnDestinationWord(word);
      return;
    case WordGroup::Skipped:
      SkipGroup();
      return;
    case WordGroup::FontsColorsStyles:
      // Outside the font table, \f selects a font of the text.
      if (!OnTableOfFontsColorsStylesWord(word, param)) OnCharacterWord(word, hasParam, param);
      return;
    case WordGroup::Character:
      OnCharacterWord(word, hasParam, param);
      return;
    case WordGroup::Paragraph:
      OnParagraphWord(word, hasParam, param);
      return;
    case WordGroup::Border:
      OnBorderWord(word, param);
      return;
    case WordGroup::Table:
      OnTableWord(word, hasParam, param);
      return;
    case WordGroup::Break:
      OnBreakOrCharacterWord(word);
      return;
    case WordGroup::Picture:
      OnPictureWord(word, hasParam, param);
      return;
  }
}

bool Reader::OnDestinationWord(Keyword word) {
  GroupState& state = State();
  // The outermost group stays the body for the whole document, so even \footnote or \pict is
  // refused here.
  if (stack_.size() == 1) {
    // The document's own group holds the main text; it cannot become a table or a field.
    Warn("a destination word outside any group is ignored");
    return true;
  }
  // Footnotes, fields, pictures, bookmarks and labels belong to running text, so they are accepted
  // in the body and skipped elsewhere, for example within a font name.
  const bool inBody = state.destination == Destination::Body;
  // A group has room for one closer. Setting a second would lose the finishing step of the first,
  // such as removing a footnote's sink.
  const bool fresh = state.closer == Closer::None;
  // A group that already is a destination (a footnote, a field, ...) keeps being one: a second
  // destination word in it would leave the first unfinished.
  switch (word) {
    case Keyword::fonttbl:
    case Keyword::colortbl:
    case Keyword::stylesheet:
      if (!fresh) {
        SkipGroup();
        return true;
      }
      break;
    default:
      break;
  }
  switch (word) {
    case Keyword::fonttbl:
      state.destination = Destination::FontTable;
      state.closer = Closer::FontTable;
      // No entry is open until the first \f, so FinishFontEntry has nothing to add for text before
      // it.
      fontActive_ = false;
      return true;
    case Keyword::colortbl:
      state.destination = Destination::ColorTable;
      state.closer = Closer::ColorTable;
      color_ = Color{};
      // Clears what an earlier table may have left, so the first entry starts without components.
      colorHasComponent_ = false;
      return true;
    case Keyword::stylesheet:
      state.destination = Destination::StyleSheet;
      state.closer = Closer::StyleSheet;
      return true;
    case Keyword::footnote:
      if (!inBody || !fresh) {
        SkipGroup();
      } else if (CurrentSink().footnote >= 0) {
        // The outer footnote continues after the skipped group; there is one level of footnote
        // sinks above the main text.
        WarnOnce(warnedNestedFootnote_, "a footnote inside a footnote is skipped");
        SkipGroup();
      } else {
        BeginFootnote();
      }
      return true;
    case Keyword::field:
      if (!inBody || !fresh) {
        SkipGroup();
      } else {
        BeginField();
      }
      return true;
    case Keyword::fldinst:
      // \fldinst and \fldrslt are valid directly in a field's group, which is where BeginField
      // sets FieldGroup. The fields_ test protects the use of fields_.back().
      if (state.destination != Destination::FieldGroup || fields_.empty()) {
        SkipGroup();
      } else {
        state.destination = Destination::FieldInstruction;
      }
      return true;
    case Keyword::fldrslt:
      if (state.destination != Destination::FieldGroup || fields_.empty() || !fresh) {
        SkipGroup();
      } else {
        // Moves the group back to the body, so the result is read as text and may itself contain
        // fields.
        BeginFieldResult();
      }
      return true;
    case Keyword::pict:
      if (!inBody || !fresh) {
        SkipGroup();
      } else {
        BeginPicture();
      }
      return true;
    case Keyword::bkmkstart:
      if (!inBody || !fresh) {
        SkipGroup();
      } else {
        state.destination = Destination::BookmarkName;
        state.closer = Closer::Bookmark;
        // collected_ is shared with font and style names, so what is left in it must not run into
        // the bookmark's name.
        collected_.clear();
      }
      return true;
    case Keyword::shppict:
      // The group's state is left unchanged in the body, so a \pict inside it still finds the body
      // destination it needs.
      if (!inBody) SkipGroup();  // its content is ordinary content of the paragraph
      return true;
    case Keyword::listtext:
    case Keyword::pntext:
      // Text of the paragraph, once: writers may give both forms of one label.
      if (!inBody || !fresh || CurrentSink().builder.HasLabel()) {
        SkipGroup();
      } else {
        CurrentSink().builder.BeginLabel();
        state.closer = Closer::ListLabel;
      }
      return true;
    case Keyword::upr:
      state.uprOuter = state.destination;
      state.destination = Destination::UprSkip;
      return true;
    case Keyword::ud:
      return true;  // outside \upr its content is simply read
    default:
      return false;
  }
}

bool Reader::OnDocumentWord(Keyword word, bool hasParam, std::int32_t param) {
  // The code page words leave the switch with break, to reach the shared assignment at the end;
  // the others return directly.
  switch (word) {
    case Keyword::rtf:
      return true;
    case Keyword::ansi:
      codePage_ = 1252;
      break;
    case Keyword::mac:
      codePage_ = 10000;
      break;
    case Keyword::pc:
      codePage_ = 437;
      break;
    case Keyword::pca:
      codePage_ = 850;
      break;
    case Keyword::ansicpg:
      // An unsupported page is replaced at once, so codePage_ holds a page the reader can decode.
      if (IsSupportedCodePage(param)) {
        codePage_ = param;
      } else {
        Warn("code page " + std::to_string(param) + " is not supported; the text is read as 1252");
        codePage_ = kDefaultCodePage;
      }
      break;
    case Keyword::deff:
      // The number is kept even when it cannot be used yet. Before the font table there is nothing
      // to look up, and CloseFontTable applies it; after the table it takes effect here, provided
      // no content has been read.
      defaultFontNumber_ = param;
      if (!fontNumbers_.empty()) SetDefaultFont(param);
      return true;
    case Keyword::paperw:
      // Paper sizes use Extent, which raises negative values to 0, while margins use Length and
      // may be negative: -100 gives a width of 0 but a margin of -100.
      doc_.page.paperWidth = Extent(param);
      return true;
    case Keyword::paperh:
      doc_.page.paperHeight = Extent(param);
      return true;
    case Keyword::margl:
      doc_.page.marginLeft = Length(param);
      return true;
    case Keyword::margr:
      doc_.page.marginRight = Length(param);
      return true;
    case Keyword::margt:
      doc_.page.marginTop = Length(param);
      return true;
    case Keyword::margb:
      doc_.page.marginBottom = Length(param);
      return true;
    case Keyword::uc:
      State().unicodeSkip = std::clamp(ParamOr(hasParam, param, 1), 0, 255);
      return true;
    case Keyword::u:
      EmitUnicode(param);
      fallbackRemaining_ = State().unicodeSkip;
      return true;
    default:
      return false;
  }
  doc_.codePage = codePage_;
  return true;
}

bool Reader::OnTableOfFontsColorsStylesWord(Keyword word, std::int32_t param) {
  // The same word can mean different things by destination, so the three tables are tested first
  // and the text is what remains.
  GroupState& state = State();
  const Destination destination = state.destination;
  if (destination == Destination::FontTable) {
    switch (word) {
      case Keyword::f:
        // A new number ends the entry before it. Entries therefore need no groups of their own,
        // and the last one is finished by CloseFontTable.
        FinishFontEntry();
        fontActive_ = true;
        fontNumber_ = param;
        font_ = Font{};
        // Must be reset with the entry, or a \cpg of one font would set the code page of the next.
        fontCodePageOverride_ = 0;
        collected_.clear();
        return true;
      case Keyword::fnil:
        font_.family = FontFamily::Nil;
        return true;
      case Keyword::froman:
        font_.family = FontFamily::Roman;
        return true;
      case Keyword::fswiss:
        font_.family = FontFamily::Swiss;
        return true;
      case Keyword::fmodern:
        font_.family = FontFamily::Modern;
        return true;
      case Keyword::fscript:
        font_.family = FontFamily::Script;
        return true;
      case Keyword::fdecor:
        font_.family = FontFamily::Decor;
        return true;
      case Keyword::ftech:
        font_.family = FontFamily::Tech;
        return true;
      case Keyword::fbidi:
        font_.family = FontFamily::Bidi;
        return true;
      case Keyword::fcharset:
        font_.charset = param;
        return true;
      case Keyword::fprq:
        font_.pitch = param;
        return true;
      case Keyword::cpg:
        fontCodePageOverride_ = param;
        return true;
      default:
        return false;
    }
  }
  if (destination == Destination::ColorTable) {
    // Clamped before narrowing: 300 becomes 255, where a bare cast to eight bits would give 44.
    const auto component = static_cast<std::uint8_t>(std::clamp(param, 0, 255));
    switch (word) {
      case Keyword::red:
        color_.red = component;
        break;
      case Keyword::green:
        color_.green = component;
        break;
      case Keyword::blue:
        color_.blue = component;
        break;
      default:
        return false;
    }
    // Set even for a value of 0, so \red0\green0\blue0 is real black and not the automatic colour.
    colorHasComponent_ = true;
    return true;
  }
  if (destination == Destination::StyleEntry) {
    switch (word) {
      case Keyword::s:
        // Just recorded here; CloseStyleEntry uses the number and kind when the entry's group
        // ends.
        style_.number = param;
        style_.kind = StyleKind::Paragraph;
        return true;
      case Keyword::cs:
        style_.number = param;
        style_.kind = StyleKind::Character;
        return true;
      case Keyword::ds:
        style_.number = param;
        style_.kind = StyleKind::Section;
        return true;
      case Keyword::ts:
        style_.number = param;
        style_.kind = StyleKind::Table;
        return true;
      case Keyword::sbasedon:
        // This is the file's style number, not an index, as the style it names may not have been
        // read yet.
        style_.basedOn = param;
        return true;
      case Keyword::snext:
        style_.next = param;
        return true;
      default:
        // Refused words such as \f go on to the character handler, which changes the group's
        // formatting; that is how it ends up in the style.
        return false;
    }
  }
  switch (word) {
    case Keyword::s:
      // Stores the index of the style, or -1 for an undefined number. The style's own formatting
      // is not copied here.
      state.para.style = StyleIndex(param);
      return true;
    case Keyword::cs:
      state.chars.style = StyleIndex(param);
      return true;
    case Keyword::ds:
    case Keyword::ts:
    case Keyword::sbasedon:
    case Keyword::snext:
    case Keyword::fnil:
    case Keyword::froman:
    case Keyword::fswiss:
    case Keyword::fmodern:
    case Keyword::fscript:
    case Keyword::fdecor:
    case Keyword::ftech:
    case Keyword::fbidi:
    case Keyword::fcharset:
    case Keyword::fprq:
    case Keyword::cpg:
    case Keyword::red:
    case Keyword::green:
    case Keyword::blue:
      // Returning true keeps these words from being tried as character formatting.
      return true;  // meaningful only inside their tables
    default:
      return false;
  }
}

bool Reader::OnBreakOrCharacterWord(Keyword word) {
  GroupState& state = State();
  const bool inBody = state.destination == Destination::Body;
  switch (word) {
    case Keyword::par:
      // Outside the body there is no paragraph to end, so the word is taken but has no effect.
      if (inBody) EndParagraph(ParagraphEnd::Paragraph);
      return true;
    case Keyword::line:
      if (inBody) CurrentSink().builder.AppendInline(LineBreak{});
      return true;
    case Keyword::tab:
      if (inBody) CurrentSink().builder.AppendInline(Tab{});
      // In a field's instruction a tab separates words like a space; dropping it would join the
      // words on either side.
      if (state.destination == Destination::FieldInstruction) EmitText(" ");
      return true;
    case Keyword::page:
      if (inBody) CurrentSink().builder.AppendInline(PageBreak{});
      return true;
    case Keyword::chftn:
      if (!inBody) return true;
      if (CurrentSink().footnote >= 0) {
        // Inside a footnote the word is the place where its own number is shown.
        CurrentSink().builder.AppendInline(FootnoteMark{state.chars});
      } else {
        // In the main text it announces a footnote that should follow. The format waits in the
        // builder until BeginFootnote takes it for the reference.
        CurrentSink().builder.SetPendingAutomaticMark(state.chars);
      }
      return true;
    case Keyword::ftnalt:
      // Turns the footnote being read into an endnote, so the word has to come after \footnote in
      // its group; in the main text it does nothing.
      if (CurrentSink().footnote >= 0) doc_.footnotes[CurrentSink().footnote].endnote = true;
      return true;
    case Keyword::lquote:
      // These words name fixed Unicode characters, so the result does not depend on the document's
      // code page: \lquote is U+2018 whether the text is in 1252 or 437.
      EmitCodePoint(0x2018);
      return true;
    case Keyword::rquote:
      EmitCodePoint(0x2019);
      return true;
    case Keyword::ldblquote:
      EmitCodePoint(0x201C);
      return true;
    case Keyword::rdblquote:
      EmitCodePoint(0x201D);
      return true;
    case Keyword::bullet:
      EmitCodePoint(0x2022);
      return true;
    case Keyword::endash:
      EmitCodePoint(0x2013);
      return true;
    case Keyword::emdash:
      EmitCodePoint(0x2014);
      return true;
    case Keyword::enspace:
      EmitCodePoint(0x2002);
      return true;
    case Keyword::emspace:
      EmitCodePoint(0x2003);
      return true;
    case Keyword::qmspace:
      // A quarter of an em, which Unicode calls the four-per-em space.
      EmitCodePoint(0x2005);
      return true;
    case Keyword::zwj:
      EmitCodePoint(0x200D);
      return true;
    case Keyword::zwnj:
      EmitCodePoint(0x200C);
      return true;
    case Keyword::zwbo:
      // The zero width space, which allows a line break at its place; the next word is its
      // opposite.
      EmitCodePoint(0x200B);
      return true;
    case Keyword::zwnbo:
      // U+2060, the word joiner, forbids a break. U+FEFF has the same old meaning but also serves
      // as the byte order mark.
      EmitCodePoint(0x2060);
      return true;
    case Keyword::ltrmark:
      EmitCodePoint(0x200E);
      return true;
    case Keyword::rtlmark:
      EmitCodePoint(0x200F);
      return true;
    default:
      return false;
  }
}

}  // namespace rtf::detail
