// The tokenizer and text decoding of the reader: one pass, string_views over the input, text
// appended in stretches.
#include "reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "codepages.h"
#include "platform/base/utf8.h"

namespace rtf {
namespace detail {
namespace {

// Turns the bytes of an RTF file into a document in one forward pass. Run looks up each token's
// first byte in a class table and hands it to the control, group or text code; text ends up in
// DestinationText, which routes it by the innermost group's destination. A group starts as a copy
// of its parent's state, so popping it restores the formatting. Multi-byte characters and half
// surrogate pairs wait in buffers that must be flushed before the state they belong to changes.
// Mild damage yields warnings, stop_ ends reading but can keep the text so far, and error_ gives
// up the document.
enum ByteClass : std::uint8_t { kPlain, kHigh, kBackslash, kOpen, kClose, kIgnored, kRawTab };

// The four special characters are set after the loop because it has already classed the tab as
// ignored and the backslash and braces as plain. Raw carriage returns and line feeds stay ignored,
// since in RTF they do not break the text.
constexpr std::array<std::uint8_t, 256> BuildClasses() {
  std::array<std::uint8_t, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    if (b >= 0x80) {
      classes[b] = kHigh;
    } else if (b < 0x20 || b == 0x7F) {
      classes[b] = kIgnored;
    } else {
      classes[b] = kPlain;
    }
  }
  classes['\\'] = kBackslash;
  classes['{'] = kOpen;
  classes['}'] = kClose;
  classes['\t'] = kRawTab;
  return classes;
}

constexpr std::array<std::uint8_t, 256> kClasses = BuildClasses();

constexpr int kMaxWordLength = 32;
// The largest 32-bit value, 2147483647, has ten digits, so a longer parameter is treated as out of
// range, even one padded with zeros.
constexpr int kMaxParamDigits = 10;

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Where the stretch of plain text bytes that continues at `from` ends. Text is most of an RTF
// file, so many bytes are tested at a time: a byte is special when it is below 0x20, 0x7F or
// above, or one of \ { }. Sixteen at a time where the processor has SSE2 (every x86-64), eight
// in a 64-bit word elsewhere and for the tail. (The word's zero-byte test can flag bytes after a
// true hit, never before.)
std::size_t PlainStretchEnd(std::string_view input, std::size_t from) {
  const char* data = input.data();
  const std::size_t size = input.size();
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i open = _mm_set1_epi8('{');
  const __m128i close = _mm_set1_epi8('}');
  for (; i + 16 <= size; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    // A signed comparison: bytes of 0x80 and above count as negative, so below 0x20 as well.
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(x, space), _mm_cmpeq_epi8(x, del)),
                     _mm_or_si128(_mm_cmpeq_epi8(x, backslash),
                                  _mm_or_si128(_mm_cmpeq_epi8(x, open), _mm_cmpeq_epi8(x, close))));
    // One bit per byte, the lowest for the first byte, so the count of trailing zeros is the
    // distance to the first special byte: a mask of binary 1000 means i + 3.
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  // The lowest set bit belongs to the first byte in memory only on a little-endian machine;
  // elsewhere the byte loop at the end does the work.
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    const auto equalTo = [](std::uint64_t x, unsigned char c) {
      // The exclusive or turns bytes equal to c into zero. Subtracting one from a zero byte sets
      // its top bit, while ~t discards bytes whose top bit was set already.
      const std::uint64_t t = x ^ (kOnes * c);
      return (t - kOnes) & ~t & kHighs;
    };
    for (; i + 8 <= size; i += 8) {
      std::uint64_t x;
      std::memcpy(&x, data + i, 8);
      // Subtracting 0x20 borrows into the top bit for smaller bytes: 0x0A becomes 0xEA and is
      // flagged, while 0x41 becomes 0x21 and is not.
      const std::uint64_t special = (x & kHighs) | ((x - kOnes * 0x20) & ~x & kHighs) |
                                    equalTo(x, '\\') | equalTo(x, '{') | equalTo(x, '}') |
                                    equalTo(x, 0x7F);
      // A flag is the top bit of its byte, so dividing by 8 gives the byte's index: bit 23 is byte
      // 2.
      if (special != 0) return i + static_cast<std::size_t>(std::countr_zero(special) / 8);
    }
  }
  while (i < size && kClasses[static_cast<unsigned char>(data[i])] == kPlain) ++i;
  return i;
}

}  // namespace

