// VB-style form text as a tree that remembers every byte it was read from.
//
//   VERSION 5.00                                  header: VERSION, Object = ..., blank and ' lines
//   Object = "{...}#1.0#0"; "Threed.ocx"
//   Begin VB.Form frmMV                           the form: a Control node
//      Caption         =   "Player"                 Property node (value kept as written)
//      BeginProperty Font                           Group node with its own Property nodes
//         Name            =   "Arial"
//      EndProperty
//      Begin VB.CommandButton btnHome               child Control node
//         Left            =   60
//      End
//   End
//   Attribute VB_Name = "frmMV"                   trailer: attributes and code, kept verbatim
//   Private Sub btnHome_Click() ...
//
// Every node keeps its source lines, so writing an unedited tree gives back the exact bytes
// (line ends, blank and comment lines, alignment, unknown classes). Edits rewrite or insert only
// the lines they concern.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "text_lines.h"

namespace forms {

// Nesting of controls and property groups deeper than this is refused as damaged input.
inline constexpr int kMaxNestingDepth = 64;

enum class NodeKind {
  Property,  // Name = value
  Group,     // BeginProperty Name [class id] ... EndProperty
  Control,   // Begin Class Name ... End
  Other,     // a blank line or a comment line (starting with ')
};

class Node {
 public:
  NodeKind Kind() const { return kind_; }
  // Control: "VB.CommandButton". Empty for other kinds.
  const std::string& ClassName() const { return className_; }
  // Control: its name ("btnHome"); Property and Group: the property's name ("Left", "Font").
  const std::string& Name() const { return name_; }
  // Property: the value as written, without a trailing comment ("60", "\"Home\"", "0").
  // Group: what follows the group's name on its line (a class id), or empty.
  const std::string& Value() const { return value_; }
  // Group and Control: the entries between the opening and the closing line, in file order.
  const std::vector<Node>& Body() const { return body_; }
  // The node's first line as it stands in the text.
  const Line& SourceLine() const { return line_; }
  // Group and Control: the EndProperty or End line.
  const Line& ClosingLine() const { return closing_; }
  // 1-based number of the first line in the text as parsed; 0 for a line an edit added.
  int LineNumber() const { return lineNumber_; }

  // A property or group directly in this node's body (letter case ignored), or null.
  const Node* FindProperty(std::string_view property) const;
  const Node* FindGroup(std::string_view group) const;
  // The Index property of a control-array member.
  std::optional<int> Index() const;
  // The child controls, in file order.
  std::vector<const Node*> Controls() const;

 private:
  friend class FormText;
  friend class FormTextParser;

  NodeKind kind_ = NodeKind::Other;
  std::string className_;
  std::string name_;
  std::string value_;
  std::vector<Node> body_;
  Line line_;
  Line closing_;
  int lineNumber_ = 0;
};

class FormText {
 public:
  // Reads form text. Errors name the line: an unknown line in the header or among the
  // properties, a Begin without End, End inside BeginProperty, an unterminated string, nesting
  // deeper than kMaxNestingDepth, a line or text over the limits of text_lines.h.
  static Result<FormText> Parse(std::string_view bytes);

  // The text: exactly the bytes parsed when nothing was edited.
  std::string Write() const;

  // The number on the VERSION line ("5.00"); empty when there is none.
  const std::string& Version() const { return version_; }
  // The values of the header's Object = lines, as written.
  const std::vector<std::string>& Objects() const { return objects_; }
  // The value of an Attribute line right after the form ("VB_Name" gives "\"frmMV\"").
  std::optional<std::string> Attribute(std::string_view name) const;
  // The form itself: the Control node of the outermost Begin.
  const Node& Form() const { return form_; }
  Node& Form() { return form_; }  // for SetProperty on the form itself
  // The lines before the form's Begin and after its End, exactly as read.
  const std::vector<Line>& Header() const { return header_; }
  const std::vector<Line>& Trailer() const { return trailer_; }

  // The control with this class and name anywhere in the form (the form included), letter case
  // ignored. Without an index the control must not be a member of a control array; with one it
  // must be the member whose Index property has that value. Errors: no such name; the name
  // belongs to a control of another class; a control array named without an index.
  Result<const Node*> FindControl(std::string_view className, std::string_view name,
                                  std::optional<int> index = std::nullopt) const;
  Result<Node*> FindControl(std::string_view className, std::string_view name,
                            std::optional<int> index = std::nullopt);

  // The property's value as written (see Node::Value). An absent property gives its default
  // (property_defaults.h) where it has one; otherwise, and for a property group, an error.
  static Result<std::string> GetProperty(const Node& control, std::string_view property);

  // Sets the property's value text (written as given: "0", "1035", "\"My Help.HLP\"").
  // - present: the value on its line is replaced, the layout before it kept; a trailing comment
  //   (such as 'False after a 0) described the old value and goes. The same value changes nothing.
  // - absent: a line is added after the control's last property line or group, before its
  //   child controls, aligned like its neighbours (or indented one level under the Begin line).
  // Errors, with nothing changed: the node is not a control; the name is not an identifier or
  // names a property group; the value holds a line break or control character, is longer than
  // a line may be, or would not read back as the same value (an open string, a ' comment).
  static Status SetProperty(Node& control, std::string_view property, std::string_view value);

 private:
  friend class FormTextParser;

  std::vector<Line> header_;
  std::string version_;
  std::vector<std::string> objects_;
  Node form_;
  std::vector<Line> trailer_;
};

}  // namespace forms
