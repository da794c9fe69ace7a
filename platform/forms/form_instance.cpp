// Finding a built form's objects by control name, and hooking plain functions to their events.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include "form_widgets.h"
#include "text_util.h"
#include "platform/base/ascii_case.h"

namespace forms {
namespace {

// Calls the handler on a left-button release inside the widget (Click) or a left-button double
// click (DblClick): the events of widgets that have no signal for them.
class MouseHandler : public QObject {
 public:
  // Being a child of the watched widget, the handler is deleted with it, so callers create it and
  // keep no pointer.
  MouseHandler(QWidget& watched, QEvent::Type type, FormInstance::Handler handler)
      : QObject(&watched), widget_(watched), type_(type), handler_(std::move(handler)) {
    watched.installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != type_) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    // Qt sends the release to the widget that got the press, even when the pointer has left it. In
    // a widget 100 pixels wide, a release at x = 120 is not a click.
    if (type_ == QEvent::MouseButtonRelease &&
        !widget_.rect().contains(mouse->position().toPoint())) {
      return false;
    }
    handler_();
    // Never consumes the event, so the widget still does its own work, after the handler has run.
    return false;
  }

 private:
  QWidget& widget_;
  QEvent::Type type_;
  FormInstance::Handler handler_;
};

// Text widgets take their mouse events in their viewport.
QWidget& MouseTarget(QWidget& widget) {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(&widget)) return *area->viewport();
  return widget;
}

// The first matching type decides. Buttons, lists and combo boxes are widgets too, so the plain
// mouse case has to come last, or they would lose their own signals. Returns false for an object
// that is neither a widget nor an action, such as a timer.
bool ConnectClick(QObject& target, const FormInstance::Handler& handler) {
  if (auto* button = qobject_cast<QAbstractButton*>(&target)) {
    // The lambda holds its own copy of the handler and drops the signal's argument; the target as
    // context ends the connection when it is deleted.
    QObject::connect(button, &QAbstractButton::clicked, button, [handler] { handler(); });
    return true;
  }
  if (auto* action = qobject_cast<QAction*>(&target)) {
    QObject::connect(action, &QAction::triggered, action, [handler] { handler(); });
    return true;
  }
  if (auto* list = qobject_cast<QListWidget*>(&target)) {
    // Follows the current row, so moving by keyboard or from code counts as well.
    QObject::connect(list, &QListWidget::currentRowChanged, list, [handler] { handler(); });
    return true;
  }
  if (auto* combo = qobject_cast<QComboBox*>(&target)) {
    // Sent when the user picks an entry, even the same one again, but not when code sets the
    // index.
    QObject::connect(combo, &QComboBox::activated, combo, [handler] { handler(); });
    return true;
  }
  if (auto* widget = qobject_cast<QWidget*>(&target)) {
    new MouseHandler(MouseTarget(*widget), QEvent::MouseButtonRelease, handler);
    return true;
  }
  return false;
}

bool ConnectDoubleClick(QObject& target, const FormInstance::Handler& handler) {
  // Tied to an item, so a double click on the empty part of the list does not call the handler.
  if (auto* list = qobject_cast<QListWidget*>(&target)) {
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [handler] { handler(); });
    return true;
  }
  // Buttons are refused here, since the widget case below would otherwise accept them.
  if (qobject_cast<QAbstractButton*>(&target)) return false;
  if (auto* widget = qobject_cast<QWidget*>(&target)) {
    new MouseHandler(MouseTarget(*widget), QEvent::MouseButtonDblClick, handler);
    return true;
  }
  return false;
}

// Covers the widgets with editable text; their signals also fire when code changes the text, so a
// handler that sets the text of its own widget is called again.
bool ConnectChange(QObject& target, const FormInstance::Handler& handler) {
  if (auto* line = qobject_cast<QLineEdit*>(&target)) {
    QObject::connect(line, &QLineEdit::textChanged, line, [handler] { handler(); });
    return true;
  }
  if (auto* plain = qobject_cast<QPlainTextEdit*>(&target)) {
    QObject::connect(plain, &QPlainTextEdit::textChanged, plain, [handler] { handler(); });
    return true;
  }
  if (auto* rich = qobject_cast<QTextEdit*>(&target)) {
    QObject::connect(rich, &QTextEdit::textChanged, rich, [handler] { handler(); });
    return true;
  }
  // Whether the combo box is editable is checked only now, at the time of hooking.
  if (auto* combo = qobject_cast<QComboBox*>(&target); combo && combo->isEditable()) {
    QObject::connect(combo, &QComboBox::editTextChanged, combo, [handler] { handler(); });
    return true;
  }
  return false;
}

// Indexed by the event's number, so the names must stand in the order of the Event values, and the
// number must be 0 to 4.
const char* EventName(int event) {
  constexpr const char* kNames[] = {"Click", "DblClick", "Change", "Timer", "Menu"};
  return kNames[event];
}

// Must give the same key as FormAssembler::Register: "Cmd" with index 2 is "cmd_2".
std::string Key(std::string_view name, std::optional<int> index) {
  std::string key = base::AsciiLowered(name);
  if (index) key += "_" + std::to_string(*index);
  return key;
}

}  // namespace

FormInstance::~FormInstance() = default;

std::vector<QObject*> FormInstance::Objects(std::string_view name, std::optional<int> index) const {
  std::vector<QObject*> objects;
  auto found = objects_.find(Key(name, index));
  if (found == objects_.end()) return objects;
  // Objects deleted since the build have become null and are left out, so a known name can still
  // give an empty list.
  for (const QPointer<QObject>& object : found->second) {
    if (object) objects.push_back(object.data());
  }
  return objects;
}

// Ascending, as the build sorted them; empty for an unknown name and for a control without an
// index.
std::vector<int> FormInstance::Indices(std::string_view name) const {
  auto found = indices_.find(base::AsciiLowered(name));
  return found == indices_.end() ? std::vector<int>{} : found->second;
}

// Connects the handler to the first object still alive under the name. An unknown control and an
// event its type lacks are both errors, worded like "Cmd(2) has no Timer event". Handlers add up:
// hooking twice calls both.
Status FormInstance::Hook(Event event, std::string_view name, std::optional<int> index,
                          Handler handler) {
  std::string described = std::string(name) + (index ? "(" + std::to_string(*index) + ")" : "");
  std::vector<QObject*> objects = Objects(name, index);
  if (objects.empty()) return Error("the form has no control " + described);
  QObject& target = *objects.front();  // a menu's QAction comes before its QMenu
  bool connected = false;
  switch (event) {
    case Event::Click:
      connected = ConnectClick(target, handler);
      break;
    case Event::DblClick:
      connected = ConnectDoubleClick(target, handler);
      break;
    case Event::Change:
      connected = ConnectChange(target, handler);
      break;
    case Event::Timer:
      if (auto* timer = qobject_cast<QTimer*>(&target)) {
        QObject::connect(timer, &QTimer::timeout, timer, [handler] { handler(); });
        connected = true;
      }
      break;
    case Event::Menu:
      // For an action this is the same signal that Click uses.
      if (auto* action = qobject_cast<QAction*>(&target)) {
        QObject::connect(action, &QAction::triggered, action, [handler] { handler(); });
        connected = true;
      }
      break;
  }
  if (connected) return {};
  return Error(described + " has no " + EventName(static_cast<int>(event)) + " event");
}

}  // namespace forms