// The byte-order mark counts only at the very start. The result is at most input.size(), reached
// when there is nothing but blanks, so callers can pass it to substr.
std::size_t LeadingBlanksEnd(std::string_view input) {
  std::size_t start = 0;
  if (input.starts_with("\xEF\xBB\xBF")) start = 3;  // a byte-order mark some editors add
  while (start < input.size() && (input[start] == ' ' || input[start] == '\t' ||
                                  kClasses[static_cast<unsigned char>(input[start])] == kIgnored)) {
    ++start;
  }
  return start;
}

Reader::Reader(std::string_view input, const ReadLimits& limits) : input_(input), limits_(limits) {
  tabStopBudget_ = 8 * input.size() + 65536;
}

ReadResult Reader::Run() {
  ReadResult result;
  // Reports pos_ rather than tokenStart_, because it serves the checks made before the first token
  // is read.
  const auto fail = [&](std::string message) {
    result.error = Diagnostic{pos_, std::move(message)};
    return result;
  };
  if (input_.size() > limits_.maxInputBytes) return fail("the input is larger than the limit");
  const std::optional<std::size_t> start = FindRtfStart(input_);
  if (!start) {
    pos_ = LeadingBlanksEnd(input_);
    return fail("not an RTF document: it does not begin with {\\rtf");
  }
  pos_ = *start;
  // The first sink takes the main text; TextRead and Finish rely on sinks_[0] being there.
  sinks_.emplace_back();
  stack_.reserve(64);
  // Room for a block per few hundred bytes of input, so the blocks of a topic-sized document
  // never move as they grow; bounded, as a large input may well be one large picture.
  constexpr std::size_t kInputBytesPerBlock = 256;
  constexpr std::size_t kMostBlocksReserved = 4096;
  doc_.blocks.reserve(std::min(input_.size() / kInputBytesPerBlock, kMostBlocksReserved));

  const std::size_t size = input_.size();
  // Closing the document's own group sets done_, which leaves pos_ just behind it. StopReading
  // ends the loop in another way, by moving pos_ to the end of the input.
  while (pos_ < size && !done_ && !error_) {
    tokenStart_ = pos_;
    switch (kClasses[static_cast<unsigned char>(input_[pos_])]) {
      case kBackslash:
        ParseControl();
        break;
      case kOpen:
        ++pos_;
        OpenGroup();
        break;
      case kClose:
        ++pos_;
        CloseGroup();
        break;
      default:
        ParseText();
        break;
    }
  }
  if (stop_) {
    // Damage the reader cannot read past: what came before it is kept when there is any.
    if (!TextRead()) {
      error_ = std::move(stop_);
    } else {
      // Warnings carry tokenStart_, so it is set back to the place of the damage before the
      // message is added.
      tokenStart_ = stop_->offset;
      Warn(stop_->message + "; the rest of the document is ignored");
      for (GroupState& state : stack_) {
        if (state.closer == Closer::Picture) state.closer = Closer::None;  // cut short: no picture
      }
      while (!stack_.empty() && !error_) CloseGroup();
      // With done_ set and pos_ at the end of the input, neither of the two closing warnings
      // further down is added to this one.
      done_ = true;
    }
  }
  // An error leaves result.document unset even when blocks were read; the warnings gathered so far
  // still go out with it.
  if (error_) {
    result.error = std::move(error_);
    result.warnings = std::move(warnings_);
    result.suppressedWarnings = suppressedWarnings_;
    return result;
  }
  if (!done_) {
    tokenStart_ = pos_;
    // Closing the open groups as if their braces were there lets their usual end actions run, so
    // an unfinished last paragraph is kept.
    Warn("the document ends before all its groups are closed");
    while (!stack_.empty() && !error_) CloseGroup();
  } else if (HasContentAfter(pos_)) {
    tokenStart_ = pos_;
    Warn("text after the end of the document is ignored");
  }
  result.document = std::move(doc_);
  result.warnings = std::move(warnings_);
  result.suppressedWarnings = suppressedWarnings_;
  return result;
}

