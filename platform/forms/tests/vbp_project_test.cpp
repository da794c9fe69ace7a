// The .VBP subset: reading keys, and edits that leave every other line as it was.
#include "vbp_project.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace forms {
namespace {

// A failed parse is recorded as a test failure and gives an empty project, so the value of a
// failed result is never touched and the calling test can go on.
VbpProject ParseOrFail(const std::string& text) {
  Result<VbpProject> parsed = VbpProject::Parse(text);
  EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().ToString());
  return parsed.ok() ? std::move(parsed.value()) : VbpProject();
}

// The text with one line replaced by others.
std::string Replaced(const std::string& text, const std::string& line,
                     const std::string& replacement) {
  // Only the first match is replaced, and letter case counts, so `line` has to be text that does
  // not occur earlier by chance. It may include the line end, which is how the tests below append
  // a line after an existing one.
  std::size_t at = text.find(line);
  EXPECT_NE(at, std::string::npos) << line;
  return text.substr(0, at) + replacement + text.substr(at + line.size());
}

TEST(VbpProject, ReadsKeysAndWritesBackTheSameBytes) {
  const std::string text = testing::Fixture("DocPlayr.VBP");
  VbpProject project = ParseOrFail(text);
  EXPECT_EQ(project.Write(), text);
  EXPECT_EQ(project.Value("Type"), "Exe");
  // The fixture spells this key in lower case, so both spellings here show that lookups ignore
  // case. The quotes are part of the value until Unquoted takes them off.
  EXPECT_EQ(project.Value("EXENAME32"), "\"DocPlayr.exe\"");
  EXPECT_EQ(VbpProject::Unquoted(*project.Value("ExeName32")), "DocPlayr.exe");
  EXPECT_EQ(project.Values("Form"), (std::vector<std::string>{"DocMV.frm", "frmSearch.frm"}));
  EXPECT_EQ(VbpProject::FileOfEntry(project.Values("Module").at(0)), "modPlayer.bas");
  EXPECT_EQ(VbpProject::FileOfEntry("DocMV.frm"), "DocMV.frm");
  EXPECT_EQ(project.Values("Object").size(), 3u);
  // Lines of later sections are not keys of the project.
  EXPECT_EQ(project.Value("Stamp"), std::nullopt);
}

TEST(VbpProject, RewritingExeName32KeepsEveryOtherLine) {
  const std::string text = testing::Fixture("DocPlayr.VBP");
  VbpProject project = ParseOrFail(text);
  // The key is given in mixed case, so the expected text shows both the new value and the new
  // spelling of the key.
  ASSERT_TRUE(project.SetValue("ExeName32", "\"C:\\Titles\\Guide.exe\"").ok());
  // The lower-case key line is the one rewritten; "ExeName=old.exe" is another key.
  EXPECT_EQ(project.Write(),
            Replaced(text, "exename32=\"DocPlayr.exe\"", "ExeName32=\"C:\\Titles\\Guide.exe\""));
}

TEST(VbpProject, NewLinesGoAtTheEndOfTheMainSectionOrAfterTheirKey) {
  const std::string text = testing::Fixture("DocPlayr.VBP");
  VbpProject project = ParseOrFail(text);
  ASSERT_TRUE(project.SetValue("Description", "\"Guide\"").ok());
  ASSERT_TRUE(project.AddValue("Form", "frmAbout.frm").ok());
  // No Description line exists, so SetValue puts one after the last key line of the main section,
  // AutoIncrementVer=0. AddValue does find Form lines and goes after the last of them, not to the
  // end.
  std::string expected =
      Replaced(text, "AutoIncrementVer=0\r\n", "AutoIncrementVer=0\r\nDescription=\"Guide\"\r\n");
  expected =
      Replaced(expected, "Form=frmSearch.frm\r\n", "Form=frmSearch.frm\r\nForm=frmAbout.frm\r\n");
  EXPECT_EQ(project.Write(), expected);
  EXPECT_EQ(project.Values("Form").back(), "frmAbout.frm");
}

TEST(VbpProject, AddingToATextWithoutFinalLineEndKeepsItThatWay) {
  // The text uses LF and its last line has no line end: the Name line gets an LF, and the new
  // Title line becomes the one without.
  VbpProject project = ParseOrFail("Type=Exe\nName=\"A\"");
  ASSERT_TRUE(project.SetValue("Title", "\"T\"").ok());
  EXPECT_EQ(project.Write(), "Type=Exe\nName=\"A\"\nTitle=\"T\"");
  // An empty text has no line end to copy and no line before the new one, so the new line gets CR
  // LF and keeps it.
  VbpProject empty = ParseOrFail("");
  ASSERT_TRUE(empty.SetValue("Type", "Exe").ok());
  EXPECT_EQ(empty.Write(), "Type=Exe\r\n");
}

TEST(VbpProject, BadTextAndBadEditsAreRefused) {
  struct Case {
    std::string text;
    int line;
    const char* message;
  };
  // Line numbers count from 1. The length 11 in the last case covers the 8 characters of
  // "Type=Exe", the NUL, CR and LF; without it the string would stop at the NUL and the text would
  // be valid.
  const Case cases[] = {
      {"Type=Exe\r\ngarbage\r\n", 2, "expected Key=Value"},
      {"=Exe\r\n", 1, "expected Key=Value"},
      {"Type=Exe\r\nNa me=x\r\n", 2, "expected Key=Value"},
      {std::string("Type=Exe\0\r\n", 11), 1, "control character"},
  };
  for (const Case& c : cases) {
    Result<VbpProject> parsed = VbpProject::Parse(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.error().line, c.line);
    EXPECT_NE(parsed.error().message.find(c.message), std::string::npos);
  }
  // Parsing stops at the section line, so a line that would be refused in the main section passes
  // here.
  EXPECT_TRUE(VbpProject::Parse("Type=Exe\r\n[Extra]\r\nanything at all\r\n").ok());

  const std::string text = testing::Fixture("DocPlayr.VBP");
  VbpProject project = ParseOrFail(text);
  EXPECT_FALSE(project.SetValue("Exe Name", "x").ok());
  EXPECT_FALSE(project.SetValue("Title", "\"two\r\nlines\"").ok());
  EXPECT_FALSE(project.AddValue("Form", "a\nb").ok());
  // Each refused edit has to fail before it changes a line, or the text would differ now.
  EXPECT_EQ(project.Write(), text);
}

TEST(VbpProject, SavedFileReadsBack) {
  testing::ScratchDir dir;
  VbpProject project = ParseOrFail(testing::Fixture("DocPlayr.VBP"));
  ASSERT_TRUE(project.SetValue("ExeName32", "\"Guide.exe\"").ok());
  ASSERT_TRUE(project.Save(dir / "Guide.VBP").ok());
  Result<VbpProject> loaded = VbpProject::Load(dir / "Guide.VBP");
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.value().Value("ExeName32"), "\"Guide.exe\"");
  // Load hands on the error of the file reader as it is, so its wording shows up here.
  Result<VbpProject> missing = VbpProject::Load(dir / "None.VBP");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("does not exist"), std::string::npos);
}

}  // namespace
}  // namespace forms
