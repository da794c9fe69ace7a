// The RTF reader and writer shared by the authoring utility library (topic import and emission)
// and the title compiler, over the document model of document.h. Standard library only.
// The reader turns code-page bytes and \u escapes into UTF-8 and never trusts its input: damage
// gives warnings or an error, within fixed limits. The writer emits 7-bit ASCII with escapes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document.h"

namespace rtf {

// ---------------------------------------------------------------------------------------------
// Reading

struct ReadLimits {
  std::size_t maxInputBytes = std::size_t{1} << 30;
  int maxGroupDepth = 512;                              // deeper nesting is an error
  std::size_t maxPictureBytes = std::size_t{64} << 20;  // per picture, decoded
  std::size_t maxTabStopsPerParagraph = 64;             // further \tx are ignored with a warning
  std::size_t maxCellsPerRow = 256;                     // further \cellx are ignored with a warning
  int maxFieldNesting = 8;                              // deeper fields are read as plain text
  std::size_t maxWarnings = 100;                        // further warnings are only counted
};

struct Diagnostic {
  std::size_t offset = 0;  // byte offset in the input
  std::string message;
  bool operator==(const Diagnostic&) const = default;
};

struct ReadResult {
  std::optional<Document> document;    // absent when the input could not be read
  std::optional<Diagnostic> error;     // set exactly when document is absent
  std::vector<Diagnostic> warnings;    // recoverable damage and unsupported features
  std::size_t suppressedWarnings = 0;  // warnings beyond ReadLimits::maxWarnings
  bool ok() const { return document.has_value(); }
};

// Where the "{\rtf" of an RTF document begins: after an optional UTF-8 byte-order mark, blanks,
// line ends and other control characters. nullopt when the input is not RTF. Read and everything
// that decides between RTF and other text use this one rule.
std::optional<std::size_t> FindRtfStart(std::string_view input);

// True when the input, after what FindRtfStart skips, is the start of "{\rtf" cut short ("{\rt"):
// an RTF file whose header did not arrive whole.
bool IsCutRtfHeader(std::string_view input);

// Reads a whole RTF document. Unsupported code pages fall back to 1252 with a warning.
ReadResult Read(std::string_view input, const ReadLimits& limits = {});

// ---------------------------------------------------------------------------------------------
// Writing

// The document as RTF: 7-bit ASCII, non-ASCII text as \uN with a code-page-1252 (or '?')
// fallback, binary picture data as hex. Read(Write(d)) gives back d for any document the reader
// produced.
std::string Write(const Document& document);

// ---------------------------------------------------------------------------------------------
// Hotspots of help-style source: a double-underlined or struck-through label followed by hidden
// text is a jump, a single-underlined one a popup; the hidden text names the target:
//   [%|*]context[@file][>window]   or   !command
// A HYPERLINK field is a hotspot too: to a bookmark (\l "name" or "#name") it is a jump, to
// anything else a link.

enum class HotspotKind : std::uint8_t { Jump, Popup, Command, Link };

struct Hotspot {
  HotspotKind kind = HotspotKind::Jump;
  // Inline indexes into Paragraph::inlines: the visible label is [labelBegin, labelEnd), the
  // hidden target text (or the field markers) is [labelEnd, end).
  std::size_t labelBegin = 0;
  std::size_t labelEnd = 0;
  std::size_t end = 0;
  std::string target;        // context string; the command for Command; the URL for Link
  std::string file;          // after '@' (or the file part of a HYPERLINK with \l), else empty
  std::string window;        // after '>', else empty
  bool noUnderline = false;  // leading '%': show the label without underline and colour
  bool noColor = false;      // leading '*': show the label underlined but in the text colour
  bool operator==(const Hotspot&) const = default;
};

// All hotspots of the paragraph, in order.
std::vector<Hotspot> FindHotspots(const Paragraph& paragraph, const Document& document);

// How HYPERLINK "x" \l "y" decomposes; nullopt when the instruction is not a HYPERLINK.
struct HyperlinkInstruction {
  std::string address;   // the quoted (or bare) argument
  std::string location;  // the \l argument
};
std::optional<HyperlinkInstruction> ParseHyperlink(std::string_view instruction);

// Picture and embedded-window references written as text in help-style source:
// {bmc file}, {bml file}, {bmr file} and {ewc dll, class, data}, {ewl ...}, {ewr ...}.
enum class ReferenceKind : std::uint8_t { Bitmap, EmbeddedWindow };
enum class ReferencePlacement : std::uint8_t { Character, Left, Right };  // c, l, r

struct InlineReference {
  ReferenceKind kind = ReferenceKind::Bitmap;
  ReferencePlacement placement = ReferencePlacement::Character;
  std::string argument;         // what stands between the keyword and the closing brace, trimmed
  std::size_t inlineIndex = 0;  // the TextRun that holds it
  std::size_t offset = 0;       // byte offset of the '{' within that run's text
  std::size_t length = 0;       // bytes up to and including the '}'
  bool operator==(const InlineReference&) const = default;
};

std::vector<InlineReference> FindInlineReferences(const Paragraph& paragraph);

}  // namespace rtf