// Looks beyond the finished blocks, as text may still sit in the paragraph being built, in the
// cell being filled or in a row that has not ended.
bool Reader::TextRead() const {
  if (!doc_.blocks.empty() || !doc_.footnotes.empty()) return true;
  const Sink& body = sinks_[0];
  return !body.builder.Empty() || !body.cellParagraphs.empty() || !body.rowCells.empty();
}

// Blanks, line ends and NUL bytes after the last brace do not count as content; a raw tab does,
// having a class of its own.
bool Reader::HasContentAfter(std::size_t from) const {
  for (std::size_t i = from; i < input_.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(input_[i]);
    if (byte != ' ' && kClasses[byte] != kIgnored) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Groups

void Reader::OpenGroup() {
  // Waiting characters belong to the enclosing group and are written with the state on top of the
  // stack, so they must go out before the new state is pushed.
  FlushUtf8Bytes();
  FlushHighSurrogate();
  fallbackRemaining_ = 0;
  ignorableNext_ = false;
  if (stack_.empty()) {
    stack_.emplace_back();
    stack_.back().chars = DefaultChars();
    return;
  }
  // At most maxGroupDepth groups can be open: with a limit of 3, the fourth nested brace stops the
  // reading.
  if (static_cast<int>(stack_.size()) >= limits_.maxGroupDepth) {
    StopReading("groups are nested deeper than " + std::to_string(limits_.maxGroupDepth));
    return;
  }
  // The copy brings the parent's destination and formatting along. The closer must not be
  // inherited, or the parent's end action would also run at the end of each group inside it.
  stack_.push_back(stack_.back());
  GroupState& state = stack_.back();
  state.closer = Closer::None;
  // Only a group directly inside the style sheet starts an entry; deeper ones inherit StyleEntry
  // and keep adding to it. An entry begins from the defaults, so that formatting from outside does
  // not leak into the style.
  if (state.destination == Destination::StyleSheet) {
    state.destination = Destination::StyleEntry;
    state.closer = Closer::StyleEntry;
    state.chars = DefaultChars();
    state.para = ParagraphFormat{};
    style_ = StyleInProgress{};
    collected_.clear();
  }
}

void Reader::CloseGroup() {
  FlushUtf8Bytes();
  FlushHighSurrogate();
  fallbackRemaining_ = 0;
  ignorableNext_ = false;
  if (stack_.empty()) {
    Warn("a closing brace without an open group is ignored");
    return;
  }
  // Finish has to run before the pop, because it checks that exactly the document's group is left
  // on the stack.
  if (stack_.size() == 1) {
    Finish();
    stack_.pop_back();
    done_ = true;
    return;
  }
  if (stack_.back().closer == Closer::None) {  // most groups only scope formatting
    stack_.pop_back();
    return;
  }
  // The state is taken off the stack first, so the end action sees the parent as the current group
  // and gets the closed one as its argument.
  GroupState closed = std::move(stack_.back());
  stack_.pop_back();
  OnGroupClosed(closed);
}

// Reads on to the brace that closes the current group, counting depth instead of pushing states,
// and lets CloseGroup do the rest. Depth starts at 1 for the brace already read: in {\*\x {a}b} it
// goes 2, 1, 0. If the input ends first, the group stays open and Run closes it.
void Reader::SkipGroup() {
  if (stack_.size() == 1) {
    // Skipping the document's own group would drop all of its text.
    Warn("a destination word outside any group is ignored");
    return;
  }
  int depth = 1;
  const std::size_t size = input_.size();
  while (pos_ < size) {
    const char c = input_[pos_++];
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth == 0) {
        tokenStart_ = pos_ - 1;
        CloseGroup();
        return;
      }
    } else if (c == '\\' && pos_ < size) {
      // Only \bin can hide braces; any other escape is skipped as a whole.
      // Checked a byte at a time: skipped tables (lists, revision tables) are mostly escapes.
      if (input_[pos_] != 'b' || input_.compare(pos_, 3, "bin") != 0) {
        ++pos_;
        continue;
      }
      tokenStart_ = pos_ - 1;
      pos_ += 3;
      std::int64_t length = 0;
      while (pos_ < size && IsDigit(static_cast<unsigned char>(input_[pos_]))) {
        // Once the length exceeds the 32-bit maximum it stops growing, which prevents overflow,
        // while the remaining digits are still consumed.
        if (length <= std::numeric_limits<std::int32_t>::max())
          length = length * 10 + (input_[pos_] - '0');
        ++pos_;
      }
      if (pos_ < size && input_[pos_] == ' ') ++pos_;
      if (!SkipBinary(length)) {
        if (error_ || stop_) return;
        continue;
      }
      pos_ += static_cast<std::size_t>(length);
    }
  }
}

