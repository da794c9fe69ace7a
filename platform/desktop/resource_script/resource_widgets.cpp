// Builds Qt widgets from resource-script records: dialog controls at their dialog-unit places,
// menu bars whose actions keep their command ids, and accelerator keys as shortcuts.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>

#include "resource_widgets.h"

namespace desktop {

namespace {

// Dynamic properties tie the built widgets and actions back to their records. BuildDialogControls
// writes this one on each control, and ControlId, FindControl and ConnectControlNotifications read
// it, so no separate id table has to be kept.
constexpr const char* kIdProperty = "resourceId";
// Written by MakeCommand alone. Separators and popup entries go without it, which is how
// MenuCommandId tells them from commands.
constexpr const char* kCommandProperty = "resourceCommand";
// Set when a list or combo box is made and read on each AddListString or AddComboString call. An
// unset property reads as false, so a box built elsewhere simply gets its lines appended.
constexpr const char* kSortedProperty = "resourceSorted";

// Window styles the builders look at.
constexpr std::uint32_t kChild = 0x40000000u;
constexpr std::uint32_t kVisible = 0x10000000u;
constexpr std::uint32_t kDisabled = 0x08000000u;
constexpr std::uint32_t kBorder = 0x00800000u;
constexpr std::uint32_t kGroup = 0x00020000u;
constexpr std::uint32_t kTabStop = 0x00010000u;

// Rounds like the system's multiply-divide: to the nearest, halves away from zero.
int MulDiv(int value, int numerator, int denominator) {
  // The product is taken in 64 bits so that two large ints cannot overflow before the division.
  // The denominator must be positive. With 5 * 7 / 4, (35 + 2) / 4 gives 9 for 8.75; with -5, (-35
  // - 2) / 4 gives -9, because integer division cuts toward zero.
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

// "&File" shows as "File" where no mnemonic can work; "&&" is one "&".
QString WithoutMnemonic(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      // Both characters of "&&" are consumed here: one "&" is added, then the skip below lands on
      // the second, which is not added again. "R&&D" becomes "R&D", and a lone "&" at the end is
      // dropped.
      if (i + 1 < text.size() && text[i + 1] == '&') plain += '&';
      ++i;
      if (i < text.size() && text[i] != '&') plain += text[i];
      continue;
    }
    plain += text[i];
  }
  return plain;
}

// True for "Save &As", false for "R&&D" and for a trailing "&", since a mnemonic needs a character
// after it. The doubled "&" is stepped over as a pair so that its second half is not taken for a
// mark.
bool HasMnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return true;
    ++i;
  }
  return false;
}

