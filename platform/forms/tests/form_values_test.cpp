// Reading property value texts.
#include "form_values.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

// Checks the functions that read a property's raw value text as a string, number, yes/no or
// colour. Text that does not fit as a whole gives nullopt, not a partial value or a default.
TEST(FormValues, Strings) {
  EXPECT_EQ(DecodeString("\"Home\""), "Home");
  EXPECT_EQ(DecodeString("\"\""), "");
  EXPECT_EQ(DecodeString("\"Say \"\"Hi\"\"\""), "Say \"Hi\"");
  EXPECT_EQ(DecodeString("\"f.frx\":0000"), std::nullopt);
  EXPECT_EQ(DecodeString("\"open"), std::nullopt);
  // The last two quotes read as one escaped quote, which leaves the string without a closing one.
  EXPECT_EQ(DecodeString("\"a\"\""), std::nullopt);
  EXPECT_EQ(DecodeString("Home"), std::nullopt);
  // Quoting and then decoding must give the same text back, including text made of quotes alone.
  for (const char* text : {"", "Home", "Say \"Hi\"", "\"\""}) {
    EXPECT_EQ(DecodeString(QuoteString(text)), text);
  }
  EXPECT_TRUE(IsSideFileReference("\"frmMV.frx\":0000"));
  EXPECT_TRUE(IsSideFileReference("$\"frmMV.frx\":01A4"));
  EXPECT_FALSE(IsSideFileReference("\"frmMV.frx\""));
  EXPECT_FALSE(IsSideFileReference("\"frmMV.frx\":"));
  EXPECT_FALSE(IsSideFileReference("\"frmMV.frx\":00G0"));
}

TEST(FormValues, NumbersAndYesNo) {
  EXPECT_EQ(ParseInteger("975"), 975);
  EXPECT_EQ(ParseInteger("-1"), -1);
  EXPECT_EQ(ParseInteger("9.5"), std::nullopt);
  EXPECT_EQ(ParseInteger(""), std::nullopt);
  // Twenty digits overflow, and the result is nullopt, not a clamped number.
  EXPECT_EQ(ParseInteger("99999999999999999999"), std::nullopt);
  EXPECT_EQ(ParseNumber("8.25"), 8.25);
  EXPECT_EQ(ParseNumber("12"), 12.0);
  EXPECT_EQ(ParseNumber("8,25"), std::nullopt);
  EXPECT_EQ(ParseNumber("inf"), std::nullopt);
  EXPECT_EQ(ParseNumber("nan"), std::nullopt);
  // Both -1 and 1 count as true.
  EXPECT_EQ(ParseBoolean("-1"), true);
  EXPECT_EQ(ParseBoolean("1"), true);
  EXPECT_EQ(ParseBoolean("true"), true);
  EXPECT_EQ(ParseBoolean("0"), false);
  EXPECT_EQ(ParseBoolean("False"), false);
  EXPECT_EQ(ParseBoolean("maybe"), std::nullopt);
}

TEST(FormValues, Colours) {
  EXPECT_EQ(ParseColor("&H00C0C0C0&"), 0x00C0C0C0u);
  EXPECT_EQ(ParseColor("&H00000040&"), 0x40u);
  EXPECT_EQ(ParseColor("&H8000000F&"), 0x8000000Fu);
  EXPECT_EQ(ParseColor("&hFF"), 0xFFu);
  // Plain decimal works too: 12632256 is 0xC0C0C0.
  EXPECT_EQ(ParseColor("12632256"), 12632256u);
  EXPECT_EQ(ParseColor("&H&"), std::nullopt);
  // Ten hex digits do not fit into 32 bits.
  EXPECT_EQ(ParseColor("&H1000000000&"), std::nullopt);
  EXPECT_EQ(ParseColor("&HXYZ&"), std::nullopt);
  EXPECT_EQ(ParseColor("-5"), std::nullopt);
}

}  // namespace
}  // namespace forms
