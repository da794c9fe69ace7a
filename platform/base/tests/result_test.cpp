/*
 * Checks that a result holds either a value or an error, that the two stay apart even when both
 * are text, and that a status without an error is success.
 */
#include "platform/base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

base::Result<int> Half(int n) {
  if (n % 2 != 0) return base::Error{std::to_string(n) + " is odd"};
  return n / 2;
}

TEST(Result, HoldsTheValueOrTheError) {
  const base::Result<int> half = Half(8);
  ASSERT_TRUE(half.ok());
  EXPECT_EQ(*half, 4);

  const base::Result<int> odd = Half(7);
  EXPECT_FALSE(odd);
  EXPECT_EQ(odd.error().message, "7 is odd");
}

// A text value and a text error must not be taken for each other.
TEST(Result, TextValueIsNoError) {
  // The string converts to the value alternative; it must not end up as an Error's message.
  const base::Result<std::string> text = std::string("bytes");
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text->size(), 5u);
}

TEST(Result, CarriesAnErrorTypeOfItsOwnAndMoveOnlyValues) {
  struct Numbered {
    int number;
  };
  base::Result<std::unique_ptr<int>, Numbered> owned = std::make_unique<int>(3);
  ASSERT_TRUE(owned.ok());
  // A unique_ptr cannot be copied, so the value is moved out through the non-const dereference.
  std::unique_ptr<int> taken = std::move(*owned);
  EXPECT_EQ(*taken, 3);

  const base::Result<std::unique_ptr<int>, Numbered> failed = Numbered{2013};
  EXPECT_EQ(failed.error().number, 2013);
}

TEST(Status, IsSuccessUnlessGivenAnError) {
  EXPECT_TRUE(base::Status().ok());
  const base::Status failed = base::Error{"no room"};
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "no room");
}

}  // namespace