QWidget* MakeStatic(QWidget* parent, const ResourceControl& control) {
  const std::uint32_t type = control.style & 0x1F;
  const QString text = QString::fromStdString(control.text);
  // Six consecutive types hold two runs of three shades: 0x4 to 0x6 are filled, 0x7 to 0x9 are
  // outlines. Type 0x8 gives (8 - 4) % 3 = 1 and is above 0x6, so it is a gray outline.
  if (type >= 0x4 && type <= 0x9) {  // rectangles and frames, black, gray or white
    auto* frame = new QFrame(parent);
    const bool filled = type <= 0x6;
    const int shade = (type - 0x4) % 3;  // black, gray, white
    const QColor color = shade == 0   ? QColor(Qt::black)
                         : shade == 1 ? QColor(Qt::gray)
                                      : QColor(Qt::white);
    QPalette palette = frame->palette();
    // A plain frame draws its line in the WindowText colour and a filled one paints its background
    // in the Window colour, so setting both serves either case.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Window, color);
    frame->setPalette(palette);
    if (filled) {
      // A child widget does not paint its Window colour by itself; without this the rectangle
      // would show the dialog behind it.
      frame->setAutoFillBackground(true);
    } else {
      frame->setFrameShape(QFrame::Box);
      frame->setFrameShadow(QFrame::Plain);
      frame->setLineWidth(1);
    }
    return frame;
  }
  if (type == 0x10 || type == 0x11 || type == 0x12) {  // etched lines and frame
    auto* frame = new QFrame(parent);
    frame->setFrameShape(type == 0x10 ? QFrame::HLine : type == 0x11 ? QFrame::VLine : QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
  }
  auto* label = new QLabel(parent);
  // QLabel guesses the format by default and would render text that looks like HTML as rich text.
  label->setTextFormat(Qt::PlainText);
  if (type == 0x3 || type == 0xE) {  // icon, bitmap: the picture's name is kept, not shown
    label->setProperty("resourceImage", text);
    return label;
  }
  Qt::Alignment alignment = Qt::AlignLeft;
  if (type == 0x1) alignment = Qt::AlignHCenter;
  if (type == 0x2) alignment = Qt::AlignRight;
  label->setAlignment(alignment | Qt::AlignTop);
  // Only the three aligned text types wrap; any other type that reaches this point is left-aligned
  // on unwrapped lines.
  label->setWordWrap(type <= 0x2);
  // This return comes before resourceText is set, so SetBuddies finds no text on such a label and
  // never gives it a mnemonic.
  if (control.style & 0x80) {  // SS_NOPREFIX: "&" is shown as it stands
    label->setText(text);
    return label;
  }
  // A QLabel treats "&" as a mnemonic only once it has a buddy, so the marks are removed for now.
  // The raw text stays in a property, and SetBuddies puts it back if it finds a control to receive
  // the focus.
  label->setText(WithoutMnemonic(text));
  label->setProperty("resourceText", text);
  return label;
}

// The low four style bits choose the widget. The group pointer belongs to BuildDialogControls and
// carries the current radio group from one control to the next; it is null when the next radio
// button has to open a new group.
QWidget* MakeButton(QWidget* parent, const ResourceControl& control, QButtonGroup** group) {
  const std::uint32_t type = control.style & 0xF;
  const QString text = QString::fromStdString(control.text);
  switch (type) {
    case 0x2:
    case 0x3:
    case 0x5:
    case 0x6: {
      auto* box = new QCheckBox(text, parent);
      // Types 0x5 and 0x6 have the third, partially checked state; 0x2 and 0x3 are two-state
      // boxes.
      box->setTristate(type == 0x5 || type == 0x6);
      return box;
    }
    case 0x4:
    case 0x9: {
      auto* radio = new QRadioButton(text, parent);
      // Qt's auto-exclusion spans the radio buttons of one parent, but a dialog can hold several
      // groups under the same parent. The button group alone decides which buttons exclude each
      // other.
      radio->setAutoExclusive(false);
      // The group is created on the first radio button that needs it, so a run of controls without
      // radio buttons creates none. The dialog owns it as its parent.
      if (*group == nullptr) {
        *group = new QButtonGroup(parent);
        (*group)->setExclusive(true);
      }
      (*group)->addButton(radio);
      return radio;
    }
    case 0x7: {
      auto* box = new QGroupBox(text, parent);
      // A group box is only a frame around its neighbours. Without focus it is left out of the tab
      // order and is passed over by BuildDialogControls when focus policies are set.
      box->setFocusPolicy(Qt::NoFocus);
      return box;
    }
    // Every type not listed above becomes a push button; only 0x1 makes it the dialog's default
    // button.
    default: {
      auto* button = new QPushButton(text, parent);
      button->setDefault(type == 0x1);
      return button;
    }
  }
}

QWidget* MakeEdit(QWidget* parent, const ResourceControl& control) {
  const bool readOnly = (control.style & 0x800) != 0;
  // The multi-line bit picks a different Qt class, so code that looks the control up with
  // FindControlAs must ask for QPlainTextEdit here and QLineEdit otherwise.
  if (control.style & 0x4) {  // ES_MULTILINE
    auto* box = new QPlainTextEdit(parent);
    box->setReadOnly(readOnly);
    // Either the border style or the extended style bit is enough to draw a frame; the one-line
    // box below follows the same rule.
    box->setFrameShape((control.style & kBorder) || (control.exStyle & 0x200) ? QFrame::StyledPanel
                                                                              : QFrame::NoFrame);
    return box;
  }
  auto* line = new QLineEdit(parent);
  line->setReadOnly(readOnly);
  line->setFrame((control.style & kBorder) || (control.exStyle & 0x200));
  if (control.style & 0x20) line->setEchoMode(QLineEdit::Password);
  if (control.style & 0x2) line->setAlignment(Qt::AlignRight);
  // Tested after the right-aligned bit, so centring wins when both are set.
  if (control.style & 0x1) line->setAlignment(Qt::AlignHCenter);
  return line;
}

QWidget* MakeList(QWidget* parent, const ResourceControl& control) {
  auto* list = new QListWidget(parent);
  list->setProperty(kSortedProperty, (control.style & 0x2) != 0);
  // The bits are tested in order of precedence: no selection beats extended selection, which beats
  // multiple selection. A style of 0x808 therefore gives an extended list.
  if (control.style & 0x4000) {
    list->setSelectionMode(QAbstractItemView::NoSelection);
  } else if (control.style & 0x800) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  } else if (control.style & 0x8) {
    list->setSelectionMode(QAbstractItemView::MultiSelection);
  } else {
    list->setSelectionMode(QAbstractItemView::SingleSelection);
  }
  return list;
}

