// Building a form's widgets: the window (and, when the form has menus, a menu bar over a client
// area), then every control depth-first inside its container, then the menus, and last what
// needs all controls in place: window size, tab order, label mnemonics, Default and Cancel.
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "form_values.h"
#include "form_widgets.h"
#include "menu_builder.h"
#include "text_util.h"
#include "widget_factories.h"
#include "widget_properties.h"
#include "platform/base/ascii_case.h"

namespace forms {

// Stored under the lowered name, so the case of a class name does not matter and a second
// registration replaces the first. MakeWidget asks these factories before the built-in creators,
// but menus, timers and common dialogs are handled before it and cannot be overridden here.
void FormBuilder::RegisterClass(std::string_view className, ControlFactory factory) {
  factories_[base::AsciiLowered(className)] = std::move(factory);
}

namespace detail {
namespace {

// False for nodes that are not controls, so callers can scan a body that mixes properties and
// controls.
bool IsClass(const Node& node, std::string_view className) {
  return node.Kind() == NodeKind::Control && base::EqualsIgnoringCase(node.ClassName(), className);
}

// A positive option sets both axes; otherwise each axis follows the screen: 96 DPI gives 15 twips
// per pixel, 120 DPI gives 12. With no screen, or a DPI that is not positive, 96 is used, so the
// division never meets zero.
Twips TwipsFor(const BuildOptions& options) {
  if (options.twipsPerPixel > 0) return {options.twipsPerPixel, options.twipsPerPixel};
  const QScreen* screen = QGuiApplication::primaryScreen();
  double dpiX = screen ? screen->logicalDotsPerInchX() : 96;
  double dpiY = screen ? screen->logicalDotsPerInchY() : 96;
  return {1440.0 / (dpiX > 0 ? dpiX : 96), 1440.0 / (dpiY > 0 ? dpiY : 96)};
}

// Form border styles: 0 none, 1 fixed single, 2 sizable, 3 fixed dialog, 4 fixed tool window,
// 5 sizable tool window.
bool IsFixedBorder(std::int64_t border) { return border != 2 && border != 5; }

}  // namespace

// Holds the state of one build and is spent after Run, which moves the instance out. The property
// readers share errors_, so a failure is noted there instead of being returned: BuildChildren
// stops when it sees one, and Run checks it once more at the end.
class FormAssembler {
 public:
  using Factories = std::map<std::string, ControlFactory, std::less<>>;

  FormAssembler(const Factories& factories, const BuildOptions& options)
      : factories_(factories),
        context_{TwipsFor(options), QGuiApplication::palette(), options.pictureDirectory} {}

  Result<std::unique_ptr<FormInstance>> Run(const FormText& text) {
    const Node& form = text.Form();
    PropertyReader reader(form, errors_);
    MakeWindow(form);
    // The form takes its name first, so a control of the same name is reported as a clash.
    Register(form, {instance_->window_.get()});
    if (auto caption = reader.String("Caption")) {
      instance_->window_->setWindowTitle(QString::fromStdString(*caption));
    }
    ApplyAppearance(*instance_->client_, reader, context_);
    BuildChildren(form, *instance_->client_, true);
    // Menu entries come back through Register, so they share one set of names with the controls.
    if (instance_->menuBar_) {
      BuildMenus(
          form, *instance_->menuBar_,
          [this](const Node& entry, std::vector<QObject*> objects) { Register(entry, objects); },
          errors_);
    }
    // Has to follow the menus, because the height includes the menu bar's size hint, which depends
    // on its entries.
    SizeWindow(reader);
    // Has to come before the mnemonics: it takes tab focus from controls whose TabStop is off, and
    // a label must not pick one of those as its buddy.
    std::vector<Placed> tabOrder = ApplyTabOrder();
    ApplyLabelMnemonics(tabOrder);
    ApplyDefaultAndCancel();
    // Indices were added in the order of the form text; 2, 0, 1 becomes 0, 1, 2.
    for (auto& [name, indices] : instance_->indices_) std::sort(indices.begin(), indices.end());
    // On an error the half-built window is destroyed along with the assembler that still owns it.
    if (errors_) return *errors_;
    return std::move(instance_);
  }

 private:
  // Keeps the node with its widget, as the later passes read more properties from it. The node
  // belongs to the form text, which must outlive the build.
  struct Placed {
    const Node* node;
    QWidget* widget;
  };

