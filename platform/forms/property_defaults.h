// The values a property has when its line is absent from the form text (form text leaves out
// properties that keep their default).
//
//   property   default  classes
//   Visible    -1       all
//   Enabled    -1       all
//   Tag        ""       all
//   Left, Top  0        all but VB.Menu
//   TabStop    -1       all but VB.Menu, VB.Timer, VB.Label, VB.Frame, VB.Image
//   Default    0        VB.CommandButton
//   Cancel     0        VB.CommandButton
//   Value      0        VB.CheckBox, VB.OptionButton, ComctlLib.ProgressBar
//   MultiLine  0        VB.TextBox, RichTextLib.RichTextBox
//   Checked    0        VB.Menu
//   Interval   0        VB.Timer
#pragma once

#include <optional>
#include <string_view>

namespace forms {

// The default value text, or nothing when the property has none for that class. Letter case
// of both names is ignored.
std::optional<std::string_view> DefaultPropertyValue(std::string_view className,
                                                     std::string_view property);

}  // namespace forms