QWidget* MakeCombo(QWidget* parent, const ResourceControl& control) {
  auto* box = new QComboBox(parent);
  // The low two bits are one value, not two flags: only 0x3, both bits set, is the pure drop-down
  // list. 0x1 and 0x2 stay editable.
  box->setEditable((control.style & 0x3) != 0x3);
  box->setProperty(kSortedProperty, (control.style & 0x100) != 0);
  // By default Qt adds the typed text as a new line when Enter is pressed in an editable box; here
  // lines come only from explicit inserts.
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

// Class names are compared exactly, letter case included, so records must carry these spellings. A
// name that matches none yields the plain widget at the end, never null, which lets
// BuildDialogControls use the result unchecked.
QWidget* MakeControl(QWidget* parent, const ResourceControl& control, QButtonGroup** group) {
  if (control.className == "Static") return MakeStatic(parent, control);
  if (control.className == "Button") return MakeButton(parent, control, group);
  if (control.className == "Edit") return MakeEdit(parent, control);
  if (control.className == "ListBox") return MakeList(parent, control);
  if (control.className == "ComboBox") return MakeCombo(parent, control);
  if (control.className == "ScrollBar") {
    return new QScrollBar((control.style & 0x1) ? Qt::Vertical : Qt::Horizontal, parent);
  }
  auto* widget = new QWidget(parent);
  widget->setProperty("resourceClass", QString::fromStdString(control.className));
  return widget;
}

// A label's mnemonic gives the focus to the next control that can take it.
void SetBuddies(const std::vector<QWidget*>& controls) {
  // Runs after all controls exist and have their focus policies, because each label looks ahead in
  // script order. A label with no suitable control after it keeps its stripped text.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    auto* label = qobject_cast<QLabel*>(controls[i]);
    if (label == nullptr) continue;
    const QString text = label->property("resourceText").toString();
    if (!HasMnemonic(text)) continue;
    for (std::size_t next = i + 1; next < controls.size(); ++next) {
      QWidget* candidate = controls[next];
      // The class is compared exactly rather than with qobject_cast, because QListWidget and
      // QPlainTextEdit also derive from QFrame and must remain candidates.
      const bool plainFrame = candidate->metaObject() == &QFrame::staticMetaObject;
      if (qobject_cast<QLabel*>(candidate) || qobject_cast<QGroupBox*>(candidate) || plainFrame ||
          candidate->focusPolicy() == Qt::NoFocus) {
        continue;
      }
      // The raw text returns together with the buddy: "&Name:" is now drawn with an underlined N,
      // and Alt+N moves the focus to the candidate.
      label->setText(text);
      label->setBuddy(candidate);
      break;
    }
  }
}