// Only checks that the bytes are there; the caller moves pos_ past them. It expects pos_ on the
// first data byte, behind the delimiting space. Too long a length stops the reading, since the end
// of the data cannot be found.
bool Reader::SkipBinary(std::int64_t length) {
  if (length < 0) {
    Warn("\\bin with a negative length is ignored");
    return false;
  }
  if (static_cast<std::uint64_t>(length) > input_.size() - pos_) {
    StopReading("\\bin announces " + std::to_string(length) +
                " bytes but the input ends before them");
    return false;
  }
  return true;
}

void Reader::Finish() {
  if (stack_.empty()) return;
  // Only the main text can still hold an unfinished paragraph here.
  if (stack_.size() == 1 && stack_.back().destination == Destination::Body) {
    // Text without a closing \par still becomes a paragraph, while an empty builder adds no blank
    // one.
    Sink& sink = sinks_[0];
    if (!sink.builder.Empty()) EndParagraph(ParagraphEnd::Paragraph);
    FlushPendingRow(sink);
  }
}

// ---------------------------------------------------------------------------------------------
// Control words and symbols

void Reader::ParseControl() {
  ++pos_;  // the backslash
  if (pos_ >= input_.size()) {
    Warn("the document ends with a lone backslash");
    return;
  }
  if (IsLetter(static_cast<unsigned char>(input_[pos_]))) {
    ParseControlWord();
  } else {
    ParseControlSymbol();
  }
}

