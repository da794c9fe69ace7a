// Reading form text: the tree it gives, the bytes it writes back, and the errors for broken text.
#include "form_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "test_support.h"

namespace forms {
namespace {

using testing::Fixture;

// Checks that form text parses into a tree, that unedited text writes back byte for byte, and that
// broken text is refused with a line number and a message. The tree tests parse through
// ParseOrFail, which records a failure and hands back an empty FormText, so the test goes on after
// a bad parse. The round-trip and error tests call FormText::Parse themselves because they need
// its Result.
FormText ParseOrFail(const std::string& text) {
  Result<FormText> parsed = FormText::Parse(text);
  EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().ToString());
  return parsed.ok() ? std::move(parsed.value()) : FormText();
}

// One way of altering the fixture. The text is passed by value, so each variant starts from the
// same CR LF original.
struct Variant {
  const char* name;
  std::function<std::string(std::string)> make;
};

TEST(FormTextRoundTrip, UneditedTextWritesBackTheSameBytes) {
  const std::string crlf = Fixture("DocMV.frm");
  const Variant variants[] = {
      {"CR LF as the template has it", [](std::string s) { return s; }},
      {"LF only", [](std::string s) { return testing::WithLfLineEnds(s); }},
      {"no line end after the last line", [](std::string s) { return s.substr(0, s.size() - 2); }},
      {"byte-order mark", [](std::string s) { return "\xEF\xBB\xBF" + s; }},
      {"mixed line ends",
       [](std::string s) {
         std::string lf = testing::WithLfLineEnds(s);
         // Each half is cut at the middle of its own string, and the two strings differ in length.
         // The join therefore need not fall on the same spot in both, and the text around it may
         // repeat or drop a few characters.
         return lf.substr(0, lf.size() / 2) + s.substr(s.size() / 2);
       }},
      {"trailing blanks and tabs",
       [](std::string s) {
         std::string out;
         for (char c : s) {
           // The blanks go in ahead of the CR, so they end up as trailing space on the line rather
           // than at the start of the next one.
           if (c == '\r') out += " \t";
           out += c;
         }
         return out;
       }},
  };
  for (const Variant& variant : variants) {
    std::string text = variant.make(crlf);
    Result<FormText> parsed = FormText::Parse(text);
    // Stops the whole test at the first variant that does not parse, while a mere difference in
    // bytes below lets the remaining variants run.
    ASSERT_TRUE(parsed.ok()) << variant.name << ": " << parsed.error().ToString();
    EXPECT_EQ(parsed.value().Write(), text) << variant.name;
  }
}

TEST(FormTextRoundTrip, FuzzFindsAndSeedsStillRoundTrip) {
  // Every input the fuzz target keeps as a seed, crash finds included, as an ordinary test.
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FORMS_FUZZ_SEEDS_DIR)) {
    std::string text = testing::ReadBytes(entry.path());
    Result<FormText> parsed = FormText::Parse(text);
    // A seed may be refused, since many inputs of this kind are not valid forms. What counts is
    // that Parse returns, and that whatever it accepts is written back unchanged.
    if (parsed.ok()) {
      EXPECT_EQ(parsed.value().Write(), text) << entry.path();
    }
    ++count;
  }
  // An empty seed directory would otherwise pass without checking a single input.
  EXPECT_GT(count, 0);
}

TEST(FormTextTree, HeaderFormAndTrailerAreRead) {
  FormText form = ParseOrFail(Fixture("DocMV.frm"));
  EXPECT_EQ(form.Version(), "5.00");
  ASSERT_EQ(form.Objects().size(), 3u);
  EXPECT_EQ(form.Objects()[2], "\"{5A1C3E22-4B7D-11D0-9C2E-00A0C9110051}#1.4#0\"; \"Medview.ocx\"");
  EXPECT_EQ(form.Form().ClassName(), "VB.Form");
  EXPECT_EQ(form.Form().Name(), "frmMV");
  // Lines count from 1: VERSION and the three Object lines take 1 to 4, so the form begins on 5.
  EXPECT_EQ(form.Form().LineNumber(), 5);
  // Attribute values keep their quotes, just as property values do.
  EXPECT_EQ(form.Attribute("VB_Name"), "\"frmMV\"");
  // Attribute names are matched without regard to case.
  EXPECT_EQ(form.Attribute("vb_exposed"), "False");
  EXPECT_EQ(form.Attribute("Option"), std::nullopt);
  // The code after the form is not read: its "End" and "End Sub" lines stay text.
  ASSERT_FALSE(form.Trailer().empty());
  EXPECT_EQ(form.Trailer().back().text, "End Sub");
  EXPECT_EQ(form.Trailer().size(), 16u);
}

