// Collects the inlines of the paragraph being read: merges text of equal formatting into one run
// (gathered in one reused buffer, then copied once into a run of exactly its size) and keeps field
// markers balanced within each paragraph. Private to the RTF folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document.h"

namespace rtf::detail {

class ParagraphBuilder {
 public:
  void AppendText(std::string_view utf8, const CharFormat& format);
  void AppendInline(Inline piece);

  // A field's result begins (FieldStart now) or ends (FieldEnd when its start is in this
  // paragraph).
  void OpenField(std::int32_t field);
  void CloseField();
  std::size_t OpenFieldCount() const { return openFields_.size(); }

  // The custom mark written in front of a footnote that begins here: the last character of the
  // text, removed, with its formatting, when it stands as a help-style mark (see
  // IsStandingMark). Empty, and the text kept, otherwise.
  std::string TakeMarkBeforeFootnote(CharFormat& format);

  // When the paragraph ends with the FootnoteRef of `footnote` right after text ending in the
  // mark `character`, removes that character and returns true. A letter must stand where a
  // help-style mark stands; a symbol may follow any text, the footnote having repeated it. With
  // referenceTakesFormat, a mark in a run of its own gives the reference its format.
  bool RemoveMarkBeforeFootnote(std::int32_t footnote, char character, bool referenceTakesFormat);

  // A \chftn seen in the main text: the footnote that follows is numbered automatically.
  void SetPendingAutomaticMark(const CharFormat& format) { automaticMark_ = format; }
  std::optional<CharFormat> TakePendingAutomaticMark();

  // A list label (\listtext, \pntext) begins or ends; a paragraph shows only its first one.
  bool HasLabel() const { return label_ != kNoLabel; }
  void BeginLabel();
  void EndLabel(const std::vector<Font>& fonts);

  bool Empty() const { return inlines_.empty() && pending_.empty(); }

  // Ends the paragraph: closes the open fields' markers (they reopen when the next paragraph
  // gets content) and hands the paragraph out.
  Paragraph Finish(const ParagraphFormat& format, const CharFormat& markFormat);

 private:
  struct FieldInResult {
    std::int32_t field;
    bool startEmitted;  // its FieldStart is in the current paragraph
  };

  // Content is about to be added: the pending automatic mark lapses and the open fields' starts
  // are emitted (the latter rarely has anything to do, hence the inline check).
  void BeginContent() {
    automaticMark_.reset();
    if (!openFields_.empty()) EmitFieldStarts();
  }
  void EmitFieldStarts();
  void FlushText();
  // Whether the one-byte character at text[at], the end of the paragraph's text so far, stands
  // as a mark; `before` is the inline in front of that text, null at the paragraph's start.
  static bool IsStandingMark(std::string_view text, std::size_t at, const Inline* before,
                             bool symbolsAnywhere);

  std::vector<Inline> inlines_;
  std::string pending_;
  CharFormat pendingFormat_;
  std::vector<FieldInResult> openFields_;
  std::optional<CharFormat> automaticMark_;
  static constexpr std::size_t kNoLabel = static_cast<std::size_t>(-1);
  std::size_t label_ = kNoLabel;  // where the paragraph's label begins in inlines_
  bool labelOpen_ = false;
};

}  // namespace rtf::detail
