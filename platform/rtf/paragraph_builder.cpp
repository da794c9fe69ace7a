#include "paragraph_builder.h"

#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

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

std::string ParagraphBuilder::TakeLastCharacter(CharFormat& format) {
  std::string* text = nullptr;
  if (!pending_.empty()) {
    text = &pending_;
    format = pendingFormat_;
  } else if (!inlines_.empty()) {
    if (auto* run = std::get_if<TextRun>(&inlines_.back())) {
      text = &run->text;
      format = run->format;
    }
  }
  if (text == nullptr) return {};
  std::size_t start = text->size() - 1;
  while (start > 0 && (static_cast<unsigned char>((*text)[start]) & 0xC0) == 0x80) --start;
  std::string mark = text->substr(start);
  if (mark == " ") return {};
  text->erase(start);
  if (text->empty() && text != &pending_) inlines_.pop_back();
  return mark;
}

bool ParagraphBuilder::RemoveCharacterBeforeFootnote(std::int32_t footnote,
                                                     std::string_view character) {
  if (!pending_.empty() || inlines_.size() < 2) return false;
  const auto* ref = std::get_if<FootnoteRef>(&inlines_.back());
  auto* run = std::get_if<TextRun>(&inlines_[inlines_.size() - 2]);
  if (ref == nullptr || ref->footnote != footnote || run == nullptr) return false;
  if (!run->text.ends_with(character)) return false;
  run->text.erase(run->text.size() - character.size());
  if (run->text.empty()) inlines_.erase(inlines_.end() - 2);
  return true;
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
  // inlines_ keeps its capacity for the next paragraph; each paragraph gets one exact block.
  Paragraph paragraph{format,
                      std::vector<Inline>(std::make_move_iterator(inlines_.begin()),
                                          std::make_move_iterator(inlines_.end())),
                      markFormat};
  inlines_.clear();
  return paragraph;
}

}  // namespace rtf::detail
