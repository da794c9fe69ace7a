// Finding controls, reading and setting properties, and the exact text edits produce.
#include <gtest/gtest.h>

#include <cstdlib>

#include "form_text.h"
#include "test_support.h"
#include "tests/support/golden_files.h"

namespace forms {
namespace {

using testing::Fixture;

// A failed parse is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The test then goes on with an empty FormText, so later failures may only follow from the
// first.
FormText ParseOrFail(const std::string& text) {
  Result<FormText> parsed = FormText::Parse(text);
  EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().ToString());
  return parsed.ok() ? std::move(parsed.value()) : FormText();
}

// The result refers to the node inside the form, so edits through it show up in form.Write(), and
// it must not be used after the form is gone.
Node& Control(FormText& form, std::string_view className, std::string_view name,
              std::optional<int> index = std::nullopt) {
  Result<Node*> found = form.FindControl(className, name, index);
  EXPECT_TRUE(found.ok()) << (found.ok() ? "" : found.error().ToString());
  return *found.value();
}

// Errors come back as text in angle brackets, so a table of expected strings can cover values and
// refusals alike. Callers that convert the result with std::stoi get an exception from such a
// text, because it does not start with a number.
std::string Get(const FormText& form, std::string_view className, std::string_view name,
                std::string_view property) {
  Result<const Node*> control = form.FindControl(className, name);
  if (!control) return "<" + control.error().message + ">";
  Result<std::string> value = FormText::GetProperty(*control.value(), property);
  return value ? value.value() : "<" + value.error().message + ">";
}

// There is no index parameter, so members of a control array cannot be edited through this helper.
void Set(FormText& form, std::string_view className, std::string_view name,
         std::string_view property, std::string_view value) {
  Status set = FormText::SetProperty(Control(form, className, name), property, value);
  EXPECT_TRUE(set.ok()) << name << "." << property << ": "
                        << (set.ok() ? "" : set.error().ToString());
}

// What player generation does with full-text search off and a help file chosen: btnFind leaves
// the bar (hidden, the buttons after it move left by its width plus 15 twips), the search
// entries of the Find menu are hidden, and the common dialog names the help file.
void TurnSearchOffAndNameHelpFile(FormText& form) {
  Set(form, "VB.CommandButton", "btnFind", "Visible", "0");
  int width = std::stoi(Get(form, "VB.CommandButton", "btnFind", "Width"));
  for (const char* name : {"btnNextHighlight", "btnHistory", "btnBack", "btnPrev", "btnNext"}) {
    int left = std::stoi(Get(form, "VB.CommandButton", name, "Left"));
    // A button that ends at 1995 must have started at 1995 + 15 + width, which is 2010 + width.
    // That is the Left of btnFind (2010 in the fixture) plus its width, so btnNextHighlight ends
    // up 15 twips before the place btnFind had.
    Set(form, "VB.CommandButton", name, "Left", std::to_string(left - width - 15));
  }
  for (const char* name : {"mnuSpace4", "mnuTextFind", "mnuShow", "mnuClear"}) {
    Set(form, "VB.Menu", name, "Visible", "0");
  }
  Set(form, "MSComDlg.CommonDialog", "CommonDialog1", "HelpFile", "\"My Help.HLP\"");
}

// To refresh the expected file after an intended change, run bash scripts/update-golden.sh and
// review the difference of tests/data/DocMV.search-off.frm before committing it.
TEST(FormEditGolden, VisibleAndLeftEditsGiveExactlyTheExpectedFile) {
  FormText form = ParseOrFail(Fixture("DocMV.frm"));
  TurnSearchOffAndNameHelpFile(form);
  const std::string written = form.Write();
  const auto golden = testing::DataPath("DocMV.search-off.frm");
  // In update mode the golden file is overwritten and GTEST_SKIP leaves the test, so neither the
  // comparison nor the read-back below runs. A normal run is needed afterwards to check the new
  // file.
  if (test_support::UpdatingGoldenFiles()) {
    testing::WriteBytes(golden, written);
    GTEST_SKIP() << "rewrote " << golden;
  }
  EXPECT_EQ(written, testing::ReadBytes(golden));

  // Independently of the expected file: the edits read back.
  FormText reread = ParseOrFail(written);
  EXPECT_EQ(Get(reread, "VB.CommandButton", "btnFind", "Visible"), "0");
  // btnIndex is not in the list of moved buttons, so its Left must still be 1035.
  EXPECT_EQ(Get(reread, "VB.CommandButton", "btnIndex", "Left"), "1035");
  EXPECT_EQ(Get(reread, "VB.CommandButton", "btnNextHighlight", "Left"), "1995");
  EXPECT_EQ(Get(reread, "VB.CommandButton", "btnNext", "Left"), "5895");
  EXPECT_EQ(Get(reread, "VB.Menu", "mnuShow", "Visible"), "0");
  // Only the four listed entries are hidden; mnuSearch must still read as true, which form text
  // writes as -1.
  EXPECT_EQ(Get(reread, "VB.Menu", "mnuSearch", "Visible"), "-1");
  EXPECT_EQ(Get(reread, "MSComDlg.CommonDialog", "CommonDialog1", "HelpFile"), "\"My Help.HLP\"");
}

TEST(FormEditFind, ControlsAreFoundByClassNameAndIndex) {
  FormText form = ParseOrFail(Fixture("DocMV.frm"));
  // std::as_const selects the overload that returns const nodes; the Control helper above goes
  // through the other one. The changed letter case shows that class and control names are both
  // matched without regard to it.
  Result<const Node*> home = std::as_const(form).FindControl("vb.commandbutton", "BTNHOME");
  ASSERT_TRUE(home.ok());
  EXPECT_EQ(home.value()->Name(), "btnHome");
  Result<const Node*> pane = std::as_const(form).FindControl("Medview", "mvPane", 2);
  ASSERT_TRUE(pane.ok());
  EXPECT_EQ(pane.value()->FindProperty("Top")->Value(), "30");
  // This number depends on the layout of DocMV.frm: adding or removing lines above the control in
  // the fixture changes it.
  EXPECT_EQ(pane.value()->LineNumber(), 210);
  Result<const Node*> root = std::as_const(form).FindControl("VB.Form", "frmMV");
  ASSERT_TRUE(root.ok());
  // Comparing addresses proves that the search returns the form's own root node and not a copy of
  // it.
  EXPECT_EQ(root.value(), &form.Form());
  Result<const Node*> nestedMenu = std::as_const(form).FindControl("VB.Menu", "mnuBookmarkItem", 0);
  ASSERT_TRUE(nestedMenu.ok());
}

TEST(FormEditFind, WrongNamesAreRefusedWithAReason) {
  struct Case {
    const char* className;
    const char* name;
    std::optional<int> index;
    const char* message;
  };
  // In order: an unknown name, a known name with another class, an array asked for without an
  // index, an index the array lacks, and an index on a control that is no array member. Each has
  // its own wording, which tells the user what to correct.
  const Case cases[] = {
      {"VB.CommandButton", "btnContents", {}, "the form has no VB.CommandButton named btnContents"},
      {"VB.Label", "btnHome", {}, "btnHome is a VB.CommandButton, not a VB.Label"},
      {"Medview", "mvPane", {}, "mvPane is a control array"},
      {"Medview", "mvPane", 7, "the form has no Medview named mvPane(7)"},
      {"VB.CommandButton", "btnHome", 0, "no VB.CommandButton named btnHome(0)"},
  };
  FormText form = ParseOrFail(Fixture("DocMV.frm"));
  for (const Case& c : cases) {
    Result<const Node*> found = std::as_const(form).FindControl(c.className, c.name, c.index);
    ASSERT_FALSE(found.ok()) << c.name;
    // Only a part of the message is compared, so the text around it may change without breaking
    // the test.
    EXPECT_NE(found.error().message.find(c.message), std::string::npos) << found.error().message;
  }
}

TEST(FormEditGet, PresentAbsentDefaultedAndMissingProperties) {
  FormText form = ParseOrFail(Fixture("DocMV.frm"));
  struct Case {
    const char* className;
    const char* name;
    const char* property;
    const char* expected;
  };
  // The rows cover a written value, names in another letter case, values supplied by the defaults
  // table and three kinds of refusal. Left is refused for mnuCopy because its default excludes
  // VB.Menu, and HelpFile because the table has no row for it. The last row fails already in the
  // search for the control.
  const Case cases[] = {
      {"VB.CommandButton", "btnFind", "Left", "2010"},
      {"VB.CommandButton", "btnFind", "left", "2010"},
      {"VB.CommandButton", "btnIndex", "Enabled", "0"},
      {"VB.CommandButton", "btnHome", "Enabled", "-1"},
      {"VB.CommandButton", "btnHome", "Visible", "-1"},
      {"VB.CommandButton", "btnHome", "Default", "0"},
      {"VB.Menu", "mnuCopy", "Checked", "0"},
      {"VB.Menu", "mnuCopy", "Left", "<mnuCopy has no property Left>"},
      {"MSComDlg.CommonDialog", "CommonDialog1", "HelpFile",
       "<CommonDialog1 has no property HelpFile>"},
      {"VB.Form", "frmMV", "Font", "<Font of frmMV is a property group>"},
      {"VB.CommandButton", "btnMissing", "Left",
       "<the form has no VB.CommandButton named btnMissing>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Get(form, c.className, c.name, c.property), c.expected)
        << c.name << "." << c.property;
  }
}

// Both texts are whole forms compared byte for byte, so they also pin down line endings and
// blanks. The edit goes to the root, which must be a VB.Form named f in each case.
struct EditCase {
  const char* what;
  const char* before;
  const char* property;
  const char* value;
  const char* after;
};

TEST(FormEditSet, LinesAreRewrittenOrAddedInTheirPlace) {
  // An old comment such as 'True would contradict a new value of 0, so it goes with the old value,
  // but setting the value already there leaves the line alone. An added line copies its
  // neighbour's spacing: after Left=5 comes Visible=0. StartUpPosition is too long to line up with
  // the = of Left, so one blank is kept. With no neighbour, the name is indented by 3 and padded
  // to 16 columns.
  const EditCase cases[] = {
      {"an existing value is replaced and its stale comment goes",
       "Begin VB.Form f\r\n   Visible         =   -1  'True\r\nEnd\r\n", "Visible", "0",
       "Begin VB.Form f\r\n   Visible         =   0\r\nEnd\r\n"},
      {"the same value changes nothing, comment included",
       "Begin VB.Form f\r\n   Visible         =   0   'False\r\nEnd\r\n", "visible", "0",
       "Begin VB.Form f\r\n   Visible         =   0   'False\r\nEnd\r\n"},
      {"an absent property goes after the last property, before the children",
       "Begin VB.Form f\r\n   Caption         =   \"F\"\r\n   BeginProperty Font\r\n"
       "   EndProperty\r\n\r\n   Begin VB.Label l\r\n   End\r\nEnd\r\n",
       "Visible", "0",
       "Begin VB.Form f\r\n   Caption         =   \"F\"\r\n   BeginProperty Font\r\n"
       "   EndProperty\r\n   Visible         =   0\r\n\r\n   Begin VB.Label l\r\n   End\r\n"
       "End\r\n"},
      {"an added line follows its neighbour's alignment",
       "Begin VB.Form f\n  Left=5\n  Begin VB.Label l\n  End\nEnd\n", "Visible", "0",
       "Begin VB.Form f\n  Left=5\n  Visible=0\n  Begin VB.Label l\n  End\nEnd\n"},
      {"a long name keeps one blank before the =", "Begin VB.Form f\n   Left = 5\nEnd\n",
       "StartUpPosition", "2", "Begin VB.Form f\n   Left = 5\n   StartUpPosition = 2\nEnd\n"},
      {"a control without properties gets the usual layout one level in",
       "Begin VB.Form f\r\n   Begin VB.Label l\r\n   End\r\nEnd\r\n", "Caption", "\"Hi\"",
       "Begin VB.Form f\r\n   Caption         =   \"Hi\"\r\n   Begin VB.Label l\r\n   End\r\n"
       "End\r\n"},
      {"a string value is written as given", "Begin VB.Form f\n   Tag = \"a\"  ' note\nEnd\n",
       "Tag", "\"My \"\"Help\"\".HLP\"",
       "Begin VB.Form f\n   Tag = \"My \"\"Help\"\".HLP\"\nEnd\n"},
  };
  for (const EditCase& c : cases) {
    // Each case parses its own form, so no edit can influence the next.
    FormText form = ParseOrFail(c.before);
    Status set = FormText::SetProperty(Control(form, "VB.Form", "f"), c.property, c.value);
    ASSERT_TRUE(set.ok()) << c.what << ": " << set.error().ToString();
    EXPECT_EQ(form.Write(), c.after) << c.what;
  }
}

TEST(FormEditSet, ABadEditIsRefusedAndChangesNothing) {
  const std::string text = Fixture("DocMV.frm");
  struct Case {
    const char* property;
    std::string value;
    const char* message;
  };
  // The "would not read back" rows are values that the line lexer would return differently or
  // refuse: "1 'comment" would come back as 1, " 60" as 60, and an open quote is an error. The row
  // of sixes fills kMaxLineBytes with the value alone, so the name and the = push the line over
  // the limit.
  const Case cases[] = {
      {"Caption", "\"two\r\nlines\"", "line break"},
      {"Caption", "\"open", "would not read back"},
      {"Caption", "1 'comment", "would not read back"},
      {"Left", " 60", "would not read back"},
      {"Left", "60 ", "would not read back"},
      {"Left", std::string(kMaxLineBytes, '6'), "too long"},
      {"Bad Name", "1", "not a property name"},
      {"Font", "1", "is a property group"},
  };
  for (const Case& c : cases) {
    FormText form = ParseOrFail(text);
    Status set = FormText::SetProperty(Control(form, "VB.Form", "frmMV"), c.property, c.value);
    ASSERT_FALSE(set.ok()) << c.property;
    EXPECT_NE(set.error().message.find(c.message), std::string::npos) << set.error().message;
    // A refused edit must leave the form as it was, down to the last byte, so a caller can report
    // the error and keep using the same object.
    EXPECT_EQ(form.Write(), text) << c.property;
  }
}

}  // namespace
}  // namespace forms