void Reader::ParseControlWord() {
  // The scan runs on locals, so the loops keep their position in a register; pos_ is set once.
  const char* data = input_.data();
  const std::size_t size = input_.size();
  std::size_t at = pos_;
  const std::size_t wordStart = at;
  while (at < size && IsLetter(static_cast<unsigned char>(data[at]))) ++at;
  const std::string_view word = input_.substr(wordStart, at - wordStart);

  bool hasParam = false;
  bool negative = false;
  std::int64_t value = 0;
  int digits = 0;
  // A minus sign belongs to the word only when a digit follows. In "\par-x" it stays behind and is
  // read as text.
  if (at < size && data[at] == '-' && at + 1 < size && IsDigit(data[at + 1])) {
    negative = true;
    ++at;
  }
  while (at < size && IsDigit(static_cast<unsigned char>(data[at]))) {
    hasParam = true;
    // Eleven digits at most enter the value, which keeps it far from 64-bit overflow; digits goes
    // on counting, so the range check still notices a longer number.
    if (digits < kMaxParamDigits + 1) value = value * 10 + (data[at] - '0');
    ++digits;
    ++at;
  }
  // One space ends the word and is part of it; a second one is text, so "\b  x" yields " x".
  if (at < size && data[at] == ' ') ++at;
  pos_ = at;

  if (word.size() > kMaxWordLength) {
    Warn("a control word longer than 32 letters is ignored");
    ignorableNext_ = false;
    return;
  }
  if (negative) value = -value;
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  if (digits > kMaxParamDigits || value < kMin || value > kMax) {
    Warn("the parameter of \\" + std::string(word) + " is out of range and is clamped");
    value = negative ? kMin : kMax;
  }

  const Keyword keyword = LookupKeyword(word);
  if (keyword == Keyword::bin) {
    if (hasParam && SkipBinary(value)) {
      const auto bytes = input_.substr(pos_, static_cast<std::size_t>(value));
      pos_ += bytes.size();
      if (fallbackRemaining_ > 0) {
        --fallbackRemaining_;
      } else if (!stack_.empty() && State().destination == Destination::Picture) {
        if (picture_.data.size() + bytes.size() > limits_.maxPictureBytes) {
          Fail("a picture is larger than the limit");
          return;
        }
        picture_.data.insert(picture_.data.end(), bytes.begin(), bytes.end());
      }
    }
    ignorableNext_ = false;
    return;
  }
  // Inside a fallback a control word counts as one character and has no effect, so its formatting
  // is not applied.
  if (fallbackRemaining_ > 0) {
    --fallbackRemaining_;
    ignorableNext_ = false;
    return;
  }
  if (stack_.empty()) {
    Warn("control word outside the document group is ignored");
    return;
  }
  // A surrogate pair's halves are joined whatever \uc says between them, as some writers change
  // the fallback count from one half to the other.
  if (keyword != Keyword::u && keyword != Keyword::uc) FlushHighSurrogate();
  // Waiting bytes must be written with the format they were read under, before this word can
  // change the font or the destination.
  FlushUtf8Bytes();
  const bool ignorable = ignorableNext_;
  ignorableNext_ = false;
  if (keyword == Keyword::Unknown) {
    // Only \* makes an unknown word drop its whole group; without it the word alone is ignored and
    // the group's text is kept.
    if (ignorable) SkipGroup();
    return;
  }
  OnControlWord(keyword, hasParam, static_cast<std::int32_t>(value));
}

void Reader::ParseControlSymbol() {
  const unsigned char symbol = static_cast<unsigned char>(input_[pos_++]);
  if (stack_.empty()) return;
  if (symbol == '*') {
    // The flag holds until the next control word or brace clears it.
    ignorableNext_ = true;
    return;
  }
  if (symbol == '\'') {
    const std::size_t size = input_.size();
    const int high = pos_ < size ? HexValue(input_[pos_]) : -1;
    const int low = pos_ + 1 < size ? HexValue(input_[pos_ + 1]) : -1;
    if (high < 0 || low < 0) {
      // What stands where the digits belong is dropped too: it is damage, not the author's text.
      for (int digit = 0; digit < 2 && pos_ < size &&
                          kClasses[static_cast<unsigned char>(input_[pos_])] == kPlain;
           ++digit) {
        ++pos_;
      }
      Warn("\\' without two hexadecimal digits is ignored");
      return;
    }
    // The digits are consumed before the fallback test, as the whole \'xx counts as one character.
    // \'e9 gives 14 * 16 + 9 = 233.
    pos_ += 2;
    if (ConsumeFallback()) return;
    EmitCodePageByte(static_cast<unsigned char>(high * 16 + low));
    return;
  }
  if (ConsumeFallback()) return;
  switch (symbol) {
    case '\\':
    case '{':
    case '}':
      if (trailBytePending_) {  // escaped trail bytes of a double-byte character
        EmitCodePageByte(symbol);
        return;
      }
      EmitText(std::string_view(reinterpret_cast<const char*>(&symbol), 1));
      return;
    case '~':
      EmitCodePoint(0x00A0);
      return;
    case '-':
      EmitCodePoint(0x00AD);
      return;
    case '_':
      EmitCodePoint(0x2011);
      return;
    // A backslash before a line end means \par. With CR LF only the CR is taken here, and the LF
    // is then ignored as raw text, so one paragraph ends, not two.
    case '\r':
    case '\n':
      OnControlWord(Keyword::par, false, 0);
      return;
    case '\t':
      OnControlWord(Keyword::tab, false, 0);
      return;
    default:
      return;  // \: \| and unknown symbols carry nothing the model keeps
  }
}

