// Reading form text into the tree of form_text.h. One line at a time: the header up to the
// first Begin, then the form's body, read recursively (one call per Begin or BeginProperty, so
// the depth is bounded by kMaxNestingDepth), then everything after the form's End as trailer.
#include <utility>

#include "form_text.h"
#include "property_lexer.h"
#include "text_util.h"
#include "platform/base/ascii_case.h"

namespace forms {

using detail::TrimLeft;

namespace {

// Matched in front of the first line alone, so the same three bytes at the start of a later line
// count as ordinary text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The first blank-separated word of `text` (already trimmed on the left) and the trimmed rest.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
  std::size_t stop = 0;
  while (stop < text.size() && !detail::IsBlank(text[stop])) ++stop;
  // "Begin VB.Form frmMV" gives "Begin" and "VB.Form frmMV"; a text of one word gives an empty
  // rest, which the callers test for.
  return {text.substr(0, stop), detail::Trim(text.substr(stop))};
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  // The text starts on a non-blank in every round, because SplitWord trims the rest it returns. So
  // no word is empty, each round consumes something, and trailing blanks add no word. The views
  // point into the caller's text.
  for (text = TrimLeft(text); !text.empty();) {
    auto [word, rest] = SplitWord(text);
    words.push_back(word);
    text = rest;
  }
  return words;
}

bool IsBlankOrComment(std::string_view trimmed) {
  return trimmed.empty() || trimmed.front() == '\'';
}

// Names a node in error messages by the keyword that opened it, such as "Begin VB.Form frmMV".
std::string Describe(const Node& node) {
  if (node.Kind() == NodeKind::Group) return "BeginProperty " + node.Name();
  return "Begin " + node.ClassName() + " " + node.Name();
}

}  // namespace

// Holds the split lines and one cursor, pos_, which all levels of the recursion share. ReadOpening
// looks at the line under the cursor without moving it; ReadBody moves it from a node's opening
// line to its closing line and leaves it there. A parser serves one Parse call.
class FormTextParser {
 public:
  explicit FormTextParser(std::vector<Line> lines) : lines_(std::move(lines)) {}

  Result<FormText> Parse() {
    FormText form;
    std::size_t begin = 0;
    for (; begin < lines_.size(); ++begin) {
      Result<bool> isBegin = ReadHeaderLine(form, begin);
      if (!isBegin) return isBegin.error();
      if (isBegin.value()) break;
      // The Begin line itself is not stored here: the form's node keeps it, and Write would
      // otherwise put it out twice.
      form.header_.push_back(lines_[begin]);
    }
    // Also the answer for an empty text and for one that holds nothing but header, blank and
    // comment lines.
    if (begin == lines_.size()) return Error{"no form: the text has no Begin line"};

    pos_ = begin;
    // The form's Begin may be the very first line, with the byte-order mark before it, so it must
    // be read through Interpretable; the raw text would give a first word that is not "Begin".
    Result<Node> root = ReadOpening(Interpretable(begin), 1);
    if (!root) return root.error();
    form.form_ = std::move(root.value());
    Status body = ReadBody(form.form_, 1);
    if (!body) return body.error();
    // pos_ is on the form's End line.
    form.trailer_.assign(lines_.begin() + static_cast<std::ptrdiff_t>(pos_ + 1), lines_.end());
    return form;
  }

 private:
  // The line's text as it is to be understood: a byte-order mark before the first line is kept
  // in the tree but not read.
  std::string_view Interpretable(std::size_t index) const {
    // The result is a view into lines_, so the stored line keeps its mark and Write gives it back.
    std::string_view text = lines_[index].text;
    if (index == 0 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      text.remove_prefix(kByteOrderMark.size());
    }
    return text;
  }

  // Indexes count from 0, the line numbers in errors and nodes from 1.
  static int Number(std::size_t index) { return static_cast<int>(index + 1); }

  // True for the form's Begin line; records VERSION and Object lines; refuses anything else.
  Result<bool> ReadHeaderLine(FormText& form, std::size_t index) {
    std::string_view text = Interpretable(index);
    if (detail::HasControlCharacter(text)) {
      return Error{"unexpected control character", Number(index)};
    }
    std::string_view trimmed = TrimLeft(text);
    // A first line holding just a byte-order mark counts as blank here and goes to the header with
    // its bytes.
    if (IsBlankOrComment(trimmed)) return false;
    auto [word, rest] = SplitWord(trimmed);
    if (base::EqualsIgnoringCase(word, "Begin")) return true;
    if (base::EqualsIgnoringCase(word, "VERSION") && !rest.empty()) {
      // The first VERSION line decides; later ones are accepted and kept in the header but do not
      // change version_. A bare VERSION falls through to the error below.
      if (form.version_.empty()) form.version_ = std::string(rest);
      return false;
    }
    // Split at the first "=" and not by words, so that "Object=..." without blanks is recognised
    // too. Later "=" signs stay in the value.
    std::size_t equals = trimmed.find('=');
    if (equals != std::string_view::npos &&
        base::EqualsIgnoringCase(detail::Trim(trimmed.substr(0, equals)), "Object")) {
      form.objects_.emplace_back(detail::Trim(trimmed.substr(equals + 1)));
      return false;
    }
    return Error{"expected VERSION, Object or Begin before the form", Number(index)};
  }

