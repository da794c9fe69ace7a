// Recognition of the hotspots and text references of help-style source over the raw model.
#include <algorithm>
#include <cctype>

#include "rtf.h"
#include "platform/base/ascii_case.h"

namespace rtf {
namespace {

enum class LabelClass { None, Jump, Popup };

LabelClass ClassOf(const CharFormat& format) {
  // Tested first, because hidden text is the target and must not count as label even when it is
  // underlined.
  if (format.hidden) return LabelClass::None;
  // Comes before the single underline, so a run that is both struck through and single underlined
  // is a jump.
  if (format.underline == Underline::Double || format.strike != Strike::None)
    return LabelClass::Jump;
  if (format.underline == Underline::Single || format.underline == Underline::Words) {
    return LabelClass::Popup;
  }
  return LabelClass::None;
}

// The label class of an inline that can be part of a visible label.
LabelClass LabelClassOf(const Inline& piece) {
  if (const auto* run = std::get_if<TextRun>(&piece)) return ClassOf(run->format);
  if (const auto* picture = std::get_if<Boxed<Picture>>(&piece)) return ClassOf((*picture)->format);
  return LabelClass::None;
}

// Only text counts: a hidden picture ends the stretch of target text.
bool IsHiddenRun(const Inline& piece) {
  const auto* run = std::get_if<TextRun>(&piece);
  return run != nullptr && run->format.hidden;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// Fills target, file and window from "[%|*]context[@file][>window]" or "!command".
void ParseTarget(std::string_view text, LabelClass label, Hotspot& hotspot) {
  text = Trim(text);
  if (!text.empty() && text.front() == '!') {
    hotspot.kind = HotspotKind::Command;
    hotspot.target = std::string(Trim(text.substr(1)));
    return;
  }
  // Without a '!' the label's look alone decides between jump and popup.
  hotspot.kind = label == LabelClass::Jump ? HotspotKind::Jump : HotspotKind::Popup;
  if (!text.empty() && text.front() == '%') {
    hotspot.noUnderline = true;
    text.remove_prefix(1);
  } else if (!text.empty() && text.front() == '*') {
    hotspot.noColor = true;
    text.remove_prefix(1);
  }
  // npos is the largest value, so min gives the earlier marker, or npos when there is neither and
  // the whole text is the context. "%ctx@book>main" gives target "ctx", file "book" and window
  // "main".
  const std::size_t context = std::min(text.find('@'), text.find('>'));
  hotspot.target = std::string(Trim(text.substr(0, context)));
  const auto part = [&](char marker) -> std::string {
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos) return {};
    // Stopping at the other marker lets the two parts come in either order: "ctx>main@book" reads
    // the same.
    const std::size_t stop = text.find(marker == '@' ? '>' : '@', at + 1);
    return std::string(
        Trim(text.substr(at + 1, stop == std::string_view::npos ? stop : stop - at - 1)));
  };
  hotspot.file = part('@');
  hotspot.window = part('>');
}

// For each FieldStart the index of its FieldEnd (inlines.size() when it has none), in one pass.
std::vector<std::size_t> MatchingFieldEnds(const std::vector<Inline>& inlines) {
  // A start that is never closed keeps inlines.size(), which HyperlinkHotspot tests for.
  std::vector<std::size_t> ends(inlines.size(), inlines.size());
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < inlines.size(); ++i) {
    if (std::holds_alternative<FieldStart>(inlines[i])) {
      open.push_back(i);
    } else if (std::holds_alternative<FieldEnd>(inlines[i]) && !open.empty()) {
      // An end closes the innermost open start: starts at 0 and 2 with ends at 4 and 6 pair as 2-4
      // and 0-6. An end with no open start is ignored.
      ends[open.back()] = i;
      open.pop_back();
    }
  }
  return ends;
}

std::optional<Hotspot> HyperlinkHotspot(const Paragraph& paragraph, const Document& document,
                                        std::size_t start, std::size_t end) {
  const auto& field = std::get<FieldStart>(paragraph.inlines[start]).field;
  // The index comes from the paragraph and is checked at both bounds before it is used on the
  // document's fields.
  if (field < 0 || static_cast<std::size_t>(field) >= document.fields.size()) return std::nullopt;
  if (end == paragraph.inlines.size()) return std::nullopt;
  const std::optional<HyperlinkInstruction> link =
      ParseHyperlink(document.fields[field].instruction);
  if (!link) return std::nullopt;
  Hotspot hotspot;
  // The label lies strictly between the field marks, while hotspot.end is past the closing one: a
  // field from 3 to 6 has label [4, 6) and end 7.
  hotspot.labelBegin = start + 1;
  hotspot.labelEnd = end;
  hotspot.end = end + 1;
  // With a location, the address is only the file that holds it. An address such as "#intro" is a
  // jump to "intro" with no file.
  if (!link->location.empty()) {
    hotspot.kind = HotspotKind::Jump;
    hotspot.target = link->location;
    hotspot.file = link->address;
  } else if (!link->address.empty() && link->address.front() == '#') {
    hotspot.kind = HotspotKind::Jump;
    hotspot.target = link->address.substr(1);
  } else {
    hotspot.kind = HotspotKind::Link;
    hotspot.target = link->address;
  }
  return hotspot;
}

// The argument after a field switch or the command word: a quoted string or a bare word.
std::string NextArgument(std::string_view& rest) {
  // Takes the argument off the front of rest, so the caller can go on from there. On blank input
  // it returns an empty string.
  rest = Trim(rest);
  if (rest.empty()) return {};
  if (rest.front() == '"') {
    // A missing closing quote makes the argument run to the end of the instruction. Blanks inside
    // quotes are kept.
    const std::size_t close = rest.find('"', 1);
    std::string argument(rest.substr(1, close == std::string_view::npos ? close : close - 1));
    rest = close == std::string_view::npos ? std::string_view{} : rest.substr(close + 1);
    return argument;
  }
  std::size_t stop = 0;
  while (stop < rest.size() && !std::isspace(static_cast<unsigned char>(rest[stop]))) ++stop;
  std::string argument(rest.substr(0, stop));
  rest.remove_prefix(stop);
  return argument;
}

}  // namespace

