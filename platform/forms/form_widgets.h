// Qt widgets built at run time from parsed form text (library forms_widgets: the forms core and
// Qt Widgets). A program parses its .frm, builds it, hooks plain functions to control events and
// shows the window:
//
//   forms::FormBuilder builder;
//   builder.RegisterClass("Medview", &MakePane);          // classes the builder does not know
//   auto form = builder.Build(text);                       // Result<std::unique_ptr<FormInstance>>
//   form.value()->OnClick("btnHome", &GoHome);
//   form.value()->Control<QPushButton>("btnNext")->setEnabled(false);
//   form.value()->Window()->show();
//
// Class-to-widget table, properties read and naming rules: docs/form-text.md.
#pragma once

#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form_text.h"
#include "result.h"

namespace forms {

namespace detail {
class FormAssembler;
}

struct BuildOptions {
  // Twips per screen pixel; 0 takes them from the primary screen (1440 / logical dots per inch,
  // so 15 at 96 dpi).
  double twipsPerPixel = 0;
  // Where a Picture property that names a file ("splash.bmp") is looked for when the name is
  // relative. Pictures kept in binary side files ("frmX.frx":0000) are not loaded.
  std::filesystem::path pictureDirectory;
};

// Makes the widget for one control of a class the builder does not know, or replaces a built-in
// class. The builder then names and places it, applies the common properties (geometry, Visible,
// Enabled, Font, colours, TabIndex, ToolTipText, Tag) and builds the control's children inside.
// Returning null makes the build fail.
using ControlFactory = std::function<std::unique_ptr<QWidget>(const Node& control)>;

class FormInstance;

class FormBuilder {
 public:
  // Letter case of the class name is ignored; a later registration replaces an earlier one.
  void RegisterClass(std::string_view className, ControlFactory factory);

  // Errors name the control and its line: an unknown class, a malformed value (Left = "abc"),
  // two controls with the same name and index, a menu outside the form, an unknown shortcut, a
  // picture file that cannot be loaded.
  Result<std::unique_ptr<FormInstance>> Build(const FormText& form,
                                              const BuildOptions& options = {}) const;

 private:
  std::map<std::string, ControlFactory, std::less<>> factories_;  // key: lower-case class name
};

// The widgets of one built form. Owns the window and, through Qt's parent links, everything in
// it; do not give the window Qt::WA_DeleteOnClose.
class FormInstance {
 public:
  using Handler = std::function<void()>;

  FormInstance(const FormInstance&) = delete;
  FormInstance& operator=(const FormInstance&) = delete;
  ~FormInstance();

  // The form's window (objectName = the form's name).
  QWidget* Window() const { return window_.get(); }
  // Where the controls sit: the window itself, or the area under the menu bar.
  QWidget* Client() const { return client_; }
  // The menu bar, or null when the form has no menus.
  QMenuBar* MenuBar() const { return menuBar_; }

  // The object built for a control, cast to T; null when there is none or it is no T. Names
  // ignore letter case; a control-array member is found by name and index. A menu entry with
  // sub-entries is both a QAction and a QMenu.
  template <class T>
  T* Control(std::string_view name, std::optional<int> index = std::nullopt) const {
    for (QObject* object : Objects(name, index)) {
      if (T* typed = qobject_cast<T*>(object)) return typed;
    }
    return nullptr;
  }
  std::vector<QObject*> Objects(std::string_view name,
                                std::optional<int> index = std::nullopt) const;
  // The indexes of a control array's members, ascending; empty for other names.
  std::vector<int> Indices(std::string_view name) const;

  // Event hookups. Errors: no such control, or the control has no such event.
  //   Click: buttons, check and option buttons, labels, pictures, panels, menu entries; a list's
  //          or combo box's choice changing
  //   DblClick: lists, labels, pictures, panels
  //   Change: text boxes, rich-text boxes, the text of an editable combo box
  //   Timer: timers
  //   Menu: menu entries only
  Status OnClick(std::string_view name, Handler handler) {
    return Hook(Event::Click, name, std::nullopt, std::move(handler));
  }
  Status OnClick(std::string_view name, int index, Handler handler) {
    return Hook(Event::Click, name, index, std::move(handler));
  }
  Status OnDblClick(std::string_view name, Handler handler) {
    return Hook(Event::DblClick, name, std::nullopt, std::move(handler));
  }
  Status OnDblClick(std::string_view name, int index, Handler handler) {
    return Hook(Event::DblClick, name, index, std::move(handler));
  }
  Status OnChange(std::string_view name, Handler handler) {
    return Hook(Event::Change, name, std::nullopt, std::move(handler));
  }
  Status OnChange(std::string_view name, int index, Handler handler) {
    return Hook(Event::Change, name, index, std::move(handler));
  }
  Status OnTimer(std::string_view name, Handler handler) {
    return Hook(Event::Timer, name, std::nullopt, std::move(handler));
  }
  Status OnMenu(std::string_view name, Handler handler) {
    return Hook(Event::Menu, name, std::nullopt, std::move(handler));
  }
  Status OnMenu(std::string_view name, int index, Handler handler) {
    return Hook(Event::Menu, name, index, std::move(handler));
  }

 private:
  friend class detail::FormAssembler;
  enum class Event { Click, DblClick, Change, Timer, Menu };

  FormInstance() = default;
  Status Hook(Event event, std::string_view name, std::optional<int> index, Handler handler);

  std::unique_ptr<QWidget> window_;
  QPointer<QWidget> client_;
  QPointer<QMenuBar> menuBar_;
  // key: lower-case name, or lower-case name + "_" + index for array members
  std::map<std::string, std::vector<QPointer<QObject>>, std::less<>> objects_;
  std::map<std::string, std::vector<int>, std::less<>> indices_;  // key: lower-case name
};

}  // namespace forms