// ---------------------------------------------------------------------------------------------
// Text

bool Reader::ConsumeFallback() {
  if (fallbackRemaining_ == 0) return false;
  --fallbackRemaining_;
  return true;
}

void Reader::ParseText() {
  const std::size_t size = input_.size();
  // Goes on across line breaks, tabs and high bytes without returning to the main loop, until a
  // backslash or brace comes.
  while (pos_ < size) {
    const unsigned char byte = static_cast<unsigned char>(input_[pos_]);
    const std::uint8_t byteClass = kClasses[byte];
    if (byteClass == kPlain && trailBytePending_) {
      ++pos_;  // a double-byte character's trail byte may be ASCII
      if (!ConsumeFallback()) EmitCodePageByte(byte);
    } else if (byteClass == kPlain) {
      const std::size_t start = pos_;
      const std::size_t end = PlainStretchEnd(input_, start + 1);
      pos_ = end;
      std::size_t from = start;
      if (fallbackRemaining_ > 0) {
        // A plain byte is one fallback character: with one to drop, "?abc" emits "abc". When the
        // stretch is shorter than the count, the rest carries over to what follows, even across a
        // line break.
        const std::size_t dropped = std::min<std::size_t>(fallbackRemaining_, pos_ - start);
        fallbackRemaining_ -= static_cast<int>(dropped);
        from += dropped;
      }
      if (from < pos_) EmitText(input_.substr(from, pos_ - from));
    } else if (byteClass == kHigh) {
      ++pos_;
      if (!ConsumeFallback()) EmitCodePageByte(byte);
    } else if (byteClass == kRawTab) {
      ++pos_;
      if (!ConsumeFallback()) OnControlWord(Keyword::tab, false, 0);
    } else if (byteClass == kIgnored) {
      if (byte == 0) WarnOnce(warnedNulBytes_, "NUL bytes in the text are ignored");
      ++pos_;
    } else {
      return;  // a backslash or brace: the main loop takes it
    }
  }
}

// A page of 0 means none is known, and the next source is tried. Inside a font table entry the
// name is decoded by that font's own override or charset; elsewhere the current font decides. The
// document's page comes last.
int Reader::TextCodePage() {
  const GroupState& state = State();
  if (state.destination == Destination::FontTable && fontActive_) {
    if (fontCodePageOverride_ != 0) return fontCodePageOverride_;
    if (const int charsetPage = CodePageOfCharset(font_.charset)) return charsetPage;
    return codePage_;
  }
  const std::int32_t font = state.chars.font;
  if (font >= 0 && static_cast<std::size_t>(font) < fontCodePages_.size() &&
      fontCodePages_[font] != 0) {
    return fontCodePages_[font];
  }
  return codePage_;
}

void Reader::EmitCodePageByte(unsigned char byte) {
  int page = TextCodePage();
  const DoubleByteTable* doubleByte = DoubleByteTableOf(page);  // null for other pages
  if (page == kUtf8CodePage || doubleByte != nullptr) {
    // The buffer is decoded with a single page, so bytes of another page must leave it first. For
    // the same reason pendingPage_ is set after the flush.
    if (page != pendingPage_) FlushUtf8Bytes();
    FlushHighSurrogate();
    pendingPage_ = page;
    // A byte that completes a character never starts one, even if its value is also a lead byte:
    // of two such bytes the first sets the flag and the second clears it.
    trailBytePending_ =
        doubleByte != nullptr && !trailBytePending_ && IsLeadByte(*doubleByte, byte);
    utf8Bytes_.push_back(static_cast<char>(byte));
    return;
  }
  const char16_t* upper = UpperHalf(page);
  if (upper == nullptr) {
    if (std::find(warnedCodePages_.begin(), warnedCodePages_.end(), page) ==
        warnedCodePages_.end()) {
      warnedCodePages_.push_back(page);
      Warn("code page " + std::to_string(page) + " is not supported; its text is read as 1252");
    }
    // The warning is given once for each page, but the substitution is made for every byte.
    upper = UpperHalf(kDefaultCodePage);
  }
  EmitCodePoint(byte < 0x80 ? byte : upper[byte - 0x80]);
}