  void MakeWindow(const Node& form) {
    instance_.reset(new FormInstance());
    instance_->window_ = std::make_unique<QWidget>();
    QWidget* window = instance_->window_.get();
    window->setObjectName(QString::fromStdString(form.Name()));
    instance_->client_ = window;
    // Looks only at the form's direct entries; a menu inside another control is an error in
    // BuildChildren.
    bool hasMenus = std::any_of(form.Body().begin(), form.Body().end(),
                                [](const Node& node) { return IsClass(node, "VB.Menu"); });
    // Without menus the window is its own client area, and the controls become its direct
    // children.
    if (!hasMenus) return;
    auto* layout = new QVBoxLayout(window);
    // A margin or gap would shift the client area and make it smaller than the form's client size.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    instance_->menuBar_ = new QMenuBar(window);
    layout->setMenuBar(instance_->menuBar_);
    // The controls go into a widget of their own below the bar, so a Top of 0 lies under the menu
    // bar and not behind it.
    instance_->client_ = new QWidget(window);
    layout->addWidget(instance_->client_);
  }

  // Recurses with BuildControl, each container before its contents. Menus are passed over because
  // BuildMenus makes them later.
  void BuildChildren(const Node& parent, QWidget& container, bool isForm) {
    for (const Node* child : parent.Controls()) {
      if (errors_) return;
      if (IsClass(*child, "VB.Menu")) {
        if (!isForm) {
          PropertyReader(*child, errors_)
              .Fail("the menu entry " + child->Name() + " is not directly in the form");
        }
        continue;
      }
      BuildControl(*child, container);
    }
  }

  void BuildControl(const Node& control, QWidget& container) {
    PropertyReader reader(control, errors_);
    // Index() is empty for a missing index as well as for a bad one; Has tells them apart.
    // Otherwise an Index of -1 would register the control as if it had none.
    if (reader.Has("Index") && !control.Index()) {
      reader.Fail("Index of " + control.Name() + " is not a whole number of 0 or more");
      return;
    }
    QWidget* window = instance_->window_.get();
    // Timers and common dialogs are plain objects owned by the window. They can be found by name
    // but are not in placed_, so the passes over tab order, mnemonics and default buttons do not
    // meet them.
    if (IsClass(control, "VB.Timer")) {
      auto* timer = new QTimer(window);
      timer->setObjectName(QString::fromStdString(ObjectName(control)));
      std::int64_t interval =
          std::clamp<std::int64_t>(reader.Integer("Interval").value_or(0), 0, 65535);
      timer->setInterval(static_cast<int>(interval));
      // An interval of 0 leaves the timer stopped, whereas a started QTimer with 0 would fire on
      // every pass of the event loop.
      if (interval > 0 && reader.Boolean("Enabled").value_or(true)) timer->start();
      Register(control, {timer});
      return;
    }
    if (IsClass(control, "MSComDlg.CommonDialog")) {
      auto* dialog = new QObject(window);
      dialog->setObjectName(QString::fromStdString(ObjectName(control)));
      for (const Node& property : control.Body()) {
        if (property.Kind() != NodeKind::Property) continue;
        // A value that does not decode as a string, such as a number, is kept as its text.
        std::string value = DecodeString(property.Value()).value_or(property.Value());
        dialog->setProperty(property.Name().c_str(), QString::fromStdString(value));
      }
      Register(control, {dialog});
      return;
    }

    std::unique_ptr<QWidget> made = MakeWidget(reader);
    // Without a widget there is no container either, so the control's children are skipped too.
    if (!made) return;
    QWidget* widget = made.release();
    // Must come before ApplyGeometry, since setParent moves the widget to (0, 0) in its new
    // parent.
    widget->setParent(&container);  // from here on Qt's parent owns it
    widget->setObjectName(QString::fromStdString(ObjectName(control)));
    Register(control, {widget});
    ApplyState(*widget, reader);
    ApplyAppearance(*widget, reader, context_);
    ApplyGeometry(*widget, reader, context_.twips);
    // Added before its children, so placed_ follows the form text; ApplyDefaultAndCancel relies on
    // that to let the last button win.
    placed_.push_back({&control, widget});
    BuildChildren(control, *widget, false);
  }

