// The form tree's lookups, writing and edits.
#include "form_text.h"

#include <algorithm>

#include "form_values.h"
#include "property_defaults.h"
#include "property_lexer.h"
#include "text_util.h"
#include "platform/base/ascii_case.h"

namespace forms {


namespace {

// What a search for a control saw on its way through the tree.
struct ControlSearch {
  std::string_view className;
  std::string_view name;
  // Empty asks for a control that is not an array member.
  std::optional<int> index;
  const Node* found = nullptr;
  const Node* otherClass = nullptr;  // same name, another class
  bool sawArrayMember = false;       // same name and class, but an array member
};

// Visits the form depth first in file order and stops at the first full match. Near misses are
// noted on the way, so that FindControl can say why nothing matched. Groups are not entered.
void Search(const Node& node, ControlSearch& search) {
  if (node.Kind() != NodeKind::Control || search.found) return;
  if (base::EqualsIgnoringCase(node.Name(), search.name)) {
    if (!base::EqualsIgnoringCase(node.ClassName(), search.className)) {
      // The first namesake is kept for the error, but the search goes on, since a control of the
      // right class may follow.
      if (!search.otherClass) search.otherClass = &node;
    } else if (node.Index() == search.index) {
      // Two empty indexes compare equal, so a search without an index finds a control whose
      // Index() is empty.
      search.found = &node;
      return;
    } else if (!search.index) {
      // Noted just for a search without an index; a wrong index ends in the plain "has no" error.
      search.sawArrayMember = true;
    }
  }
  for (const Node& child : node.Body()) Search(child, search);
}

// Puts out stored lines with their own line ends, not text rebuilt from names and values. An edit
// must therefore change line_ along with value_, or it would not show in the output.
void WriteNode(const Node& node, std::string& out) {
  out += node.SourceLine().text;
  out += node.SourceLine().end;
  // Properties, blank lines and comments are a single line without body or closing line.
  if (node.Kind() != NodeKind::Group && node.Kind() != NodeKind::Control) return;
  for (const Node& child : node.Body()) WriteNode(child, out);
  out += node.ClosingLine().text;
  out += node.ClosingLine().end;
}

std::string Spaces(std::size_t count) { return std::string(count, ' '); }

// Copies the leading blanks as they stand instead of counting them.
std::string Indentation(std::string_view text) {
  return std::string(text.substr(0, text.size() - detail::TrimLeft(text).size()));
}

// Form text's own layout: names padded to 16 columns, then "=" and three blanks.
constexpr std::size_t kNameColumnWidth = 16;
constexpr std::string_view kAfterEquals = "   ";
constexpr std::string_view kIndentStep = "   ";

// The name followed by blanks up to `column`, and at least `minimumGap` blanks.
std::string PaddedName(std::string_view name, std::size_t column, std::size_t minimumGap) {
  // With column 16 and a gap of at least 1, "Left" gets 12 blanks, and a name of 20 letters gets 1
  // and pushes the "=" to the right. The comparison keeps the unsigned subtraction from wrapping.
  std::size_t gap = column > name.size() ? column - name.size() : 0;
  return std::string(name) + Spaces(std::max(gap, minimumGap));
}

// A property line laid out like `neighbour`: same indentation, "=" in the same column where the
// name leaves room, the same blanks after it.
std::string LineLike(const std::string& neighbour, std::string_view property,
                     std::string_view value) {
  // The neighbour must be a property line that the lexer accepts, because the result is used
  // without a check.
  detail::PropertyLineParts p = detail::LexPropertyLine(neighbour).value();
  // Measured from the start of the name, as the indentation is copied separately. For a Caption
  // line indented by 3 with "=" at offset 19 the column is 16, so "Left" is followed by 12 blanks.
  std::size_t equalsColumn = p.equalsOffset - p.nameOffset;
  // A neighbour written without a blank before "=" lets a long name touch it too.
  std::size_t minimumGap = p.equalsOffset > p.nameEnd ? 1 : 0;
  return neighbour.substr(0, p.nameOffset) + PaddedName(property, equalsColumn, minimumGap) + "=" +
         neighbour.substr(p.equalsOffset + 1, p.valueOffset - p.equalsOffset - 1) +
         std::string(value);
}

Error LineTooLong(std::string_view property) {
  return Error{"the value for " + std::string(property) + " is too long for one line"};
}

}  // namespace

// The first of several properties with the same name wins, as in SetProperty. The pointer is into
// body_, so inserting into that body can invalidate it.
const Node* Node::FindProperty(std::string_view property) const {
  for (const Node& node : body_) {
    if (node.kind_ == NodeKind::Property && base::EqualsIgnoringCase(node.name_, property)) return &node;
  }
  return nullptr;
}

const Node* Node::FindGroup(std::string_view group) const {
  for (const Node& node : body_) {
    if (node.kind_ == NodeKind::Group && base::EqualsIgnoringCase(node.name_, group)) return &node;
  }
  return nullptr;
}

// An Index that is not a whole number, is negative or exceeds the 32-bit signed range counts as no
// index, so FindControl treats such a control as standing alone.
std::optional<int> Node::Index() const {
  const Node* index = FindProperty("Index");
  if (!index) return std::nullopt;
  std::optional<std::int64_t> value = ParseInteger(index->value_);
  if (!value || *value < 0 || *value > 0x7FFFFFFF) return std::nullopt;
  return static_cast<int>(*value);
}

std::vector<const Node*> Node::Controls() const {
  std::vector<const Node*> controls;
  for (const Node& node : body_) {
    if (node.kind_ == NodeKind::Control) controls.push_back(&node);
  }
  return controls;
}

std::string FormText::Write() const {
  std::string out = JoinLines(header_);
  WriteNode(form_, out);
  out += JoinLines(trailer_);
  return out;
}

std::optional<std::string> FormText::Attribute(std::string_view name) const {
  for (const Line& line : trailer_) {
    std::string_view text = detail::TrimLeft(line.text);
    constexpr std::string_view kKeyword = "Attribute";
    // The length test comes first so that the character after the keyword exists when it is read.
    // That character must be blank, which keeps a longer word beginning with "Attribute" from
    // matching. A blank line ends the search as well.
    if (text.size() <= kKeyword.size() ||
        !base::EqualsIgnoringCase(text.substr(0, kKeyword.size()), kKeyword) ||
        !detail::IsBlank(text[kKeyword.size()])) {
      return std::nullopt;  // attributes come first; code follows them
    }
    text = text.substr(kKeyword.size());
    std::size_t equals = text.find('=');
    // A line without "=" is passed over and does not end the attributes.
    if (equals == std::string_view::npos) continue;
    if (base::EqualsIgnoringCase(detail::Trim(text.substr(0, equals)), name)) {
      return std::string(detail::Trim(text.substr(equals + 1)));
    }
  }
  return std::nullopt;
}

Result<const Node*> FormText::FindControl(std::string_view className, std::string_view name,
                                          std::optional<int> index) const {
  ControlSearch search{className, name, index};
  Search(form_, search);
  if (search.found) return search.found;
  // Name and index as shown in errors: "btnHome(2)", or just "btnHome" without an index.
  std::string wanted = std::string(name) + (index ? "(" + std::to_string(*index) + ")" : "");
  // A namesake of another class is reported before an array member, and with its line number.
  if (search.otherClass) {
    return Error{
        wanted + " is a " + search.otherClass->ClassName() + ", not a " + std::string(className),
        search.otherClass->LineNumber()};
  }
  if (search.sawArrayMember) {
    return Error{wanted + " is a control array: name one of its members by Index"};
  }
  return Error{"the form has no " + std::string(className) + " named " + wanted};
}

Result<Node*> FormText::FindControl(std::string_view className, std::string_view name,
                                    std::optional<int> index) {
  // as_const picks the const overload; without it this function would call itself without end.
  Result<const Node*> found = std::as_const(*this).FindControl(className, name, index);
  if (!found) return found.error();
  return const_cast<Node*>(found.value());  // the tree is this object's own, and not const
}

Result<std::string> FormText::GetProperty(const Node& control, std::string_view property) {
  if (control.kind_ != NodeKind::Control) return Error{"not a control", control.lineNumber_};
  // The order matters: a line in the form beats the default, and a group of that name is an error
  // even if the class has a default for it.
  if (const Node* line = control.FindProperty(property)) return line->value_;
  if (control.FindGroup(property)) {
    return Error{std::string(property) + " of " + control.name_ + " is a property group",
                 control.lineNumber_};
  }
  if (auto fallback = DefaultPropertyValue(control.className_, property)) {
    return std::string(*fallback);
  }
  return Error{control.name_ + " has no property " + std::string(property), control.lineNumber_};
}

Status FormText::SetProperty(Node& control, std::string_view property, std::string_view value) {
  if (control.kind_ != NodeKind::Control) return Error{"not a control", control.lineNumber_};
  if (!detail::IsIdentifier(property)) {
    return Error{"\"" + std::string(property) + "\" is not a property name"};
  }
  if (detail::HasControlCharacter(value)) {
    return Error{"the value for " + std::string(property) +
                 " holds a line break or another control character"};
  }
  // Turns away an oversized value before the probe is built. The complete line, with name and
  // layout, is measured again below.
  if (value.size() > kMaxLineBytes) return LineTooLong(property);
  // The value is tried out by lexing it in a minimal line. For "0 'False" the comment is dropped
  // and "0" comes back, which differs from the value given, so it is refused.
  std::string probe = std::string(property) + " = " + std::string(value);
  Result<detail::PropertyLineParts> reread = detail::LexPropertyLine(probe);
  if (!reread || reread.value().value != value) {
    return Error{"the value \"" + std::string(value) + "\" for " + std::string(property) +
                 " would not read back as written"};
  }
  // Without this test a property line would be added beside a group of the same name.
  if (control.FindGroup(property)) {
    return Error{std::string(property) + " of " + control.name_ + " is a property group",
                 control.lineNumber_};
  }

  auto& body = control.body_;
  auto existing = std::find_if(body.begin(), body.end(), [&](const Node& node) {
    return node.kind_ == NodeKind::Property && base::EqualsIgnoringCase(node.name_, property);
  });
  if (existing != body.end()) {
    // Leaves the line untouched, including any trailing comment.
    if (existing->value_ == value) return {};
    Result<detail::PropertyLineParts> parts = detail::LexPropertyLine(existing->line_.text);
    // Everything up to the value is kept and everything after it dropped. In a Left line with its
    // value at offset 23, those 23 characters stay and the new value follows.
    std::string text =
        existing->line_.text.substr(0, parts.value().valueOffset) + std::string(value);
    // Measured before either field is assigned, so that an error leaves the node as it was.
    if (text.size() > kMaxLineBytes) return LineTooLong(property);
    existing->line_.text = std::move(text);
    existing->value_ = std::string(value);
    return {};
  }

  // After the last property line or group before the first child control.
  std::size_t insertAt = 0;
  const Node* neighbour = nullptr;
  // Blank and comment lines do not advance insertAt, so those that follow the last property stay
  // below the new line. With no property or group it remains 0, directly under the Begin line. If
  // a group comes last, the line goes after the group but takes its layout from the last property
  // before it.
  for (std::size_t i = 0; i < body.size() && body[i].kind_ != NodeKind::Control; ++i) {
    if (body[i].kind_ == NodeKind::Property || body[i].kind_ == NodeKind::Group) insertAt = i + 1;
    if (body[i].kind_ == NodeKind::Property) neighbour = &body[i];
  }

  Node added;
  added.kind_ = NodeKind::Property;
  added.name_ = std::string(property);
  added.value_ = std::string(value);
  // Takes over the line end of the control's Begin line, so the new line matches the text around
  // it; CR LF serves when that line has none.
  added.line_.end = control.line_.end.empty() ? "\r\n" : control.line_.end;
  if (neighbour) added.line_.text = LineLike(neighbour->line_.text, property, value);
  // The standard layout is used without a neighbour, and also when copying the neighbour's wide
  // spacing makes the line too long, as the narrower one may still fit.
  if (!neighbour || added.line_.text.size() > kMaxLineBytes) {
    added.line_.text = Indentation(control.line_.text) + std::string(kIndentStep) +
                       PaddedName(property, kNameColumnWidth, 1) + "=" + std::string(kAfterEquals) +
                       std::string(value);
  }
  if (added.line_.text.size() > kMaxLineBytes) return LineTooLong(property);
  // Inserting moves the nodes behind this place and may reallocate the body, so pointers to this
  // control's children obtained earlier must be looked up again.
  body.insert(body.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(added));
  return {};
}

}  // namespace forms
