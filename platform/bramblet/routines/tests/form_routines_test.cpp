// Form editing through the exported routines, on a form shaped like the player template's main
// form: the edits the player generation makes, and the calls that must fail without changing
// anything.
#include <gtest/gtest.h>

#include <string>

#include "platform/bramblet/bramblet.h"
#include "test_files.h"

namespace {

using bramblet_test::DataPath;
using bramblet_test::ReadBytes;

constexpr int32_t kBadArgument = -1;
constexpr int32_t kNotFound = -2;
constexpr int32_t kUnreadable = -3;
constexpr int32_t kRefused = -5;

class FormRoutines : public bramblet_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    form_ = PathText("DocMV.frm");
    std::filesystem::copy_file(DataPath("forms/DocMV.frm"), form_);
  }

  std::string Get(int32_t handle, const char* cls, const char* name, const char* property,
                  int32_t* result = nullptr) {
    const char* address = "untouched";
    int32_t length = -7;
    const int32_t code = FormGetProperty(handle, cls, name, property, &address, &length);
    if (result != nullptr) *result = code;
    if (code != 0) {
      EXPECT_EQ(address, nullptr);
      EXPECT_EQ(length, 0);
      return {};
    }
    return std::string(address, static_cast<std::size_t>(length));
  }

  // The bar edit of the player generation: hide the button, move the ones after it left.
  void RemoveBarButton(int32_t handle, const std::string& name,
                       const std::vector<std::string>& following) {
    ASSERT_EQ(FormSetProperty(handle, "VB.CommandButton", name.c_str(), "Visible", "0"), 0);
    const int width = std::stoi(Get(handle, "VB.CommandButton", name.c_str(), "Width"));
    for (const std::string& next : following) {
      const int left = std::stoi(Get(handle, "VB.CommandButton", next.c_str(), "Left"));
      ASSERT_EQ(FormSetProperty(handle, "VB.CommandButton", next.c_str(), "Left",
                                std::to_string(left - width - 15).c_str()),
                0);
    }
  }

  std::string form_;
};

TEST_F(FormRoutines, VisibleAndLeftEditsGiveExactlyTheExpectedForm) {
  const int32_t handle = FormOpen(form_.c_str());
  ASSERT_GT(handle, 0);
  RemoveBarButton(handle, "btnFind",
                  {"btnNextHighlight", "btnHistory", "btnBack", "btnPrev", "btnNext"});
  EXPECT_EQ(FormSetProperty(handle, "VB.Menu", "mnuTextFind", "Visible", "0"), 0);
  EXPECT_EQ(FormSetProperty(handle, "MSComDlg.CommonDialog", "CommonDialog1", "HelpFile",
                            "\"My Help.HLP\""),
            0);
  // Nothing reaches the disk before the close.
  EXPECT_EQ(ReadBytes(form_), ReadBytes(DataPath("forms/DocMV.frm")));
  EXPECT_EQ(FormClose(handle), 0);
  EXPECT_EQ(ReadBytes(form_), ReadBytes(DataPath("forms/DocMV.expected.frm")));
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(FormRoutines, GetPropertyGivesTheCurrentValue) {
  const int32_t handle = FormOpen(form_.c_str());
  ASSERT_GT(handle, 0);
  EXPECT_EQ(Get(handle, "VB.CommandButton", "btnHistory", "Left"), "4140");
  EXPECT_EQ(Get(handle, "VB.CommandButton", "btnHome", "Caption"), "\"&Home\"");
  EXPECT_EQ(Get(handle, "VB.CommandButton", "btnHome", "Visible"), "-1");  // absent: default
  ASSERT_EQ(FormSetProperty(handle, "VB.CommandButton", "btnHistory", "Left", "3150"), 0);
  EXPECT_EQ(Get(handle, "VB.CommandButton", "btnHistory", "Left"), "3150");
  // Class and control names are matched without regard to letter case, as the form text does.
  EXPECT_EQ(Get(handle, "vb.commandbutton", "BTNHISTORY", "left"), "3150");
  EXPECT_EQ(FormClose(handle), 0);
}

TEST_F(FormRoutines, FailingCallsChangeNothing) {
  struct Case {
    const char* cls;
    const char* name;
    const char* property;
    const char* value;
    int32_t expected;
  };
  const Case cases[] = {
      {"VB.CommandButton", "btnMissing", "Visible", "0", kNotFound},
      {"VB.Menu", "btnHome", "Visible", "0", kNotFound},  // the class must match as well
      {"VB.CommandButton", "btnHome", "Caption", "\"two\r\nlines\"", kRefused},
      {"VB.Form", "frmMV", "Font", "1", kRefused},  // a property group, not a value
      {"VB.CommandButton", "btnHome", "Bad Name", "1", kRefused},
  };
  const int32_t handle = FormOpen(form_.c_str());
  ASSERT_GT(handle, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + c.name + " " + c.property);
    EXPECT_EQ(FormSetProperty(handle, c.cls, c.name, c.property, c.value), c.expected);
  }
  int32_t result = 0;
  Get(handle, "VB.CommandButton", "btnMissing", "Left", &result);
  EXPECT_EQ(result, kNotFound);
  Get(handle, "VB.Menu", "mnuFile", "Left", &result);  // absent, and no default for a menu
  EXPECT_EQ(result, kNotFound);
  EXPECT_EQ(FormClose(handle), 0);
  EXPECT_EQ(ReadBytes(form_), ReadBytes(DataPath("forms/DocMV.frm")));
}

TEST_F(FormRoutines, OneFormIsOpenAtATime) {
  const int32_t first = FormOpen(form_.c_str());
  ASSERT_GT(first, 0);
  EXPECT_EQ(FormOpen(form_.c_str()), kRefused);
  EXPECT_EQ(FormClose(first), 0);
  EXPECT_EQ(FormClose(first), kBadArgument);  // a closed handle is no longer known
  EXPECT_EQ(FormSetProperty(first, "VB.CommandButton", "btnHome", "Left", "0"), kBadArgument);

  const int32_t second = FormOpen(form_.c_str());
  ASSERT_GT(second, 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(FormSetProperty(first, "VB.CommandButton", "btnHome", "Left", "0"), kBadArgument);
  EXPECT_EQ(FormClose(second), 0);
}

TEST_F(FormRoutines, UnreadableFormsFailToOpen) {
  bramblet_test::WriteBytes(Dir() / "Damaged.frm",
                            "VERSION 5.00\r\nBegin VB.Form frmX\r\n   Caption = \"open\r\n");
  EXPECT_EQ(FormOpen(PathText("Missing.frm").c_str()), kUnreadable);
  EXPECT_EQ(FormOpen(PathText("Damaged.frm").c_str()), kUnreadable);
  EXPECT_EQ(FormOpen(nullptr), kBadArgument);
  EXPECT_EQ(FormOpen(""), kBadArgument);
  // A failed open leaves no form open.
  const int32_t handle = FormOpen(form_.c_str());
  EXPECT_GT(handle, 0);
  EXPECT_EQ(FormClose(handle), 0);
}

}  // namespace
