/*
 * Checks how a binding picks a library from a list of candidate paths and what its errors say. Two
 * libraries are used, and their start-up results tell them apart: 0 from the real one and 7 from
 * the partial one. Failures are checked through MessageOf, which turns the thrown error into text.
 */
#include "binding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// When nothing is thrown, the returned placeholder contains none of the expected names, so the
// caller's matcher fails. Other exception types pass through.
std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const bramblet::BindingError& error) {
    return error.what();
  }
  return "(no BindingError)";
}

TEST(BrambletBinding, CallsTheRealLibraryStartUp) {
  bramblet::Binding binding({REAL_LIBRARY_PATH});
  EXPECT_EQ(binding.LarkspurDLL(), 0);
  EXPECT_EQ(binding.LarkspurDLL(), 0);  // the second call uses the cached routine
  EXPECT_THAT(binding.LoadedPath(), HasSubstr("Bramblet"));
}

TEST(BrambletBinding, FallsBackToTheNextCandidateWhenOneDoesNotLoad) {
  bramblet::Binding binding({"/nonexistent/libBramblet.so", PARTIAL_LIBRARY_PATH});
  // 7 shows that the second candidate answered.
  EXPECT_EQ(binding.LarkspurDLL(), 7);
}

TEST(BrambletBinding, MissingRoutineFailsNamingTheRoutineAndTheLibrary) {
  bramblet::Binding binding({PARTIAL_LIBRARY_PATH});
  EXPECT_EQ(binding.LarkspurDLL(), 7);
  EXPECT_THAT(MessageOf([&] { binding.FormOpen("x.frm"); }),
              AllOf(HasSubstr("FormOpen"), HasSubstr(PARTIAL_LIBRARY_PATH)));
  // The library stays usable for the routines it has.
  EXPECT_EQ(binding.LarkspurDLL(), 7);
}

TEST(BrambletBinding, MissingLibraryFailsEveryCallNamingThePlacesTried) {
  bramblet::Binding binding({"/nonexistent/one/libBramblet.so", "/nonexistent/two/libBramblet.so"});
  const std::string first = MessageOf([&] { binding.LarkspurDLL(); });
  EXPECT_THAT(first, AllOf(HasSubstr("/nonexistent/one/libBramblet.so"),
                           HasSubstr("/nonexistent/two/libBramblet.so"), HasSubstr("LarkspurDLL")));
  const char* address = nullptr;
  std::int32_t length = 0;
  // A second routine on the same binding must also fail with a path that was tried, not just the
  // first call.
  EXPECT_THAT(MessageOf([&] { binding.GetAppPath("vb32.exe", &address, &length); }),
              AllOf(HasSubstr("/nonexistent/one/libBramblet.so"), HasSubstr("GetAppPath")));
}

}  // namespace
