// The mouse through real X pointer events: what a second click puts back on leaving the manual
// mode. (A click, then moves that step the engine, and the pace the pointer sets at the view's
// top-left, on every desktop: matrix_test.cpp.)
#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

// Client pixel rows for pointer positions in the view; the column stays put.
constexpr int kColumn = 200;

class Mouse : public ProgramTest {
 protected:
  // A click in the start run, then one move down: the first manual move compares with the
  // last manual height, 0 at start, so it steps forward and stops there. The frame it
  // stopped on.
  std::optional<int> EnterManualModeFromTheStartRun() {
    input_.MoveTo(window(), kColumn, 100);
    input_.Click();
    input_.MoveTo(window(), kColumn, 150);
    return screen_->WaitForStill(kStillSpan);
  }
};

// Leaving manual mode puts back the run state of the moment it was entered: the start run
// goes on (at the manual mode's pace, until the next move in normal mode), a stopped
// animation stays stopped where manual stepping left it.
TEST_F(Mouse, ASecondClickPutsBackTheStartRunThatWentOnBeforeTheManualMode) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::optional<int> stopped = EnterManualModeFromTheStartRun();
  ASSERT_TRUE(stopped.has_value());
  input_.Click();
  EXPECT_EQ(screen_->WatchChanges(5).size(), 5u) << "the animation stayed on frame " << *stopped;
}

TEST_F(Mouse, ASecondClickLeavesAnAnimationStoppedBeforeTheManualModeStopped) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::optional<int> stopped = StopAnimation();
  ASSERT_TRUE(stopped.has_value());
  input_.MoveTo(window(), kColumn, 100);
  input_.Click();
  input_.MoveTo(window(), kColumn, 150);  // steps one frame forward
  ASSERT_EQ(screen_->WaitForChangeFrom(*stopped), FrameAt(*stopped, 1));
  input_.Click();
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), FrameAt(*stopped, 1));
  // In normal mode again: moves set the pace and step nothing.
  input_.MoveTo(window(), kColumn, 300);
  input_.MoveTo(window(), kColumn, 30);
  EXPECT_EQ(screen_->WaitForStill(kStillSpan), FrameAt(*stopped, 1));
}

}  // namespace
}  // namespace radial::e2e