// Accepts the command word in any case, then reads switches and plain arguments in whatever order
// they come. Returns nullopt only when the instruction is not a hyperlink.
std::optional<HyperlinkInstruction> ParseHyperlink(std::string_view instruction) {
  std::string_view rest = Trim(instruction);
  if (!base::StartsWithIgnoringCase(rest, "hyperlink")) return std::nullopt;
  rest.remove_prefix(9);
  // Rejects longer words such as "hyperlinks", which also pass the prefix test.
  if (!rest.empty() && !std::isspace(static_cast<unsigned char>(rest.front()))) return std::nullopt;
  HyperlinkInstruction link;
  bool haveAddress = false;
  while (!Trim(rest).empty()) {
    rest = Trim(rest);
    // A lone backslash at the end is too short for a switch and is read as a bare word, so the
    // loop still moves on.
    if (rest.size() >= 2 && rest.front() == '\\') {
      const char option = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[1])));
      // For a switch not handled below only these two characters go; a word after it is then read
      // as a plain argument.
      rest.remove_prefix(2);
      if (option == 'l') {
        link.location = NextArgument(rest);
      } else if (option == 'o' || option == 't') {
        NextArgument(rest);  // a tooltip or target frame: not part of the address
      }
      continue;
    }
    std::string argument = NextArgument(rest);
    // The first plain argument is the address; later ones are consumed but dropped.
    if (!haveAddress) {
      link.address = std::move(argument);
      haveAddress = true;
    }
  }
  return link;
}