void Reader::DecodeUtf8Bytes() {
  // Emptying the waiting buffer before any character is delivered means nothing is decoded twice,
  // and swapping lets both buffers keep their capacity.
  utf8Flushing_.swap(utf8Bytes_);
  utf8Bytes_.clear();
  trailBytePending_ = false;
  std::size_t pos = 0;
  // Despite its name the buffer also holds double-byte text. The table cannot be null here, since
  // EmitCodePageByte buffers bytes only for UTF-8 and for pages that have one.
  if (pendingPage_ != kUtf8CodePage) {
    const DoubleByteTable& table = *DoubleByteTableOf(pendingPage_);
    while (pos < utf8Flushing_.size()) {
      DestinationCodePoint(DecodeDoubleByte(table, utf8Flushing_, pos));
    }
    return;
  }
  while (pos < utf8Flushing_.size()) DestinationCodePoint(base::DecodeUtf8(utf8Flushing_, pos));
}

void Reader::DropHighSurrogate() {
  // A first half without its partner is shown as the replacement character; it is cleared first so
  // that it cannot be delivered again.
  highSurrogate_ = 0;
  DestinationCodePoint(base::kReplacementCharacter);
}

void Reader::EmitUnicode(std::int32_t value) {
  // Negative values are the signed 16-bit form; a few writers put larger code points directly.
  char32_t c = base::kReplacementCharacter;
  // For example -3913 becomes 61623, which is U+F0B7. Values below -32768 or above 0x10FFFF keep
  // the replacement character.
  if (value >= -32768 && value < 0) c = static_cast<char32_t>(value + 65536);
  if (value >= 0 && value <= 0x10FFFF) c = static_cast<char32_t>(value);
  if (c >= 0xD800 && c <= 0xDBFF) {
    // The first half of a pair waits for the second; one still waiting from before has lost its
    // partner and is replaced now.
    FlushHighSurrogate();
    highSurrogate_ = c;
    return;
  }
  if (c >= 0xDC00 && c <= 0xDFFF) {
    if (highSurrogate_ == 0) {
      c = base::kReplacementCharacter;
    } else {
      // Each half supplies ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
      // Clearing the stored half keeps the flush below from adding a replacement character.
      c = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (c - 0xDC00);
      highSurrogate_ = 0;
    }
  }
  FlushHighSurrogate();
  DestinationCodePoint(c);
}

void Reader::EmitCodePoint(char32_t c) {
  // Waiting characters were read earlier, so they have to reach the destination before c does.
  FlushUtf8Bytes();
  FlushHighSurrogate();
  DestinationCodePoint(c);
}

void Reader::DestinationCodePoint(char32_t c) {
  if (c < 0x20 || c == 0x7F) return;  // control characters have no place in the text
  if (c >= 0x80 && c <= 0x9F) {
    // C1 codes are writers' confusion with code page 1252, whose bytes they are.
    c = UpperHalf(kDefaultCodePage)[c - 0x80];
  }
  char utf8[base::kMaxUtf8Bytes];
  DestinationText(std::string_view(utf8, base::EncodeUtf8(c, utf8)));
}

// Takes text that is valid UTF-8 already. The callers pass printable ASCII, which needs no
// decoding in any of the code pages.
void Reader::EmitText(std::string_view utf8) {
  FlushUtf8Bytes();
  FlushHighSurrogate();
  DestinationText(utf8);
}

