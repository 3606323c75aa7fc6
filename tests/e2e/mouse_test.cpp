// The mouse through real X pointer events: the pace set by the pointer's position, and what a
// second click puts back on leaving the manual mode. (A click, then moves that step the
// engine, on every desktop: matrix_test.cpp.)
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

// The pointer on the view's top-left pixel makes the pause count 0: the animation runs as
// fast as it can, far faster than the captures that watch it, where at the start pace they
// see every tick.
TEST_F(Mouse, PointerAtTheViewsTopLeftRunsTheAnimationMuchFaster) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::vector<Screen::Sighting> start_pace = screen_->WatchChanges(9);
  ASSERT_EQ(start_pace.size(), 9u);

  input_.MoveTo(window(), kInnerLeft, kInnerTop);
  // Past the tick that was under way when the pointer moved.
  ASSERT_TRUE(screen_->WaitForChangeFrom(screen_->Look().frame));
  ASSERT_TRUE(screen_->WaitForChangeFrom(screen_->Look().frame));
  const std::vector<Screen::Sighting> top_left_pace = screen_->WatchChanges(16);
  ASSERT_EQ(top_left_pace.size(), 16u);

  ExpectForwardOneFrameATick(start_pace);
  EXPECT_GE(LongJumps(top_left_pace), 6) << SightedFrames(top_left_pace);
}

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