void FillMenu(QMenu* menu, const std::vector<ResourceMenuItem>& items,
              const CommandHandler& onCommand);

QAction* MakeCommand(QWidget* owner, const ResourceMenuItem& item,
                     const CommandHandler& onCommand) {
  auto* action = new QAction(QString::fromStdString(item.text), owner);
  action->setProperty(kCommandProperty, item.id);
  // Qt has one disabled state, so grayed and inactive items end up the same.
  action->setEnabled(!item.grayed && !item.inactive);
  if (item.checked) {
    // An action shows a check mark only when it is checkable, so this comes before setChecked.
    // Items that are not checked stay plain commands.
    action->setCheckable(true);
    action->setChecked(true);
  }
  const int id = item.id;
  // The handler and the id are captured by value, as the item and the caller's handler may be gone
  // when the user picks the command. The action is the context object, so the connection ends with
  // it.
  QObject::connect(action, &QAction::triggered, action, [onCommand, id] {
    if (onCommand) onCommand(id);
  });
  return action;
}

void FillMenu(QMenu* menu, const std::vector<ResourceMenuItem>& items,
              const CommandHandler& onCommand) {
  for (const ResourceMenuItem& item : items) {
    switch (item.kind) {
      case ResourceMenuItem::Kind::Separator:
        menu->addSeparator();
        break;
      case ResourceMenuItem::Kind::Popup: {
        QMenu* sub = menu->addMenu(QString::fromStdString(item.text));
        sub->setEnabled(!item.grayed && !item.inactive);
        // Recursion follows the nesting of the records. Each submenu is owned by its parent menu,
        // and the handler is passed down unchanged.
        FillMenu(sub, item.items, onCommand);
        break;
      }
      case ResourceMenuItem::Kind::Command:
        menu->addAction(MakeCommand(menu, item, onCommand));
        break;
    }
  }
}

// Searches depth first in menu order, so if an id occurs twice the earlier item is found. A
// popup's own action carries no id; the search goes on into its menu.
QAction* FindIn(const QList<QAction*>& actions, int id) {
  for (QAction* action : actions) {
    if (MenuCommandId(action) == id) return action;
    if (action->menu() != nullptr) {
      if (QAction* found = FindIn(action->menu()->actions(), id)) return found;
    }
  }
  return nullptr;
}

// Returns the Qt key for a virtual-key code, or 0 when there is none. Keys of the numeric keypad
// also add KeypadModifier to the caller's modifiers, since Qt uses the same key code for both "5"
// keys.
int VirtualKeyToQt(int key, Qt::KeyboardModifiers* modifiers) {
  if (key >= 'A' && key <= 'Z') return Qt::Key_A + (key - 'A');
  if (key >= '0' && key <= '9') return Qt::Key_0 + (key - '0');
  // Function keys are consecutive in both numberings: 0x74 gives Key_F1 + 4, which is F5, and 0x87
  // gives F24.
  if (key >= 0x70 && key <= 0x87) return Qt::Key_F1 + (key - 0x70);
  if (key >= 0x60 && key <= 0x69) {
    *modifiers |= Qt::KeypadModifier;
    return Qt::Key_0 + (key - 0x60);
  }
  switch (key) {
    case 0x08:
      return Qt::Key_Backspace;
    case 0x09:
      return Qt::Key_Tab;
    case 0x0C:
      return Qt::Key_Clear;
    case 0x0D:
      return Qt::Key_Return;
    case 0x13:
      return Qt::Key_Pause;
    case 0x1B:
      return Qt::Key_Escape;
    case 0x20:
      return Qt::Key_Space;
    case 0x21:
      return Qt::Key_PageUp;
    case 0x22:
      return Qt::Key_PageDown;
    case 0x23:
      return Qt::Key_End;
    case 0x24:
      return Qt::Key_Home;
    case 0x25:
      return Qt::Key_Left;
    case 0x26:
      return Qt::Key_Up;
    case 0x27:
      return Qt::Key_Right;
    case 0x28:
      return Qt::Key_Down;
    case 0x2D:
      return Qt::Key_Insert;
    case 0x2E:
      return Qt::Key_Delete;
    case 0x2F:
      return Qt::Key_Help;
    default:
      break;
  }
  *modifiers |= Qt::KeypadModifier;
  // Only keypad operators are left at this point. An unknown code returns 0 with the keypad
  // modifier already added, which does no harm because KeySequenceOf drops the modifiers when the
  // key is 0.
  switch (key) {
    case 0x6A:
      return Qt::Key_Asterisk;
    case 0x6B:
      return Qt::Key_Plus;
    case 0x6D:
      return Qt::Key_Minus;
    case 0x6E:
      return Qt::Key_Period;
    case 0x6F:
      return Qt::Key_Slash;
    default:
      return 0;
  }
}

}  // namespace

