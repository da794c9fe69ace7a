// The built-in classes:
//   VB.CommandButton QPushButton       VB.Label         QLabel
//   VB.TextBox       QLineEdit, or QPlainTextEdit with MultiLine
//   VB.CheckBox      QCheckBox         VB.OptionButton  QRadioButton
//   VB.Frame         QGroupBox         VB.ListBox       QListWidget
//   VB.ComboBox      QComboBox         VB.PictureBox    QLabel (framed)
//   VB.Image         QLabel            Threed.SSPanel   PanelFrame (a QFrame)
//   RichTextLib.RichTextBox QTextEdit  ComctlLib.ProgressBar QProgressBar
// Timers, common dialogs and menus are no widgets; the assembler makes them.
#include "widget_factories.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <array>

#include "panel_frame.h"
#include "text_util.h"
#include "platform/base/ascii_case.h"

namespace forms::detail {
namespace {

// A missing property gives an empty text; the bytes are read as UTF-8.
QString Text(const PropertyReader& control, std::string_view property) {
  return QString::fromStdString(control.String(property).value_or(""));
}

// A missing or unknown value aligns left. The vertical part is always top, which MakeTextBox masks
// out for its single-line edit.
Qt::Alignment Alignment(const PropertyReader& control) {
  switch (control.Integer("Alignment").value_or(0)) {
    case 1:
      return Qt::AlignRight | Qt::AlignTop;
    case 2:
      return Qt::AlignHCenter | Qt::AlignTop;
    default:
      return Qt::AlignLeft | Qt::AlignTop;
  }
}

// VB scroll bar settings: 0 none, 1 horizontal, 2 vertical, 3 both.
void ApplyScrollBars(QAbstractScrollArea& area, const PropertyReader& control) {
  // The value is read as two bits, so 3 sets both. Without its bit the horizontal bar stays
  // hidden, while the vertical one still appears when the content needs it.
  std::int64_t bars = control.Integer("ScrollBars").value_or(0);
  area.setHorizontalScrollBarPolicy((bars & 1) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  area.setVerticalScrollBarPolicy((bars & 2) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

// A Picture that names a file; pictures in side files are not loaded.
void LoadPicture(QLabel& label, const PropertyReader& control, const BuildContext& context) {
  std::optional<std::string> name = control.String("Picture");
  if (!name || name->empty()) return;
  std::filesystem::path path(*name);
  // Relative names count from the picture directory of the context, not from the working
  // directory.
  if (path.is_relative()) path = context.pictureDirectory / path;
  QPixmap picture;
  if (!picture.load(QString::fromStdString(path.string()))) {
    // The label stays without a picture and is still handed back by MakePicture.
    control.Fail("cannot load the picture \"" + path.string() + "\" of " + control.node().Name());
    return;
  }
  label.setPixmap(picture);
}

std::unique_ptr<QWidget> MakeCommandButton(const PropertyReader& control, const BuildContext&) {
  auto button = std::make_unique<QPushButton>(Text(control, "Caption"));
  // Setting this explicitly matters once the button sits in a QDialog: Qt would otherwise make it
  // an auto-default button there, and Enter could press it.
  button->setAutoDefault(false);
  return button;
}

std::unique_ptr<QWidget> MakeLabel(const PropertyReader& control, const BuildContext&) {
  auto label = std::make_unique<QLabel>(Text(control, "Caption"));
  // By default QLabel guesses the format, and a caption that looks like HTML would be rendered as
  // rich text.
  label->setTextFormat(Qt::PlainText);
  // An explicit WordWrap decides. Without one the text wraps unless AutoSize is true, so a label
  // with neither property wraps.
  label->setWordWrap(
      control.Boolean("WordWrap").value_or(!control.Boolean("AutoSize").value_or(false)));
  label->setAlignment(Alignment(control));
  if (control.Integer("BorderStyle").value_or(0) == 1) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  return label;
}

std::unique_ptr<QWidget> MakeTextBox(const PropertyReader& control, const BuildContext&) {
  bool readOnly = control.Boolean("Locked").value_or(false);
  bool framed = control.Integer("BorderStyle").value_or(1) != 0;
  // The widget class depends on this property, so code that later looks for the text box has to
  // expect either a QPlainTextEdit or a QLineEdit.
  if (control.Boolean("MultiLine").value_or(false)) {
    auto edit = std::make_unique<QPlainTextEdit>(Text(control, "Text"));
    edit->setReadOnly(readOnly);
    ApplyScrollBars(*edit, control);
    // QPlainTextEdit wraps at its own width by default, which would leave the horizontal bar
    // nothing to scroll.
    if (control.Integer("ScrollBars").value_or(0) & 1) {
      edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    if (!framed) edit->setFrameShape(QFrame::NoFrame);
    return edit;
  }
  auto edit = std::make_unique<QLineEdit>(Text(control, "Text"));
  edit->setReadOnly(readOnly);
  edit->setFrame(framed);
  // Only the horizontal part of the alignment is taken over; the single line is centred
  // vertically.
  edit->setAlignment((Alignment(control) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
  // Any non-empty PasswordChar hides the input, but the character shown is the one of the Qt
  // style, not the one given.
  if (!Text(control, "PasswordChar").isEmpty()) edit->setEchoMode(QLineEdit::Password);
  // Values outside 1 to 32767 leave QLineEdit's own limit of 32767 in place, and the bounds also
  // make the cast to int exact.
  if (auto length = control.Integer("MaxLength"); length && *length > 0 && *length < 32768) {
    edit->setMaxLength(static_cast<int>(*length));
  }
  return edit;
}

std::unique_ptr<QWidget> MakeCheckBox(const PropertyReader& control, const BuildContext&) {
  auto box = std::make_unique<QCheckBox>(Text(control, "Caption"));
  std::int64_t value = control.Integer("Value").value_or(0);  // 0 unchecked, 1 checked, 2 grey
  // Tristate lets the user click through the grey state as well, so it is on only for a box that
  // starts grey. Values other than 1 and 2 give an unchecked box.
  box->setTristate(value == 2);
  box->setCheckState(value == 2 ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
  return box;
}

std::unique_ptr<QWidget> MakeOptionButton(const PropertyReader& control, const BuildContext&) {
  auto option = std::make_unique<QRadioButton>(Text(control, "Caption"));
  // The button has no parent yet, so checking it unchecks no other; Qt makes radio buttons
  // exclusive among those with the same parent.
  option->setChecked(control.Boolean("Value").value_or(false));
  return option;
}

std::unique_ptr<QWidget> MakeFrame(const PropertyReader& control, const BuildContext&) {
  return std::make_unique<QGroupBox>(Text(control, "Caption"));
}

std::unique_ptr<QWidget> MakeListBox(const PropertyReader& control, const BuildContext&) {
  auto list = std::make_unique<QListWidget>();
  // The list is still empty here; items added later are put in sorted order.
  list->setSortingEnabled(control.Boolean("Sorted").value_or(false));
  // With 1 each click toggles an item; with 2 a plain click selects one item, and Ctrl or Shift
  // extends the selection.
  switch (control.Integer("MultiSelect").value_or(0)) {
    case 1:
      list->setSelectionMode(QAbstractItemView::MultiSelection);
      break;
    case 2:
      list->setSelectionMode(QAbstractItemView::ExtendedSelection);
      break;
    default:
      list->setSelectionMode(QAbstractItemView::SingleSelection);
  }
  return list;
}

std::unique_ptr<QWidget> MakeComboBox(const PropertyReader& control, const BuildContext&) {
  auto combo = std::make_unique<QComboBox>();
  bool editable = control.Integer("Style").value_or(0) != 2;  // 2: drop-down list
  combo->setEditable(editable);
  // The text goes into the line edit that setEditable(true) creates, so this has to come second. A
  // drop-down list has no such field, and its Text is not used.
  if (editable) combo->setEditText(Text(control, "Text"));
  return combo;
}

// Shared by picture boxes and images, which differ only in the border used when BorderStyle is
// missing: 1 gives a sunken frame, 0 none.
std::unique_ptr<QWidget> MakePicture(const PropertyReader& control, const BuildContext& context,
                                     int defaultBorder) {
  auto picture = std::make_unique<QLabel>();
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (control.Integer("BorderStyle").value_or(defaultBorder) == 1) {
    picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  // With Stretch the picture fills the whole label, and its proportions are not kept.
  picture->setScaledContents(control.Boolean("Stretch").value_or(false));
  LoadPicture(*picture, control, context);
  return picture;
}

std::unique_ptr<QWidget> MakePictureBox(const PropertyReader& control,
                                        const BuildContext& context) {
  return MakePicture(control, context, 1);
}

std::unique_ptr<QWidget> MakeImage(const PropertyReader& control, const BuildContext& context) {
  return MakePicture(control, context, 0);
}

// Values other than 1 and 2 give a plain shadow, among them 0, for which MakePanel draws no frame
// at all.
QFrame::Shadow Bevel(std::int64_t bevel) {
  return bevel == 1 ? QFrame::Sunken : bevel == 2 ? QFrame::Raised : QFrame::Plain;
}

std::unique_ptr<QWidget> MakePanel(const PropertyReader& control, const BuildContext&) {
  auto panel = std::make_unique<PanelFrame>();
  std::int64_t outer = control.Integer("BevelOuter").value_or(2);  // 0 none, 1 inset, 2 raised
  std::int64_t width = control.Integer("BevelWidth").value_or(1);
  panel->setFrameShape(outer == 0 ? QFrame::NoFrame : QFrame::Panel);
  panel->setFrameShadow(Bevel(outer));
  // Clamped while still 64 bits wide, so that the cast cannot overflow: 500 gives 30 and -3 gives
  // 0.
  panel->setLineWidth(static_cast<int>(std::clamp<std::int64_t>(width, 0, 30)));
  panel->setCaption(Text(control, "Caption"));
  // A child widget does not paint its palette background by itself; without this the parent would
  // show through the panel.
  panel->setAutoFillBackground(true);
  return panel;
}

std::unique_ptr<QWidget> MakeRichTextBox(const PropertyReader& control, const BuildContext&) {
  auto edit = std::make_unique<QTextEdit>();
  // The QTextEdit constructor that takes a text reads it as HTML, so the text is set separately as
  // plain text.
  edit->setPlainText(Text(control, "Text"));
  edit->setReadOnly(control.Boolean("Locked").value_or(false));
  ApplyScrollBars(*edit, control);
  return edit;
}

std::unique_ptr<QWidget> MakeProgressBar(const PropertyReader& control, const BuildContext&) {
  auto bar = std::make_unique<QProgressBar>();
  bar->setTextVisible(false);
  // The properties have 64 bits, QProgressBar takes int. A bare cast could turn 0x100000000 into
  // 0; clamped, it becomes 0x7FFFFFFF.
  auto clampToInt = [](std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, -0x7FFFFFFF, 0x7FFFFFFF));
  };
  // The range has to be set before the value, because QProgressBar ignores a value outside its
  // current range. With Max 200 and Value 150, setting the value first would fail against the
  // default maximum of 100.
  bar->setRange(clampToInt(control.Integer("Min").value_or(0)),
                clampToInt(control.Integer("Max").value_or(100)));
  bar->setValue(clampToInt(control.Integer("Value").value_or(0)));
  return bar;
}

struct BuiltIn {
  std::string_view className;
  BuiltInCreator create;
};

// The count has to match the rows: one row too many does not compile, while one too few leaves an
// entry with an empty name and a null creator.
constexpr std::array<BuiltIn, 13> kBuiltIns{{
    {"VB.CommandButton", MakeCommandButton},
    {"VB.Label", MakeLabel},
    {"VB.TextBox", MakeTextBox},
    {"VB.CheckBox", MakeCheckBox},
    {"VB.OptionButton", MakeOptionButton},
    {"VB.Frame", MakeFrame},
    {"VB.ListBox", MakeListBox},
    {"VB.ComboBox", MakeComboBox},
    {"VB.PictureBox", MakePictureBox},
    {"VB.Image", MakeImage},
    {"Threed.SSPanel", MakePanel},
    {"RichTextLib.RichTextBox", MakeRichTextBox},
    {"ComctlLib.ProgressBar", MakeProgressBar},
}};

}  // namespace

// Letter case is ignored, so "vb.label" finds MakeLabel. An unknown class gives null, which the
// caller has to test before calling the result.
BuiltInCreator FindBuiltIn(std::string_view className) {
  for (const BuiltIn& builtIn : kBuiltIns) {
    if (base::EqualsIgnoringCase(builtIn.className, className)) return builtIn.create;
  }
  return nullptr;
}

// "&Open" gives "Open" and "A && B" gives "A & B".
QString WithoutMnemonic(const QString& caption) {
  QString shown;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // A "&" at the very end has no character to mark and is dropped; the test also keeps the
      // step below from running past the end.
      if (i + 1 == caption.size()) break;
      ++i;  // the character after it is shown; of "&&" that is one "&"
    }
    shown += caption[i];
  }
  return shown;
}

}  // namespace forms::detail
