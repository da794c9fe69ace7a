// The routines reached the way the wizards reach them: the real shared library, bound by name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/bramblet/binding.h"
#include "test_files.h"

namespace {

using bramblet_test::ReadBytes;
using ::testing::HasSubstr;

// Runs one import, two emitters, a form edit and a failing path lookup through a single binding,
// in the order a caller would chain them. Text from the import feeds the topic file, and the same
// pointer and length variables are reused by later calls. Each written file is read back only
// after the call that finishes it.
class SharedLibrary : public bramblet_test::TempDirTest {
 protected:
  bramblet::Binding binding_{{REAL_LIBRARY_PATH}};
};

TEST_F(SharedLibrary, ImportsEmitsAndEditsThroughTheBinding) {
  // No routine depends on the start-up routine having run first.
  const char* address = nullptr;
  int32_t length = 0;
  // Starts at -1 so that the 1 checked below can only have come from the call.
  int32_t nsr = -1;
  const int32_t import = binding_.TopicImportString(
      "{\\rtf1\\ansi\\pard\\keepn Title\\par\\pard Body\\par}", &address, &length, &nsr);
  ASSERT_GT(import, 0);
  // Copied out while the import is still open, because the text is emitted further down, after its
  // close.
  const std::string text(address, static_cast<std::size_t>(length));
  EXPECT_EQ(nsr, 1);
  EXPECT_EQ(binding_.TopicImportStringClose(import), 0);
  EXPECT_EQ(binding_.LarkspurDLL(), 0);

  const std::string topicFile = PathText("Dummy.RTF");
  EXPECT_EQ(
      binding_.TopicEmitRtfFile(text, "homepage", "Dummy Home Page", "", "", "", topicFile, nsr),
      0);
  EXPECT_THAT(ReadBytes(topicFile), HasSubstr("homepage"));

  const std::string pages = PathText("__Pages.RTF");
  const int32_t dummy = binding_.TopicOpenDummyFile(pages);
  ASSERT_GT(dummy, 0);
  EXPECT_EQ(binding_.TopicDummy(dummy, "__12_3", "", "", "", "", "{ewc MVIMG, Img, a.bmp}", -1), 0);
  EXPECT_EQ(binding_.TopicCloseDummyFile(dummy), 0);
  EXPECT_THAT(ReadBytes(pages), HasSubstr("ewc MVIMG"));

  const std::string form = PathText("F.frm");
  // The menu has no Visible line here, so the one found after the close was added by the edit.
  bramblet_test::WriteBytes(form,
                            "VERSION 5.00\r\nBegin VB.Form frmF \r\n   Begin VB.Menu mnuA \r\n"
                            "      Caption         =   \"&A\"\r\n   End\r\nEnd\r\n");
  const int32_t handle = binding_.FormOpen(form);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(binding_.FormSetProperty(handle, "VB.Menu", "mnuA", "Visible", "0"), 0);
  ASSERT_EQ(binding_.FormGetProperty(handle, "VB.Menu", "mnuA", "Visible", &address, &length), 0);
  EXPECT_EQ(std::string(address, static_cast<std::size_t>(length)), "0");
  EXPECT_EQ(binding_.FormClose(handle), 0);
  EXPECT_THAT(ReadBytes(form), HasSubstr("Visible         =   0\r\n"));

  // A NUL inside a seed file would end the zero-terminated text there; the whole text arrives.
  using namespace std::string_literals;
  // The s suffix keeps the NUL and the text after it; a plain literal would convert to a string
  // ending at "Before".
  const std::string withNul = "{\\rtf1\\ansi Before\\par\0 After\\par}"s;
  const int32_t whole = binding_.TopicImportString(withNul, &address, &length, &nsr);
  ASSERT_GT(whole, 0);
  EXPECT_THAT(std::string(address, static_cast<std::size_t>(length)), HasSubstr("After"));
  EXPECT_EQ(binding_.TopicImportStringClose(whole), 0);
  EXPECT_EQ(binding_.TopicEmitRtfFile(withNul, "nul", "", "", "", "", topicFile, 0), 0);
  EXPECT_THAT(ReadBytes(topicFile), HasSubstr("After"));

  // Starts non-null so that the null check proves the failing call reset it.
  address = "untouched";
  EXPECT_EQ(binding_.GetAppPath("no-such-program-anywhere.exe", &address, &length), -2);
  EXPECT_EQ(address, nullptr);
}

}  // namespace