QFont DialogFont(const ResourceDialog& dialog) {
  QFont font;
  if (!dialog.fontFace.empty()) {
    // The default family follows the script's face as a fallback for systems where that face is
    // not installed.
    font.setFamilies({QString::fromStdString(dialog.fontFace), font.defaultFamily()});
  }
  font.setStyleHint(QFont::SansSerif);
  // Qt requires a point size above zero, so a missing or negative size becomes 8.
  font.setPointSize(dialog.fontSize > 0 ? dialog.fontSize : 8);
  return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The string has 52 letters, so width / 26 is twice the average width, and adding 1 before
  // halving rounds it. A width of 338 gives 13, then 14 / 2 = 7. The lower bound of 1 keeps a font
  // with empty metrics from collapsing the layout to zero.
  return {std::max(1, (width / 26 + 1) / 2), std::max(1, metrics.height())};
}

// Position and size are rounded separately, so a right edge may differ by a pixel from the
// converted sum of x and width. With a base of 7 by 16, a 50 by 14 unit button becomes 88 by 28
// pixels.
QRect DialogUnitsToPixels(const QRect& units, DialogBaseUnits base) {
  return QRect(MulDiv(units.x(), base.x, 4), MulDiv(units.y(), base.y, 8),
               MulDiv(units.width(), base.x, 4), MulDiv(units.height(), base.y, 8));
}

