/*
 * Pins ContextHash to published FNV-1a values and checks that SameContextString and the hash agree
 * on which strings match.
 */
#include "context_hash.h"

#include <gtest/gtest.h>

namespace titlefile {
namespace {

TEST(ContextHash, IsFnv1aOfTheLowerCaseBytes) {
  EXPECT_EQ(ContextHash(""), 2166136261u);
  EXPECT_EQ(ContextHash("a"), 0xE40C292Cu);
  EXPECT_EQ(ContextHash("foobar"), 0xBF9CF968u);
}

TEST(ContextHash, IgnoresLetterCaseOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // The last pair differs only in the case of a non-ASCII letter and must stay different.
  const Case cases[] = {
      {"Intro", "INTRO", true},   {"intro", "iNtRo", true},    {"__12_3", "__12_3", true},
      {"intro", "intro ", false}, {"intro1", "intro2", false}, {"Ärger", "ärger", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameContextString(c.a, c.b), c.same) << c.a << " / " << c.b;
    // Different strings may share a 32-bit hash in general; these pairs do not.
    EXPECT_EQ(ContextHash(c.a) == ContextHash(c.b), c.same) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace titlefile