TEST(FormTextTree, PropertiesGroupsAndChildrenKeepTheirValuesAndOrder) {
  FormText form = ParseOrFail(Fixture("DocMV.frm"));
  const Node& root = form.Form();
  ASSERT_NE(root.FindProperty("caption"), nullptr);
  EXPECT_EQ(root.FindProperty("Caption")->Value(), "\"Document Title Player\"");
  EXPECT_EQ(root.FindProperty("KeyPreview")->Value(), "-1");  // the 'True comment is not value
  const Node* font = root.FindGroup("Font");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->FindProperty("Size")->Value(), "8.25");
  // Groups and properties are looked up separately, so a BeginProperty block is not found as a
  // property of the same name.
  EXPECT_EQ(root.FindProperty("Font"), nullptr);

  std::vector<std::string> names;
  // Controls gives the direct children in file order. The two pbPage entries are elements of a
  // control array, and controls nested inside them do not appear here.
  for (const Node* child : root.Controls()) names.push_back(child->Name());
  const std::vector<std::string> expected = {
      "CommonDialog1",    "Medview1",    "btnHome",   "btnIndex", "btnFind",
      "btnNextHighlight", "btnHistory",  "btnBack",   "btnPrev",  "btnNext",
      "btnNotes",         "tmrStatus",   "pbPage",    "pbPage",   "mnuFile",
      "mnuEdit",          "mnuBookmark", "mnuSearch", "mnuHelp"};
  EXPECT_EQ(names, expected);

  // Counting from zero, entry 13 of the list above is the second pbPage.
  const Node* page = root.Controls()[13];
  EXPECT_EQ(page->Index(), 1);
  ASSERT_EQ(page->Controls().size(), 2u);
  // Goes two levels down: the second control of the page, then the first control inside that one.
  const Node* pane = page->Controls()[1]->Controls()[0];
  EXPECT_EQ(pane->ClassName(), "Medview");
  EXPECT_EQ(pane->Index(), 2);
  EXPECT_EQ(pane->FindProperty("Width")->Value(), "9430");

  // The blank line and the comment before the button bar are kept as their own entries.
  int others = 0;
  // The comparison adds 1 for a match and 0 otherwise. Only the form's own body is walked, not the
  // bodies of its children.
  for (const Node& entry : root.Body()) others += entry.Kind() == NodeKind::Other;
  EXPECT_EQ(others, 2);
}

TEST(FormTextTree, ValueKindsAreKeptAsWritten) {
  FormText form = ParseOrFail(
      "Begin VB.Form f\n"
      "   Picture = \"f.frx\":0000\n"
      "   Icon = $\"f.frx\":01A4   'side file\n"
      "   Caption = \"Say \"\"Hi\"\" 'now'\" 'comment\n"
      "   BackColor = &H8000000F&\n"
      "   Tag = \n"
      "   Left=-30\n"
      "End\n");
  const Node& root = form.Form();
  EXPECT_EQ(root.FindProperty("Picture")->Value(), "\"f.frx\":0000");
  EXPECT_EQ(root.FindProperty("Icon")->Value(), "$\"f.frx\":01A4");
  // The apostrophes around now lie inside the string, so the comment starts only at the one after
  // the closing quote. Doubled quotes stay doubled, because Value gives the raw text.
  EXPECT_EQ(root.FindProperty("Caption")->Value(), "\"Say \"\"Hi\"\" 'now'\"");
  EXPECT_EQ(root.FindProperty("BackColor")->Value(), "&H8000000F&");
  // A property with nothing after the equals sign still exists; its value is empty.
  EXPECT_EQ(root.FindProperty("Tag")->Value(), "");
  EXPECT_EQ(root.FindProperty("Left")->Value(), "-30");
}

// An input with its expected error. A line of 0 means the error belongs to the text as a whole,
// and message is only a part of the expected wording.
struct BrokenText {
  const char* what;
  // A std::string, not a character pointer, so that a case can contain a NUL byte.
  std::string text;
  int line;
  const char* message;
};