void BuildDialogControls(QWidget* dialog, const ResourceDialog& resource) {
  const QFont font = DialogFont(resource);
  // Set before any control is created so that the children inherit the font from which the base
  // units are measured; text and geometry would not match otherwise.
  dialog->setFont(font);
  const DialogBaseUnits base = BaseUnitsOf(font);
  dialog->setProperty("resourceName", QString::fromStdString(resource.name));
  if (!resource.caption.empty()) dialog->setWindowTitle(QString::fromStdString(resource.caption));
  const QSize size = DialogUnitsToPixels(QRect(0, 0, resource.width, resource.height), base).size();
  // A child dialog sits inside another widget and may still be resized by it; a top-level one is
  // locked to its converted size.
  if (resource.style & kChild) {
    dialog->resize(size);
  } else {
    dialog->setFixedSize(size);
  }

  std::vector<QWidget*> built;
  QButtonGroup* group = nullptr;
  for (const ResourceControl& control : resource.controls) {
    // The flag ends the current group on any kind of control, not just a radio button. Radio
    // buttons A and B, then a flagged label, then C give two groups: A with B, and C alone.
    if (control.style & kGroup) group = nullptr;  // WS_GROUP starts the next radio group
    QWidget* widget = MakeControl(dialog, control, &group);
    widget->setProperty(kIdProperty, control.id);
    QRect place =
        DialogUnitsToPixels(QRect(control.x, control.y, control.width, control.height), base);
    // The script's height for a combo box covers its opened list as well, whereas a Qt widget's
    // height is that of the closed box. Position and width are kept.
    if (qobject_cast<QComboBox*>(widget)) place.setHeight(widget->sizeHint().height());
    widget->setGeometry(place);
    widget->setEnabled(!(control.style & kDisabled));
    // An explicit hide is needed: children that were never hidden appear together with the dialog
    // when it is shown.
    if (!(control.style & kVisible)) widget->hide();
    // Only widgets that can already take the focus are changed. Without the tab-stop style they
    // still accept it by mouse click but are skipped by the Tab key.
    if (!qobject_cast<QLabel*>(widget) && widget->focusPolicy() != Qt::NoFocus) {
      widget->setFocusPolicy((control.style & kTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    }
    built.push_back(widget);
  }
  SetBuddies(built);
}

int ControlId(const QObject* control) {
  if (control == nullptr) return -1;
  const QVariant id = control->property(kIdProperty);
  // A stored id of -1 looks the same as no id here; callers that need the difference have to test
  // the property, as ConnectControlNotifications does.
  return id.isValid() ? id.toInt() : -1;
}

QWidget* FindControl(const QWidget* dialog, int id) {
  if (dialog == nullptr) return nullptr;
  // Controls are created as direct children of the dialog, so the search stays off the inner
  // widgets Qt creates, such as the line edit of a combo box. With duplicate ids, the first in the
  // child list is returned.
  for (QWidget* child : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (ControlId(child) == id) return child;
  }
  return nullptr;
}

// Call it once, after BuildDialogControls: controls added later are not connected, and a second
// call would make every event reach the handler twice.
void ConnectControlNotifications(QWidget* dialog, const ControlHandler& handler) {
  for (QWidget* child : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const int id = ControlId(child);
    // A control whose script id is -1 is still connected; only children without the property are
    // skipped.
    if (id == -1 && !child->property(kIdProperty).isValid()) continue;
    // Each connection holds its own copy of the handler and the id, so the caller's handler object
    // need not outlive this call.
    auto notify = [handler, id](ControlNotification notification) {
      if (handler) handler(id, notification);
    };
    if (auto* button = qobject_cast<QAbstractButton*>(child)) {
      QObject::connect(button, &QAbstractButton::clicked, child,
                       [notify] { notify(ControlNotification::Clicked); });
    } else if (auto* line = qobject_cast<QLineEdit*>(child)) {
      // The signal is also sent when the program sets the text, so a handler that writes to the
      // box it is told about is called again from within itself.
      QObject::connect(line, &QLineEdit::textChanged, child,
                       [notify] { notify(ControlNotification::Changed); });
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(child)) {
      QObject::connect(text, &QPlainTextEdit::textChanged, child,
                       [notify] { notify(ControlNotification::Changed); });
    } else if (auto* list = qobject_cast<QListWidget*>(child)) {
      QObject::connect(list, &QListWidget::itemSelectionChanged, child,
                       [notify] { notify(ControlNotification::SelectionChanged); });
      QObject::connect(list, &QListWidget::itemDoubleClicked, child,
                       [notify] { notify(ControlNotification::DoubleClicked); });
    } else if (auto* box = qobject_cast<QComboBox*>(child)) {
      // This signal is sent for the user's choices only, so selecting a line from code does not
      // notify. The list box above differs: its selection signal fires for changes made by code
      // too.
      QObject::connect(box, &QComboBox::activated, child,
                       [notify] { notify(ControlNotification::SelectionChanged); });
      if (box->isEditable()) {
        QObject::connect(box, &QComboBox::editTextChanged, child,
                         [notify] { notify(ControlNotification::Changed); });
      }
    }
  }
}

int AddListString(QListWidget* list, const QString& text) {
  int row = list->count();
  if (list->property(kSortedProperty).toBool()) {
    row = 0;
    // Stops at the first line that sorts after the new text, so equal texts keep their order of
    // arrival. Adding "pear" to "apple", "Pear", "plum" compares past the first two and returns
    // row 2. The place is right only if the existing lines are already sorted.
    while (row < list->count() &&
           QString::compare(list->item(row)->text(), text, Qt::CaseInsensitive) <= 0) {
      ++row;
    }
  }
  list->insertItem(row, text);
  return row;
}

int AddComboString(QComboBox* box, const QString& text) {
  int row = box->count();
  if (box->property(kSortedProperty).toBool()) {
    row = 0;
    // The same rule as in AddListString: equal texts go after those already present. A returned
    // row is valid only until a later insert lands above it.
    while (row < box->count() &&
           QString::compare(box->itemText(row), text, Qt::CaseInsensitive) <= 0) {
      ++row;
    }
  }
  box->insertItem(row, text);
  return row;
}

// Adds to whatever the bar already holds; nothing is cleared first. The top level is handled here
// because a QMenuBar is not a QMenu, and everything below it goes through FillMenu.
void BuildMenuBar(QMenuBar* bar, const ResourceMenu& menu, const CommandHandler& onCommand) {
  for (const ResourceMenuItem& item : menu.items) {
    switch (item.kind) {
      case ResourceMenuItem::Kind::Separator:
        bar->addSeparator();
        break;
      case ResourceMenuItem::Kind::Popup: {
        QMenu* sub = bar->addMenu(QString::fromStdString(item.text));
        sub->setEnabled(!item.grayed && !item.inactive);
        FillMenu(sub, item.items, onCommand);
        break;
      }
      case ResourceMenuItem::Kind::Command:
        bar->addAction(MakeCommand(bar, item, onCommand));
        break;
    }
  }
}

QAction* FindMenuCommand(const QMenuBar* bar, int id) {
  return bar == nullptr ? nullptr : FindIn(bar->actions(), id);
}

int MenuCommandId(const QAction* action) {
  if (action == nullptr) return -1;
  const QVariant id = action->property(kCommandProperty);
  return id.isValid() ? id.toInt() : -1;
}

// Virtual-key entries name a key; the others name a character, whose letter case then matters. The
// modifier flags of the record are applied in both forms.
QKeySequence KeySequenceOf(const ResourceAccelerator& accelerator) {
  Qt::KeyboardModifiers modifiers;
  if (accelerator.control) modifiers |= Qt::ControlModifier;
  if (accelerator.shift) modifiers |= Qt::ShiftModifier;
  if (accelerator.alt) modifiers |= Qt::AltModifier;
  int key = 0;
  if (accelerator.virtualKey) {
    key = VirtualKeyToQt(accelerator.key, &modifiers);
  } else if (accelerator.key >= 'a' && accelerator.key <= 'z') {
    key = Qt::Key_A + (accelerator.key - 'a');
  } else if (accelerator.key >= 'A' && accelerator.key <= 'Z') {
    key = Qt::Key_A + (accelerator.key - 'A');
    // A character entry "A" means Shift+A, while "a" means the bare key. With Control held the
    // case is ignored, so both "a" and "A" give Ctrl+A.
    if (!accelerator.control) modifiers |= Qt::ShiftModifier;  // the capital letter
  } else if (accelerator.key > 0x20 && accelerator.key < 0x7F) {
    key = accelerator.key;  // Qt's key codes of printable ASCII are the characters
  }
  // Zero means no Qt key was found, which includes character entries that are control codes or a
  // space. The empty sequence tells InstallAccelerators to skip the entry.
  if (key == 0) return QKeySequence();
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

// The window owns the shortcuts, so they go away with it. Installing the same table twice gives
// each key two shortcuts, which Qt reports as ambiguous instead of activating either one. The
// count leaves out entries without a Qt key, so it can be lower than the table's size.
int InstallAccelerators(QWidget* window, const ResourceAcceleratorTable& table,
                        const CommandHandler& onCommand) {
  int installed = 0;
  for (const ResourceAccelerator& entry : table.entries) {
    const QKeySequence sequence = KeySequenceOf(entry);
    if (sequence.isEmpty()) continue;
    // Like an accelerator table in the program's message loop: any window of the program, not
    // while a modal dialog is up.
    auto* shortcut = new QShortcut(sequence, window);
    shortcut->setContext(Qt::ApplicationShortcut);
    const int command = entry.command;
    QObject::connect(shortcut, &QShortcut::activated, window, [onCommand, command] {
      if (onCommand) onCommand(command);
    });
    ++installed;
  }
  return installed;
}

}  // namespace desktop
