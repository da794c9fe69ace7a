/*
 * Reads a control's properties as typed values and applies the shared ones to a Qt widget. A typed
 * read takes the raw text and parses it; text of the wrong form puts an error in the sink and
 * reads as absent, so the caller's default applies and building goes on. The sink is held by
 * reference and shared with the reader made for a Font group. ApplyGeometry asks the widget for
 * its size hint at the moment of the call, so whatever changes the hint, such as font or picture,
 * has to be applied before it.
 */
#include "widget_properties.h"

#include <QLabel>
#include <QVariant>

#include "form_values.h"
#include "text_util.h"
#include "vb_colors.h"
#include "platform/base/ascii_case.h"

namespace forms::detail {

std::optional<std::string> PropertyReader::Literal(std::string_view name) const {
  const Node* property = node_.FindProperty(name);
  if (!property) return std::nullopt;
  return property->Value();
}

// The first fault wins: once the sink holds an error, later ones are dropped. The line number is
// that of this reader's node, not of the single property.
void PropertyReader::Fail(const std::string& message) const {
  if (!errors_) errors_ = Error(message, node_.LineNumber());
}

void PropertyReader::Expected(std::string_view name, const char* what) const {
  Fail(std::string(name) + " of " + node_.Name() + " is not " + what);
}

std::optional<std::string> PropertyReader::String(std::string_view name) const {
  std::optional<std::string> raw = Literal(name);
  // A missing property and a side-file reference both end here without an error; only text that
  // DecodeString cannot read is recorded as a fault.
  if (!raw || IsSideFileReference(*raw)) return std::nullopt;
  std::optional<std::string> text = DecodeString(*raw);
  if (!text) Expected(name, "a string");
  return text;
}

std::optional<std::int64_t> PropertyReader::Integer(std::string_view name) const {
  std::optional<std::string> raw = Literal(name);
  if (!raw) return std::nullopt;
  std::optional<std::int64_t> value = ParseInteger(*raw);
  if (!value) Expected(name, "a whole number");
  return value;
}

std::optional<double> PropertyReader::Number(std::string_view name) const {
  std::optional<std::string> raw = Literal(name);
  if (!raw) return std::nullopt;
  std::optional<double> value = ParseNumber(*raw);
  if (!value) Expected(name, "a number");
  return value;
}

std::optional<bool> PropertyReader::Boolean(std::string_view name) const {
  std::optional<std::string> raw = Literal(name);
  if (!raw) return std::nullopt;
  std::optional<bool> value = ParseBoolean(*raw);
  if (!value) Expected(name, "True or False");
  return value;
}

std::optional<std::uint32_t> PropertyReader::Colour(std::string_view name) const {
  std::optional<std::string> raw = Literal(name);
  if (!raw) return std::nullopt;
  std::optional<std::uint32_t> value = ParseColor(*raw);
  if (!value) Expected(name, "a colour");
  return value;
}

std::string ObjectName(const Node& control) {
  std::optional<int> index = control.Index();
  // The test is for the presence of an index, not its value, so member 0 of "mvPane" becomes
  // "mvPane_0" and not plain "mvPane".
  return index ? control.Name() + "_" + std::to_string(*index) : control.Name();
}

namespace {

// The Image case looks at the pixmap already on the label, so the picture must be set before the
// geometry is applied; with none set, the stated Width and Height hold.
bool SizesItself(const QWidget& widget, const PropertyReader& control) {
  std::string_view className = control.node().ClassName();
  if (base::EqualsIgnoringCase(className, "VB.Image")) {
    auto* label = qobject_cast<const QLabel*>(&widget);
    return !control.Boolean("Stretch").value_or(false) && label && !label->pixmap().isNull();
  }
  if (base::EqualsIgnoringCase(className, "VB.Label") || base::EqualsIgnoringCase(className, "VB.PictureBox")) {
    return control.Boolean("AutoSize").value_or(false);
  }
  return false;
}

void ApplyColour(QWidget& widget, const PropertyReader& control, std::string_view property,
                 std::initializer_list<QPalette::ColorRole> roles, const QPalette& palette) {
  std::optional<std::uint32_t> value = control.Colour(property);
  if (!value) return;
  std::optional<QColor> colour = ColorFromVb(*value, palette);
  // The text was a well-formed number but stands for no colour that ColorFromVb can give, which
  // Colour could not detect, so the fault is recorded here.
  if (!colour) {
    control.Fail(std::string(property) + " of " + control.node().Name() +
                 " is not a colour this system knows");
    return;
  }
  // Starts from the widget's present palette, so the roles set for BackColor survive the later
  // call for ForeColor.
  QPalette own = widget.palette();
  for (QPalette::ColorRole role : roles) own.setColor(role, *colour);
  widget.setPalette(own);
}

}  // namespace

void ApplyGeometry(QWidget& widget, const PropertyReader& control, const Twips& twips) {
  int left = twips.X(control.Number("Left").value_or(0));
  int top = twips.Y(control.Number("Top").value_or(0));
  std::optional<double> width = control.Number("Width");
  std::optional<double> height = control.Number("Height");
  // The hint is the starting size, so a control that states only Width keeps the hinted height. At
  // 15 twips per pixel a Width of 1500 gives 100 pixels; a negative size becomes 0.
  QSize size = widget.sizeHint();
  if (!SizesItself(widget, control)) {
    if (width) size.setWidth(std::max(0, twips.X(*width)));
    if (height) size.setHeight(std::max(0, twips.Y(*height)));
  }
  widget.setGeometry(left, top, size.width(), size.height());
}

// Upper bound for a size taken from the form: a FontSize of 2000 is set as 512.
constexpr double kLargestFontPoints = 512;

// The flat properties go first and the Font group second, so where both state the same thing the
// group wins, and what neither states stays as in the font passed in.
QFont ReadFont(const PropertyReader& control, QFont font) {
  auto apply = [&font](const PropertyReader& source, std::string_view name, std::string_view size,
                       std::string_view bold, std::string_view italic, std::string_view underline,
                       std::string_view strikeOut) {
    if (auto family = source.String(name)) font.setFamily(QString::fromStdString(*family));
    // QFont accepts only sizes above zero, so a zero or negative one leaves the size unchanged.
    if (auto points = source.Number(size); points && *points > 0) {
      font.setPointSizeF(std::min(*points, kLargestFontPoints));
    }
    if (auto isBold = source.Boolean(bold)) font.setBold(*isBold);
    if (auto isItalic = source.Boolean(italic)) font.setItalic(*isItalic);
    if (auto isUnderlined = source.Boolean(underline)) font.setUnderline(*isUnderlined);
    if (auto isStruck = source.Boolean(strikeOut)) font.setStrikeOut(*isStruck);
  };
  apply(control, "FontName", "FontSize", "FontBold", "FontItalic", "FontUnderline",
        "FontStrikethru");
  if (const Node* group = control.node().FindGroup("Font")) {
    // This reader writes to the control's own error sink, so a bad value inside the group is
    // reported like any other, with the group's line.
    PropertyReader fontGroup(*group, control.errors());
    apply(fontGroup, "Name", "Size", "Bold", "Italic", "Underline", "Strikethrough");
    // Read after Bold and so stronger than it: Weight 400 gives a normal face even where Bold is
    // True, and 700 gives a bold one.
    if (auto weight = fontGroup.Integer("Weight")) font.setBold(*weight >= 600);
  }
  return font;
}

// Looks only for presence. With none of these there is no setFont call, and the widget goes on
// following its parent's font.
bool HasOwnFont(const Node& control) {
  if (control.FindGroup("Font")) return true;
  for (std::string_view name :
       {"FontName", "FontSize", "FontBold", "FontItalic", "FontUnderline", "FontStrikethru"}) {
    if (control.FindProperty(name)) return true;
  }
  return false;
}

void ApplyState(QWidget& widget, const PropertyReader& control) {
  // Only False has an effect. setVisible(true) is not called, since on a widget without a parent
  // it would open a window at once.
  if (!control.Boolean("Visible").value_or(true)) widget.setVisible(false);
  if (!control.Boolean("Enabled").value_or(true)) widget.setEnabled(false);
}

void ApplyAppearance(QWidget& widget, const PropertyReader& control, const BuildContext& context) {
  if (HasOwnFont(control.node())) widget.setFont(ReadFont(control, widget.font()));
  ApplyColour(widget, control, "BackColor", {QPalette::Window, QPalette::Base, QPalette::Button},
              context.palette);
  ApplyColour(widget, control, "ForeColor",
              {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, context.palette);
  // An absent BackStyle counts as 1. With 0 the palette still gets the colour, but automatic
  // background filling is not switched on.
  if (control.Has("BackColor") && control.Integer("BackStyle").value_or(1) != 0) {
    widget.setAutoFillBackground(true);
  }
  if (auto tip = control.String("ToolTipText")) widget.setToolTip(QString::fromStdString(*tip));
  if (auto tag = control.String("Tag")) widget.setProperty("Tag", QString::fromStdString(*tag));
}

}  // namespace forms::detail