  // A registered factory wins over the built-in creator, but it gets only the node, without the
  // reader or the context. A class that neither knows fails the build.
  std::unique_ptr<QWidget> MakeWidget(const PropertyReader& reader) {
    const Node& control = reader.node();
    if (auto custom = factories_.find(base::AsciiLowered(control.ClassName())); custom != factories_.end()) {
      std::unique_ptr<QWidget> made = custom->second(control);
      if (!made) reader.Fail("the factory for " + control.ClassName() + " made no widget");
      return made;
    }
    if (BuiltInCreator create = FindBuiltIn(control.ClassName())) return create(reader, context_);
    reader.Fail("no widget is known for the class " + control.ClassName() + " of " +
                control.Name());
    return nullptr;
  }

  // Files the objects under the lowered name, plus the index if there is one: Cmd with Index 2
  // becomes "cmd_2", and 2 is added to the indices of "cmd". FormInstance builds the same key to
  // find them.
  void Register(const Node& control, const std::vector<QObject*>& objects) {
    std::string lowered = base::AsciiLowered(control.Name());
    std::optional<int> index = control.Index();
    std::string key = index ? lowered + "_" + std::to_string(*index) : lowered;
    // A name belongs either to one control or to an array: a plain Cmd and a Cmd with an index
    // clash, whichever comes first, and so do two controls with the same key.
    bool clash =
        instance_->objects_.count(key) > 0 ||
        (index ? instance_->objects_.count(lowered) > 0 : instance_->indices_.count(lowered) > 0);
    if (clash) {
      PropertyReader(control, errors_).Fail("two controls are named " + ObjectName(control));
      return;
    }
    auto& slot = instance_->objects_[key];
    for (QObject* object : objects) slot.emplace_back(object);
    if (index) instance_->indices_[lowered].push_back(*index);
  }

  // Uses the client size if both its values are there, else the outer size if both of those are,
  // else leaves the window's size alone. At 15 twips per pixel a ClientHeight of 3000 is 200
  // pixels, and a menu bar of 22 makes the window 222 high.
  void SizeWindow(const PropertyReader& form) {
    QWidget& window = *instance_->window_;
    const Twips& twips = context_.twips;
    auto clientWidth = form.Number("ClientWidth");
    auto clientHeight = form.Number("ClientHeight");
    if (clientWidth && clientHeight) {
      int barHeight = instance_->menuBar_ ? instance_->menuBar_->sizeHint().height() : 0;
      instance_->client_->resize(twips.X(*clientWidth), twips.Y(*clientHeight));
      window.resize(twips.X(*clientWidth), twips.Y(*clientHeight) + barHeight);
    } else if (auto width = form.Number("Width"), height = form.Number("Height"); width && height) {
      window.resize(twips.X(*width), twips.Y(*height));
    }

    std::int64_t border = form.Integer("BorderStyle").value_or(2);
    Qt::WindowFlags flags = Qt::Window;
    if (border == 0) {
      flags |= Qt::FramelessWindowHint;
    } else {
      // CustomizeWindowHint drops the platform's default buttons, so only those added below are
      // asked for.
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (form.Boolean("ControlBox").value_or(true)) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      }
      if (form.Boolean("MinButton").value_or(true)) flags |= Qt::WindowMinimizeButtonHint;
      if (form.Boolean("MaxButton").value_or(true)) flags |= Qt::WindowMaximizeButtonHint;
    }
    if (border == 4 || border == 5) flags |= Qt::Tool;
    window.setWindowFlags(flags);
    // Fixes the size the window has now, so it has to come after the resizing above.
    if (IsFixedBorder(border)) window.setFixedSize(window.size());
  }

