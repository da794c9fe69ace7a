// How values read back, and how a value is made to fit the type of the column it is stored in.
#include <cmath>

#include "jet_fixture.h"

namespace {

using jet::Value;
using jet_test::ItemsDatabase;

// Each row sends one value through the three conversions, which pins where they part: NaN prints
// as "nan" yet counts as 0 and false, and text is true only when the number at its start is not 0,
// so "abc" is false.
TEST(Values, ReadAsIntegerTextAndYesNo) {
  struct Case {
    Value value;
    std::int64_t integer;
    std::string text;
    bool yes;
  };
  const Case cases[] = {
      {Value(), 0, "", false},
      {Value(std::int64_t{-1}), -1, "-1", true},
      {Value(2.5), 2, "2.5", true},  // halves go to the even neighbour
      {Value(-3.5), -4, "-3.5", true},
      {Value(std::nan("")), 0, "nan", false},
      {Value(1e300), std::numeric_limits<std::int64_t>::max(), "1e+300", true},
      {Value(" 42abc"), 42, " 42abc", true},
      {Value("-7"), -7, "-7", true},
      {Value("abc"), 0, "abc", false},
      {Value("99999999999999999999"), std::numeric_limits<std::int64_t>::max(),
       "99999999999999999999", true},
  };
  for (const Case& c : cases) {
    // All rows share the same three checks, so the trace tells which row failed.
    SCOPED_TRACE(jet::AsText(c.value));
    EXPECT_EQ(jet::AsInteger(c.value), c.integer);
    EXPECT_EQ(jet::AsText(c.value), c.text);
    EXPECT_EQ(jet::AsBool(c.value), c.yes);
  }
  // True is -1 here, and the comparison also demands the integer alternative of the value.
  EXPECT_EQ(jet::Bool(true), Value(std::int64_t{-1}));
  EXPECT_EQ(jet::Bool(false), Value(std::int64_t{0}));
  // The lowest 32-bit number still passes and one above the highest throws. The expected value is
  // written as a subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(jet::AsLong(Value(std::int64_t{-2147483648LL})), -2147483647 - 1);
  EXPECT_THROW(jet::AsLong(Value(std::int64_t{2147483648LL})), jet::Error);
  const std::string now = jet::NowAsDate();
  // Stops the test on a wrong length, so the indexing below stays inside the text.
  ASSERT_EQ(now.size(), 19u);
  EXPECT_EQ(now[4], '-');
  EXPECT_EQ(now[10], ' ');
  EXPECT_EQ(now[16], ':');
}

class ColumnTypes : public ItemsDatabase {};

// Several rows sit at the edges of a column's range, such as 255 and -1 for Level. The Amount row
// with 3 must come back as an integer, since Value(3.0) would not compare equal.
TEST_F(ColumnTypes, ValuesAreFittedToTheColumnOrRefused) {
  struct Case {
    const char* column;
    Value given;
    std::optional<Value> stored;  // none: refused
  };
  const Case cases[] = {
      {"Flag", Value(std::int64_t{1}), jet::Bool(true)},
      {"Flag", Value("True"), jet::Bool(true)},
      {"Flag", Value(std::int64_t{0}), jet::Bool(false)},
      {"Flag", Value("maybe"), std::nullopt},
      {"Group", Value("12"), Value(std::int64_t{12})},
      {"Group", Value("12x"), std::nullopt},
      {"Group", Value(""), std::nullopt},
      {"Group", Value(std::int64_t{2147483648LL}), std::nullopt},
      {"Group", Value(1.5), Value(std::int64_t{2})},
      {"Small", Value(std::int64_t{-32768}), Value(std::int64_t{-32768})},
      {"Small", Value(std::int64_t{40000}), std::nullopt},
      {"Level", Value(std::int64_t{255}), Value(std::int64_t{255})},
      {"Level", Value(std::int64_t{-1}), std::nullopt},
      {"Amount", Value("2.5"), Value(2.5)},
      {"Amount", Value(std::int64_t{3}), Value(std::int64_t{3})},
      {"Amount", Value(std::numeric_limits<double>::infinity()), std::nullopt},
      {"Name", Value(std::int64_t{42}), Value("42")},
      {"Name", Value(), Value()},
      {"When", Value("2024-01-02 03:04:05"), Value("2024-01-02 03:04:05")},
      {"When", Value(std::int64_t{5}), std::nullopt},
      {"Note", Value(std::string(100000, 'x')), Value(std::string(100000, 'x'))},
  };
  jet::TableCursor items = db().OpenTable("Items");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " <- " + jet::AsText(c.given));
    items.AddNew();
    if (!c.stored) {
      EXPECT_THROW(items.Set(c.column, c.given), jet::Error);
      // Drops the half-made record, so the next row can start its own with AddNew.
      items.CancelUpdate();
      continue;
    }
    items.Set(c.column, c.given);
    items.Update();
    // Goes to the record just saved, so that Get reads what was stored.
    items.SetBookmark(items.LastModified());
    EXPECT_EQ(items.Get(c.column), *c.stored);
  }
}

}  // namespace
