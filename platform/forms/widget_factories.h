// The widget classes the builder knows by itself (internal to platform/forms).
#pragma once

#include <QWidget>
#include <memory>
#include <string_view>

#include "widget_support.h"

namespace forms::detail {

// Makes the widget with its class's own properties (Caption, Text, Value, Picture, ...); the
// builder adds the common ones.
using BuiltInCreator = std::unique_ptr<QWidget> (*)(const PropertyReader& control,
                                                    const BuildContext& context);

// Null when the class is not built in. Letter case is ignored.
BuiltInCreator FindBuiltIn(std::string_view className);

// "&&" becomes "&" and a single "&" goes: a caption as shown where no mnemonic can work.
QString WithoutMnemonic(const QString& caption);

}  // namespace forms::detail