// Writes all Begin lines first and then as many End lines. Nested(2) gives p0, p1, End, End, so
// the deepest Begin is on the line whose number equals depth.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "Begin VB.PictureBox p" + std::to_string(i) + "\n";
  for (int i = 0; i < depth; ++i) text += "End\n";
  return text;
}

TEST(FormTextErrors, BrokenTextIsRefusedWithItsLine) {
  const BrokenText cases[] = {
      {"empty", "", 0, "no Begin line"},
      {"only a header", "VERSION 5.00\r\n", 0, "no Begin line"},
      {"unknown header line", "VERSION 5.00\r\nGarbage here\r\nBegin VB.Form f\r\nEnd\r\n", 2,
       "expected VERSION, Object or Begin"},
      {"form without End", "Begin VB.Form f\r\n  Caption = \"x\"\r\n", 1,
       "Begin VB.Form f has no matching End"},
      {"inner End closes the child only", "Begin VB.Form f\nBegin VB.Label l\nEnd\n", 1,
       "VB.Form f has no matching End"},
      {"End inside a group", "Begin VB.Form f\nBeginProperty Font\nEnd\nEnd\n", 3,
       "End inside BeginProperty Font (line 2)"},
      {"group without EndProperty", "Begin VB.Form f\nBeginProperty Font\n", 2,
       "BeginProperty Font has no matching EndProperty"},
      {"stray EndProperty", "Begin VB.Form f\nEndProperty\nEnd\n", 2,
       "EndProperty without BeginProperty"},
      {"Begin inside a group", "Begin VB.Form f\nBeginProperty Font\nBegin VB.Label l\n", 3,
       "Begin inside BeginProperty Font"},
      {"open string", "Begin VB.Form f\n Caption = \"abc\nEnd\n", 2, "no closing quote"},
      {"text after a string", "Begin VB.Form f\n Caption = \"abc\" x\nEnd\n", 2,
       "unexpected text after the string"},
      {"side-file reference without offset", "Begin VB.Form f\n Picture = \"f.frx\":\nEnd\n", 2,
       "needs an offset"},
      {"not a property", "Begin VB.Form f\n   this is not a property\nEnd\n", 2,
       "expected a property"},
      {"Begin without a name", "Begin VB.Form\nEnd\n", 1, "needs a class and a name"},
      {"bad class name", "Begin VB..Form f\nEnd\n", 1, "not a class name"},
      {"bad control name", "Begin VB.Form 9f\nEnd\n", 1, "not a control name"},
      {"text after End", "Begin VB.Form f\nEnd f\n", 2, "unexpected text after End"},
      {"control character", "Begin VB.Form f\n Caption = \"a\x01\"\nEnd\n", 2, "control character"},
      {"NUL in the header", std::string("VERSION 5.00") + '\0' + "\nBegin VB.Form f\nEnd\n", 1,
       "control character"},
      {"nesting too deep", Nested(kMaxNestingDepth + 1), kMaxNestingDepth + 1,
       "nested deeper than 64"},
      {"overlong line",
       "Begin VB.Form f\n Tag = \"" + std::string(kMaxLineBytes, 'x') + "\"\nEnd\n", 2,
       "longer than"},
      {"text too large", std::string(kMaxTextBytes + 1, '\n'), 0, "larger than 16 MiB"},
  };
  for (const BrokenText& c : cases) {
    Result<FormText> parsed = FormText::Parse(c.text);
    ASSERT_FALSE(parsed.ok()) << c.what;
    EXPECT_EQ(parsed.error().line, c.line) << c.what << ": " << parsed.error().ToString();
    EXPECT_NE(parsed.error().message.find(c.message), std::string::npos)
        << c.what << ": " << parsed.error().ToString();
  }
}

TEST(FormTextErrors, NestingUpToTheLimitIsRead) {
  // The form itself counts as the first level, so 64 Begin lines are accepted and one more is
  // refused.
  Result<FormText> parsed = FormText::Parse(Nested(kMaxNestingDepth));
  ASSERT_TRUE(parsed.ok()) << parsed.error().ToString();
  EXPECT_EQ(parsed.value().Write(), Nested(kMaxNestingDepth));
}

}  // namespace
}  // namespace forms