void Reader::DestinationText(std::string_view utf8) {
  if (stack_.empty()) return;
  GroupState& state = State();
  switch (state.destination) {
    case Destination::Body:
      CurrentSink().builder.AppendText(utf8, state.chars);
      return;
    case Destination::FontTable:
      // A name can arrive in several pieces, so it gathers in collected_ until the semicolon ends
      // the entry. Characters outside an active entry are dropped.
      for (char c : utf8) {
        if (c == ';') {
          FinishFontEntry();
        } else if (fontActive_) {
          collected_.push_back(c);
        }
      }
      return;
    case Destination::ColorTable:
      // Only the semicolons matter here, as the colour values come as control words and not as
      // text.
      for (char c : utf8) {
        if (c == ';') FinishColorEntry();
      }
      return;
    case Destination::StyleEntry:
    case Destination::BookmarkName:
      collected_.append(utf8);
      return;
    case Destination::FieldInstruction:
      if (!fields_.empty()) fields_.back().instruction.append(utf8);
      return;
    case Destination::Picture:
      PictureHex(utf8);
      return;
    case Destination::UprSkip:
    case Destination::StyleSheet:
    case Destination::FieldGroup:
      return;
  }
}

void Reader::PictureHex(std::string_view text) {
  for (char c : text) {
    const int nibble = HexValue(static_cast<unsigned char>(c));
    if (nibble < 0) {
      if (c != ' ')
        WarnOnce(warnedPictureText_, "picture data holds characters that are not hexadecimal");
      continue;
    }
    // The first digit of a pair is kept in a member because a pair may be split between calls, for
    // instance by a line break. -1 means none is waiting; 4 and then D store 0x4D.
    if (pictureNibble_ < 0) {
      pictureNibble_ = nibble;
      continue;
    }
    if (picture_.data.size() >= limits_.maxPictureBytes) {
      Fail("a picture is larger than the limit");
      return;
    }
    picture_.data.push_back(static_cast<std::uint8_t>(pictureNibble_ * 16 + nibble));
    pictureNibble_ = -1;
  }
}

// ---------------------------------------------------------------------------------------------
// Diagnostics

void Reader::Warn(std::string message) {
  // Beyond the limit warnings are only counted, so a badly damaged file cannot fill memory with
  // messages.
  if (warnings_.size() >= limits_.maxWarnings) {
    ++suppressedWarnings_;
    return;
  }
  warnings_.push_back({tokenStart_, std::move(message)});
}

void Reader::WarnOnce(bool& flag, std::string message) {
  if (flag) return;
  flag = true;
  Warn(std::move(message));
}

void Reader::Fail(std::string message) {
  // The first error wins. Nothing is unwound here: the main loop ends at its next test of error_,
  // so callers must return by themselves.
  if (!error_) error_ = Diagnostic{tokenStart_, std::move(message)};
}

void Reader::StopReading(std::string message) {
  // Keeps the first reason and moves to the end of the input, which ends the scanning loops.
  // Unlike Fail, it leaves Run to decide between an error and a warning, depending on whether any
  // text was read.
  if (!stop_) stop_ = Diagnostic{tokenStart_, std::move(message)};
  pos_ = input_.size();
}

}  // namespace detail

std::optional<std::size_t> FindRtfStart(std::string_view input) {
  const std::size_t start = detail::LeadingBlanksEnd(input);
  // Input too short for the five characters simply compares unequal. What follows them, such as a
  // version digit, is not checked.
  if (input.substr(start, 5) != "{\\rtf") return std::nullopt;
  return start;
}

bool IsCutRtfHeader(std::string_view input) {
  constexpr std::string_view kHeader = "{\\rtf";
  const std::string_view rest = input.substr(detail::LeadingBlanksEnd(input));
  // True for "{\", "{\r" and "{\rt" after any blanks. A lone brace is too little to tell by, and a
  // complete header is not cut.
  return rest.size() >= 2 && rest.size() < kHeader.size() && kHeader.starts_with(rest);
}

ReadResult Read(std::string_view input, const ReadLimits& limits) {
  return detail::Reader(input, limits).Run();
}

}  // namespace rtf
