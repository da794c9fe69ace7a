// The properties every widget control shares: place and size, Visible, Enabled, Font, BackColor,
// ForeColor, ToolTipText and Tag (internal to platform/forms).
#pragma once

#include <QWidget>

#include "widget_support.h"

namespace forms::detail {

// Left, Top, Width, Height in twips. Controls that size themselves (a Label or PictureBox with
// AutoSize, an Image without Stretch that shows a picture) take their size hint instead.
void ApplyGeometry(QWidget& widget, const PropertyReader& control, const Twips& twips);

// Visible and Enabled.
void ApplyState(QWidget& widget, const PropertyReader& control);

// Font, BackColor, ForeColor, ToolTipText, Tag.
void ApplyAppearance(QWidget& widget, const PropertyReader& control, const BuildContext& context);

// The Font group (Name, Size, Weight, Italic, Underline, Strikethrough) or the older flat
// properties (FontName, FontSize, FontBold, FontItalic, FontUnderline, FontStrikethru) applied
// over `font`; whatever is absent stays as it was.
QFont ReadFont(const PropertyReader& control, QFont font);

}  // namespace forms::detail
