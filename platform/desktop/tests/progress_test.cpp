// The progress state without any application object: only the state is kept and reported.
#include "progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace desktop {
namespace {

// Keeps a copy of each reported state, so a test can look at earlier ones after the progress has
// moved on.
class Recorder : public ProgressObserver {
 public:
  void Changed(const ProgressState& state) override { seen.push_back(state); }
  std::vector<ProgressState> seen;
};

class ProgressTest : public ::testing::Test {
 protected:
  // Closes the progress so that the next test does not inherit a visible one. The observer is
  // still installed at this point, as the members are destroyed later.
  void TearDown() override { CloseProgress(); }
  Recorder recorder_;
  // Declared after recorder_ and so destroyed before it: the observer is never left pointing at a
  // dead recorder.
  ScopedProgressObserver scope_{&recorder_};
};

TEST_F(ProgressTest, MaximumNotAboveZeroBecomesOne) {
  ShowProgress(0);
  EXPECT_EQ(CurrentProgress().maximum, 1);
  ShowProgress(-7);
  EXPECT_EQ(CurrentProgress().maximum, 1);
  ShowProgress(20);
  EXPECT_EQ(CurrentProgress().maximum, 20);
}

TEST_F(ProgressTest, StepsNeverPassTheMaximum) {
  ShowProgress(3);
  StepProgress(2);
  EXPECT_EQ(CurrentProgress().value, 2);
  // 2 + 2 would be 4 and is held at the maximum of 3. Further down, 3 - 10 would be -7 and is held
  // at 0.
  StepProgress(2);
  EXPECT_EQ(CurrentProgress().value, 3);
  StepProgress(1);
  EXPECT_EQ(CurrentProgress().value, 3);
  StepProgress(-10);
  EXPECT_EQ(CurrentProgress().value, 0);
}

TEST_F(ProgressTest, ShowingAgainRestartsTheBarAndClearsTheText) {
  ShowProgress(20);
  SetProgressText("Initializing Project Database");
  for (int table = 0; table < 18; ++table) StepProgress(1);
  EXPECT_EQ(CurrentProgress().value, 18);

  ShowProgress(0);
  const ProgressState& state = CurrentProgress();
  EXPECT_TRUE(state.visible);
  // The bar appeared with the first step and stays when the progress is shown again. A first show
  // has no bar until something steps.
  EXPECT_TRUE(state.barVisible);
  EXPECT_EQ(state.value, 0);
  EXPECT_EQ(state.maximum, 1);
  EXPECT_EQ(state.actionText, "");
}

TEST_F(ProgressTest, ObserverSeesEveryChange) {
  ShowProgress(4);
  EXPECT_FALSE(CurrentProgress().barVisible);
  SetProgressText("Loading Pages");
  StepProgress(1);
  CloseProgress();

  // One report for each of the four calls, in order: show, text, step, close.
  ASSERT_EQ(recorder_.seen.size(), 4u);
  EXPECT_TRUE(recorder_.seen[0].visible);
  EXPECT_EQ(recorder_.seen[0].maximum, 4);
  EXPECT_EQ(recorder_.seen[1].actionText, "Loading Pages");
  EXPECT_TRUE(recorder_.seen[2].barVisible);
  EXPECT_EQ(recorder_.seen[2].value, 1);
  EXPECT_FALSE(recorder_.seen[3].visible);
  EXPECT_FALSE(CurrentProgress().visible);
}

}  // namespace
}  // namespace desktop