  // A Begin or BeginProperty line at pos_ as a node without body.
  Result<Node> ReadOpening(std::string_view text, int depth) const {
    // The form is level 1, so level 64 is still read and level 65 refused. The test comes before
    // ReadBody is entered for the node, which is what bounds the recursion.
    if (depth > kMaxNestingDepth) {
      return Error{"controls nested deeper than " + std::to_string(kMaxNestingDepth) + " levels",
                   Number(pos_)};
    }
    std::vector<std::string_view> words = Words(text);
    Node node;
    node.line_ = lines_[pos_];
    node.lineNumber_ = Number(pos_);
    // words[0] exists because callers come here after finding Begin or BeginProperty as the line's
    // first word.
    if (base::EqualsIgnoringCase(words[0], "BeginProperty")) {
      if (words.size() < 2 || words.size() > 3 || !detail::IsIdentifier(words[1])) {
        return Error{"BeginProperty needs a property name and at most a class id", Number(pos_)};
      }
      node.kind_ = NodeKind::Group;
      node.name_ = std::string(words[1]);
      if (words.size() == 3) node.value_ = std::string(words[2]);
      return node;
    }
    // Exactly three words: "Begin VB.Form frmMV" passes, while a fourth word, even a comment, is
    // refused.
    if (words.size() != 3) return Error{"Begin needs a class and a name", Number(pos_)};
    if (!detail::IsClassName(words[1])) {
      return Error{"\"" + std::string(words[1]) + "\" is not a class name", Number(pos_)};
    }
    if (!detail::IsIdentifier(words[2])) {
      return Error{"\"" + std::string(words[2]) + "\" is not a control name", Number(pos_)};
    }
    node.kind_ = NodeKind::Control;
    node.className_ = std::string(words[1]);
    node.name_ = std::string(words[2]);
    return node;
  }

  // Reads the entries of `parent`, whose opening line is at pos_, through its closing line.
  Status ReadBody(Node& parent, int depth) {
    const bool inGroup = parent.kind_ == NodeKind::Group;
    // The first step leaves the parent's opening line. After a child's body has been read, pos_ is
    // on the child's closing line, and the loop's own step moves past it.
    for (++pos_; pos_ < lines_.size(); ++pos_) {
      const int number = Number(pos_);
      std::string_view text = lines_[pos_].text;
      if (detail::HasControlCharacter(text)) return Error{"unexpected control character", number};
      std::string_view trimmed = TrimLeft(text);
      auto [word, rest] = SplitWord(trimmed);

      // Kept as a node of kind Other, so that Write can put the line back in its place among the
      // entries.
      if (IsBlankOrComment(trimmed)) {
        Node other;
        other.line_ = lines_[pos_];
        other.lineNumber_ = number;
        parent.body_.push_back(std::move(other));
        continue;
      }
      bool isEnd = base::EqualsIgnoringCase(word, "End");
      if (isEnd || base::EqualsIgnoringCase(word, "EndProperty")) {
        if (!rest.empty()) return Error{"unexpected text after " + std::string(word), number};
        // Equal means mismatch: End (true) in a group (true), or EndProperty (false) in a control
        // (false).
        if (isEnd == inGroup) {
          return Error{isEnd ? "End inside " + Describe(parent) + " (line " +
                                   std::to_string(parent.lineNumber_) + "); EndProperty expected"
                             : std::string("EndProperty without BeginProperty"),
                       number};
        }
        parent.closing_ = lines_[pos_];
        return {};
      }
      bool isBegin = base::EqualsIgnoringCase(word, "Begin");
      if (isBegin || base::EqualsIgnoringCase(word, "BeginProperty")) {
        // Groups may hold further groups but no controls.
        if (isBegin && inGroup) {
          return Error{"Begin inside " + Describe(parent) + "; EndProperty expected", number};
        }
        Result<Node> child = ReadOpening(trimmed, depth + 1);
        if (!child) return child.error();
        // The child is a local until its body is complete, so growing parent.body_ cannot move a
        // node that a deeper call is still filling.
        Status body = ReadBody(child.value(), depth + 1);
        if (!body) return body;
        parent.body_.push_back(std::move(child.value()));
        continue;
      }
      Result<detail::PropertyLineParts> parts = detail::LexPropertyLine(text);
      // The message is the lexer's; the line number is added here.
      if (!parts) return Error{parts.error().message, number};
      Node property;
      property.kind_ = NodeKind::Property;
      property.name_ = std::string(parts.value().name);
      property.value_ = std::string(parts.value().value);
      property.line_ = lines_[pos_];
      property.lineNumber_ = number;
      parent.body_.push_back(std::move(property));
    }
    // The lines ran out, so the error points at the opening line. When an inner control lacks its
    // End, it takes the End of the control around it, and the node named here can be an outer one.
    return Error{Describe(parent) + " has no matching " + (inGroup ? "EndProperty" : "End"),
                 parent.lineNumber_};
  }

  std::vector<Line> lines_;
  // Index of the line being read. ReadOpening takes the node's source line and number from it, so
  // it must be on the opening line before that call.
  std::size_t pos_ = 0;
};

Result<FormText> FormText::Parse(std::string_view bytes) {
  Result<std::vector<Line>> lines = SplitLines(bytes);
  if (!lines) return lines.error();
  FormTextParser parser(std::move(lines.value()));
  return parser.Parse();
}

}  // namespace forms