// Collects two kinds of hotspot in one pass: hyperlink fields, and formatted labels followed by
// hidden runs that spell the target.
std::vector<Hotspot> FindHotspots(const Paragraph& paragraph, const Document& document) {
  std::vector<Hotspot> hotspots;
  const std::vector<Inline>& inlines = paragraph.inlines;
  std::vector<std::size_t> fieldEnds;  // matched at the first field: most paragraphs have none
  for (std::size_t i = 0; i < inlines.size(); ++i) {
    if (std::holds_alternative<FieldStart>(inlines[i])) {
      // There is at least one inline here, so the result is not empty and the matching runs once
      // per paragraph.
      if (fieldEnds.empty()) fieldEnds = MatchingFieldEnds(inlines);
      if (auto hotspot = HyperlinkHotspot(paragraph, document, i, fieldEnds[i])) {
        hotspots.push_back(std::move(*hotspot));
      }
      // Moves past the start mark only, so the inlines inside the field are still searched for
      // labels and nested fields.
      continue;
    }
    // A hidden stretch right after a formatted label.
    if (!IsHiddenRun(inlines[i]) || i == 0 || IsHiddenRun(inlines[i - 1])) continue;
    // The label must touch the hidden text: only the inline right before it is looked at.
    const LabelClass label = LabelClassOf(inlines[i - 1]);
    if (label == LabelClass::None) continue;
    // Walks back over neighbours of the same class, so a label split into several runs stays
    // whole. Hidden runs have class None, which keeps it out of the previous hotspot's target.
    std::size_t labelBegin = i - 1;
    while (labelBegin > 0 && LabelClassOf(inlines[labelBegin - 1]) == label) --labelBegin;
    std::size_t end = i;
    std::string target;
    // The target may also be split over several runs, so it is joined before it is parsed.
    while (end < inlines.size() && IsHiddenRun(inlines[end])) {
      target.append(std::get<TextRun>(inlines[end]).text);
      ++end;
    }
    Hotspot hotspot;
    hotspot.labelBegin = labelBegin;
    hotspot.labelEnd = i;
    hotspot.end = end;
    ParseTarget(target, label, hotspot);
    hotspots.push_back(std::move(hotspot));
    // The loop's ++i then lands on end, the first inline after the target.
    i = end - 1;
  }
  if (hotspots.size() > 1) {  // the sort would take a scratch buffer even for one
    // Being stable matters when a field's first inline also begins a formatted label: both
    // hotspots have the same labelBegin, and the field's stays first.
    std::stable_sort(hotspots.begin(), hotspots.end(), [](const Hotspot& a, const Hotspot& b) {
      return a.labelBegin < b.labelBegin;
    });
  }
  return hotspots;
}

// Finds references such as "{bmc a.bmp}" in visible text. Each run is searched alone, so one that
// is split between runs is not found.
std::vector<InlineReference> FindInlineReferences(const Paragraph& paragraph) {
  std::vector<InlineReference> references;
  for (std::size_t i = 0; i < paragraph.inlines.size(); ++i) {
    const auto* run = std::get_if<TextRun>(&paragraph.inlines[i]);
    if (run == nullptr || run->format.hidden) continue;
    const std::string_view text = run->text;
    for (std::size_t open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', open + 1)) {
      const std::string_view rest = text.substr(open + 1);
      // Any later '{' in this run would have even less text after it, so the search can stop.
      if (rest.size() < 3) break;
      InlineReference reference;
      if (base::StartsWithIgnoringCase(rest, "bm")) {
        reference.kind = ReferenceKind::Bitmap;
      } else if (base::StartsWithIgnoringCase(rest, "ew")) {
        reference.kind = ReferenceKind::EmbeddedWindow;
      } else {
        continue;
      }
      switch (std::tolower(static_cast<unsigned char>(rest[2]))) {
        case 'c':
          reference.placement = ReferencePlacement::Character;
          break;
        case 'l':
          reference.placement = ReferencePlacement::Left;
          break;
        case 'r':
          reference.placement = ReferencePlacement::Right;
          break;
        default:
          // Inside the switch this continues the for loop, which looks for the next '{'.
          continue;
      }
      // The blank is required, and it also guarantees that close is at least 4 below.
      if (rest.size() < 4 || !std::isspace(static_cast<unsigned char>(rest[3]))) continue;
      const std::size_t close = rest.find('}');
      // With no '}' left in the run, no later '{' can be closed either.
      if (close == std::string_view::npos) break;
      reference.argument = std::string(Trim(rest.substr(3, close - 3)));
      reference.inlineIndex = i;
      reference.offset = open;
      // Counts both braces: for "{bmc a.bmp}" close is 9 and the length is 11.
      reference.length = close + 2;
      references.push_back(std::move(reference));
      // Puts open on the closing brace, so a '{' within the argument does not start another
      // reference.
      open += close + 1;
    }
  }
  return references;
}

}  // namespace rtf
