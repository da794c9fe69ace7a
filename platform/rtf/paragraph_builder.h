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

  // The last character of text before this point, removed, with its formatting: the custom mark
  // written in front of a footnote. Empty when the paragraph does not end in text.
  std::string TakeLastCharacter(CharFormat& format);

  // When the paragraph ends with the FootnoteRef of `footnote` right after text ending in
  // `character`, removes that character and returns true.
  bool RemoveCharacterBeforeFootnote(std::int32_t footnote, std::string_view character);

  // A \chftn seen in the main text: the footnote that follows is numbered automatically.
  void SetPendingAutomaticMark(const CharFormat& format) { automaticMark_ = format; }
  std::optional<CharFormat> TakePendingAutomaticMark();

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

  std::vector<Inline> inlines_;
  std::string pending_;
  CharFormat pendingFormat_;
  std::vector<FieldInResult> openFields_;
  std::optional<CharFormat> automaticMark_;
};

}  // namespace rtf::detail