  // The controls that have a TabIndex, in that order; the focusable ones are chained.
  std::vector<Placed> ApplyTabOrder() {
    std::vector<std::pair<std::int64_t, Placed>> indexed;
    for (const Placed& placed : placed_) {
      PropertyReader reader(*placed.node, errors_);
      if (auto tabIndex = reader.Integer("TabIndex")) indexed.push_back({*tabIndex, placed});
      // The control leaves the tab chain but can still be clicked into. One without tab focus is
      // left as it is, since ClickFocus could give it a focus it never took.
      if (!reader.Boolean("TabStop").value_or(true) &&
          (placed.widget->focusPolicy() & Qt::TabFocus)) {
        placed.widget->setFocusPolicy(Qt::ClickFocus);
      }
    }
    // Stable, so controls with equal TabIndex values stay in build order.
    std::stable_sort(indexed.begin(), indexed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Placed> order;
    QWidget* previous = nullptr;
    for (const auto& [tabIndex, placed] : indexed) {
      order.push_back(placed);
      // A control that takes no focus, such as a label, is not chained but stays in the order,
      // where ApplyLabelMnemonics looks for what follows it.
      if (placed.widget->focusPolicy() == Qt::NoFocus) continue;
      if (previous) QWidget::setTabOrder(previous, placed.widget);
      previous = placed.widget;
    }
    return order;
  }

  // A label's "&x" moves the focus to the next control in tab order that takes it, as the
  // label's buddy. Without one the "&" is not shown.
  void ApplyLabelMnemonics(const std::vector<Placed>& tabOrder) {
    for (const Placed& placed : placed_) {
      auto* label = qobject_cast<QLabel*>(placed.widget);
      if (!label || !IsClass(*placed.node, "VB.Label") || !label->text().contains('&')) continue;
      if (!PropertyReader(*placed.node, errors_).Boolean("UseMnemonic").value_or(true)) continue;
      // A label without a TabIndex is not in the order and so gets no buddy. With a label at 0, a
      // control without tab focus at 1 and a text box at 2, the buddy is the text box.
      auto self = std::find_if(tabOrder.begin(), tabOrder.end(),
                               [&](const Placed& p) { return p.widget == label; });
      auto buddy = self == tabOrder.end()
                       ? tabOrder.end()
                       : std::find_if(self + 1, tabOrder.end(), [](const Placed& p) {
                           return (p.widget->focusPolicy() & Qt::TabFocus) != 0;
                         });
      if (buddy != tabOrder.end()) {
        label->setBuddy(buddy->widget);
      } else {
        label->setText(WithoutMnemonic(label->text()));
      }
    }
  }

  // Enter presses the Default button and Esc the Cancel button, wherever the focus is in the
  // window; with several, the last one in the form text has the key.
  void ApplyDefaultAndCancel() {
    QPushButton* defaultButton = nullptr;
    QPushButton* cancelButton = nullptr;
    for (const Placed& placed : placed_) {
      auto* button = qobject_cast<QPushButton*>(placed.widget);
      if (!button || !IsClass(*placed.node, "VB.CommandButton")) continue;
      PropertyReader reader(*placed.node, errors_);
      if (reader.Boolean("Default").value_or(false)) defaultButton = button;
      if (reader.Boolean("Cancel").value_or(false)) cancelButton = button;
    }
    if (defaultButton) {
      // Qt acts on a default button only inside a QDialog and this window is a plain QWidget, so
      // shortcuts do the pressing. Return and the keypad's Enter are separate keys and need one
      // each.
      defaultButton->setDefault(true);
      PressOnKey(*defaultButton, Qt::Key_Return);
      PressOnKey(*defaultButton, Qt::Key_Enter);
    }
    if (cancelButton) PressOnKey(*cancelButton, Qt::Key_Escape);
  }

  void PressOnKey(QPushButton& button, Qt::Key key) {
    auto* shortcut = new QShortcut(QKeySequence(key), instance_->window_.get());
    // The button's state is looked at when the key is pressed, because the shortcut belongs to the
    // window and fires even while the button is hidden. With the button as context, the connection
    // ends when the button is deleted.
    QObject::connect(shortcut, &QShortcut::activated, &button, [target = &button] {
      if (target->isVisible() && target->isEnabled()) target->click();
    });
  }

  // Belongs to the FormBuilder, which outlives the assembler that Build keeps on its stack.
  const Factories& factories_;
  BuildContext context_;
  std::optional<Error> errors_;
  std::unique_ptr<FormInstance> instance_;
  std::vector<Placed> placed_;  // widget controls in build order
};

}  // namespace detail

Result<std::unique_ptr<FormInstance>> FormBuilder::Build(const FormText& form,
                                                         const BuildOptions& options) const {
  // A new assembler for each call, so one builder can build several forms without state passing
  // between them.
  detail::FormAssembler assembler(factories_, options);
  return assembler.Run(form);
}

}  // namespace forms
