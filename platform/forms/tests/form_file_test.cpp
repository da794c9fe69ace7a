// A form file on disk: load, edit, save, and what happens when something fails.
#include "form_file.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace forms {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// Checks how a form file is loaded, edited and saved, working on a real file in a scratch
// directory. SetUp writes the fixture bytes there before each test and keeps a copy in original_,
// so a test can tell whether the disk changed. Edits stay in the loaded FormFile until Save writes
// them out.
class FormFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    original_ = testing::Fixture("DocMV.frm");
    testing::WriteBytes(path_, original_);
  }

  ScratchDir dir_;
  // Must stay below dir_, because members are initialized in declaration order and this path is
  // built from it.
  fs::path path_ = dir_ / "DocMV.frm";
  std::string original_;
};

TEST_F(FormFileTest, EditsReachTheFileOnlyWhenSaved) {
  Result<FormFile> file = FormFile::Load(path_);
  ASSERT_TRUE(file.ok()) << file.error().ToString();
  ASSERT_TRUE(file.value().SetProperty("VB.Menu", "mnuSearch", "Visible", "0").ok());
  EXPECT_EQ(file.value().GetProperty("VB.Menu", "mnuSearch", "Visible").value(), "0");
  EXPECT_EQ(testing::ReadBytes(path_), original_);

  ASSERT_TRUE(file.value().Save().ok());
  EXPECT_EQ(testing::ReadBytes(path_), file.value().Text().Write());
  // The save goes through this neighbouring temporary file, which must be gone once it succeeds.
  EXPECT_FALSE(fs::exists(dir_ / "DocMV.frm.saving"));
  Result<FormFile> reloaded = FormFile::Load(path_);
  ASSERT_TRUE(reloaded.ok());
  EXPECT_EQ(reloaded.value().GetProperty("VB.Menu", "mnuSearch", "Visible").value(), "0");
}

TEST_F(FormFileTest, AMissingControlFailsAndChangesNothing) {
  Result<FormFile> file = FormFile::Load(path_);
  ASSERT_TRUE(file.ok());
  Status set = file.value().SetProperty("VB.CommandButton", "btnContents", "Visible", "0");
  ASSERT_FALSE(set.ok());
  EXPECT_EQ(set.error().message, "the form has no VB.CommandButton named btnContents");
  Result<std::string> get = file.value().GetProperty("VB.CommandButton", "btnContents", "Left");
  EXPECT_FALSE(get.ok());
  // Saving after the refused edit writes the text out again, so the comparison also shows that
  // nothing was half applied.
  ASSERT_TRUE(file.value().Save().ok());
  EXPECT_EQ(testing::ReadBytes(path_), original_);
}

TEST_F(FormFileTest, AFailedSaveLeavesTheFileAsItWas) {
  Result<FormFile> file = FormFile::Load(path_);
  ASSERT_TRUE(file.ok());
  // This edit has to succeed: without a pending change, even a completed save would leave the
  // original bytes.
  ASSERT_TRUE(file.value().SetProperty("VB.Menu", "mnuSearch", "Visible", "0").ok());
  // The temporary file cannot be made: a directory with something in it stands in its place.
  fs::create_directories(dir_ / "DocMV.frm.saving" / "occupied");
  Status saved = file.value().Save();
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.error().message.find("DocMV.frm.saving"), std::string::npos);
  EXPECT_EQ(testing::ReadBytes(path_), original_);
}

TEST_F(FormFileTest, UnreadableFilesGiveErrorsThatNameThem) {
  // The quote opened on the third line never closes, hence the ":3:" in the expected text.
  testing::WriteBytes(dir_ / "Broken.frm",
                      "VERSION 5.00\r\nBegin VB.Form f\r\n  Caption = \"x\r\nEnd\r\n");
  fs::create_directories(dir_ / "Folder.frm");
  fs::path big = dir_ / "Big.frm";
  testing::WriteBytes(big, "");
  // Grows the empty file to one byte over the limit, the smallest size that must be refused.
  fs::resize_file(big, kMaxTextBytes + 1);

  struct Case {
    fs::path path;
    std::string message;
  };
  const Case cases[] = {
      {dir_ / "Missing.frm", "\"" + (dir_ / "Missing.frm").string() + "\" does not exist"},
      {dir_ / "Folder.frm",
       "\"" + (dir_ / "Folder.frm").string() + "\" is a directory, not a file"},
      {big, "\"" + big.string() + "\" is larger than 16 MiB"},
      {dir_ / "Broken.frm",
       (dir_ / "Broken.frm").string() + ":3: the string value has no closing quote"},
  };
  for (const Case& c : cases) {
    Result<FormFile> file = FormFile::Load(c.path);
    ASSERT_FALSE(file.ok()) << c.path;
    EXPECT_EQ(file.error().ToString(), c.message);
  }
}

}  // namespace
}  // namespace forms
