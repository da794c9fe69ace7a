#include "paragraph_builder.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "list_labels.h"

namespace rtf::detail {
namespace {

// Formats are compared for every stretch of text; their bytes say as much as their fields.
static_assert(std::has_unique_object_representations_v<CharFormat>);
bool SameFormat(const CharFormat& a, const CharFormat& b) {
  return std::memcmp(&a, &b, sizeof(CharFormat)) == 0;
}

}  // namespace

void ParagraphBuilder::EmitFieldStarts() {
  for (FieldInResult& open : openFields_) {
    if (open.startEmitted) continue;
    FlushText();
    inlines_.emplace_back(FieldStart{open.field});
    open.startEmitted = true;
  }
}

void ParagraphBuilder::FlushText() {
  if (pending_.empty()) return;
  // The run gets a copy of its size and pending_ keeps its capacity: moving the buffer out would
  // make the next run grow a buffer from nothing, one reallocation per doubling.
  inlines_.emplace_back(TextRun{pending_, pendingFormat_});
  pending_.clear();
}

void ParagraphBuilder::AppendText(std::string_view utf8, const CharFormat& format) {
  if (utf8.empty()) return;
  BeginContent();
  if (!pending_.empty() && !SameFormat(pendingFormat_, format)) FlushText();
  if (pending_.empty()) {
    // Text may continue the last run when only an empty stretch separated them.
    if (!inlines_.empty()) {
      if (auto* run = std::get_if<TextRun>(&inlines_.back());
          run && SameFormat(run->format, format)) {
        run->text.append(utf8);
        return;
      }
    }
    pendingFormat_ = format;
  }
  pending_.append(utf8);
}

void ParagraphBuilder::AppendInline(Inline piece) {
  BeginContent();
  FlushText();
  inlines_.push_back(std::move(piece));
}

void ParagraphBuilder::OpenField(std::int32_t field) {
  BeginContent();
  FlushText();
  inlines_.emplace_back(FieldStart{field});
  openFields_.push_back({field, true});
}

void ParagraphBuilder::CloseField() {
  if (openFields_.empty()) return;
  if (openFields_.back().startEmitted) {
    FlushText();
    inlines_.emplace_back(FieldEnd{});
  }
  openFields_.pop_back();
}

// Help-style topics mark their footnotes with one character written just before them: a symbol
// of the topic conventions or, for keywords, an index tag's capital letter. A letter counts only
// at the paragraph's start or right after another footnote or inline (where those topics write
// their footnotes), a symbol wherever no letter or digit comes right before it: "Text{\footnote}"
// is text followed by a numbered footnote.
bool ParagraphBuilder::IsStandingMark(std::string_view text, std::size_t at, const Inline* before,
                                      bool symbolsAnywhere) {
  const char c = text[at];
  const bool symbol = std::string_view("#$!+^@*>").find(c) != std::string_view::npos;
  const bool letter = c >= 'A' && c <= 'Z';
  if (!symbol && !letter) return false;
  if (symbol && symbolsAnywhere) return true;
  std::string_view preceding = text.substr(0, at);
  if (preceding.empty()) {
    const auto* run = before == nullptr ? nullptr : std::get_if<TextRun>(before);
    if (run == nullptr) return true;  // the paragraph's start, a footnote or another inline
    preceding = run->text;
  }
  if (letter) return false;
  if (preceding.ends_with("\xC2\xA0")) return true;
  const auto last = static_cast<unsigned char>(preceding.back());
  return last < 0x80 && !std::isalnum(last);
}

std::string ParagraphBuilder::TakeMarkBeforeFootnote(CharFormat& format) {
  std::string* text = nullptr;
  const CharFormat* textFormat = nullptr;
  const Inline* before = nullptr;
  if (!pending_.empty()) {
    text = &pending_;
    textFormat = &pendingFormat_;
    if (!inlines_.empty()) before = &inlines_.back();
  } else if (!inlines_.empty()) {
    if (auto* run = std::get_if<TextRun>(&inlines_.back())) {
      text = &run->text;
      textFormat = &run->format;
      if (inlines_.size() >= 2) before = &inlines_[inlines_.size() - 2];
    }
  }
  if (text == nullptr || !IsStandingMark(*text, text->size() - 1, before, false)) return {};
  format = *textFormat;
  std::string mark = text->substr(text->size() - 1);
  text->pop_back();
  if (text->empty() && text != &pending_) inlines_.pop_back();
  return mark;
}

bool ParagraphBuilder::RemoveMarkBeforeFootnote(std::int32_t footnote, char character,
                                                bool referenceTakesFormat) {
  if (!pending_.empty() || inlines_.size() < 2) return false;
  auto* ref = std::get_if<FootnoteRef>(&inlines_.back());
  auto* run = std::get_if<TextRun>(&inlines_[inlines_.size() - 2]);
  if (ref == nullptr || ref->footnote != footnote || run == nullptr) return false;
  if (!run->text.ends_with(character)) return false;
  const Inline* before = inlines_.size() >= 3 ? &inlines_[inlines_.size() - 3] : nullptr;
  if (!IsStandingMark(run->text, run->text.size() - 1, before, true)) return false;
  // A mark in a run of its own is how the writer gives a footnote its mark, in the reference's
  // format; the reference takes it back, so a written document reads back the same.
  if (referenceTakesFormat && run->text.size() == 1) ref->format = run->format;
  run->text.pop_back();
  if (run->text.empty()) inlines_.erase(inlines_.end() - 2);
  return true;
}

void ParagraphBuilder::BeginLabel() {
  FlushText();
  label_ = inlines_.size();
  labelOpen_ = true;
}

void ParagraphBuilder::EndLabel(const std::vector<Font>& fonts) {
  if (!labelOpen_) return;  // the paragraph ended inside its label
  labelOpen_ = false;
  FlushText();
  TidyListLabel(inlines_, label_, fonts);
}

std::optional<CharFormat> ParagraphBuilder::TakePendingAutomaticMark() {
  std::optional<CharFormat> mark = automaticMark_;
  automaticMark_.reset();
  return mark;
}

Paragraph ParagraphBuilder::Finish(const ParagraphFormat& format, const CharFormat& markFormat) {
  FlushText();
  for (auto open = openFields_.rbegin(); open != openFields_.rend(); ++open) {
    if (!open->startEmitted) continue;
    inlines_.emplace_back(FieldEnd{});
    open->startEmitted = false;
  }
  automaticMark_.reset();
  label_ = kNoLabel;
  labelOpen_ = false;
  // inlines_ keeps its capacity for the next paragraph; each paragraph gets one exact block.
  Paragraph paragraph{format,
                      std::vector<Inline>(std::make_move_iterator(inlines_.begin()),
                                          std::make_move_iterator(inlines_.end())),
                      markFormat};
  inlines_.clear();
  return paragraph;
}

}  // namespace rtf::detail
