// The running animation seen from outside on plain X: the start run from its very first frame,
// and the ways out that the matrix (matrix_test.cpp) does not take on every desktop: Escape in
// the start run and in manual mode, a double-click in the start run.
#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

using RunningAnimation = ProgramTest;

// Caught as the window is mapped, which only X shows: the start run begins at frame 0 itself.
// (The caption, the client area and the exact frames on every desktop: matrix_test.cpp.)
TEST_F(RunningAnimation, ShowsFrameZeroFirstThenStepsForwardOneFrameATick) {
  Launch();
  // Caught as soon as the window is mapped: frame 0 stays up for one pause, a tenth of a
  // second.
  ASSERT_TRUE(map_watcher_.WaitForMap().has_value());
  const std::optional<WindowOnScreen> area = WaitForWindow(x_, kCaption);
  ASSERT_TRUE(area.has_value());
  screen_.emplace(x_, frames(), *area);

  const std::vector<Screen::Sighting> seen = screen_->WatchChanges(26);
  ASSERT_EQ(seen.size(), 26u);
  EXPECT_EQ(seen.front().frame, 0) << SightedFrames(seen);
  ExpectForwardOneFrameATick(seen);
}

// The ways out beyond the matrix's: the program ends with status 0, in the start run and in
// manual mode. (Escape when stopped, a double-click in manual mode, a close request and
// SIGTERM: matrix_test.cpp, on every desktop.)
struct EndingCase {
  const char* name;
  void (*prepare)(ProgramTest& test);  // nullptr: the start run as it is
  void (*end)(ProgramTest& test);
};

void EnterManualMode(ProgramTest& test) {
  test.input_.MoveTo(test.window(), 200, 100);
  test.input_.Click();
}
void PressEscape(ProgramTest& test) { test.input_.Key("Escape"); }
void DoubleClick(ProgramTest& test) {
  test.input_.MoveTo(test.window(), 300, 200);
  test.input_.DoubleClick();
}

class RunningAnimationEnds : public ProgramTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(RunningAnimationEnds, WithStatusZero) {
  Start();
  ASSERT_TRUE(screen_->WaitForChangeFrom(screen_->WaitForAnyFrame().value_or(-1)));
  if (GetParam().prepare != nullptr) {
    ASSERT_NO_FATAL_FAILURE(GetParam().prepare(*this));
  }
  GetParam().end(*this);
  EXPECT_EQ(Exit(), kExitedCleanly);
  EXPECT_EQ(program_->StandardError(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RunningAnimationEnds,
    testing::Values(EndingCase{"Escape", nullptr, PressEscape},
                    EndingCase{"EscapeInManualMode", EnterManualMode, PressEscape},
                    EndingCase{"DoubleClick", nullptr, DoubleClick}),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radial::e2e
