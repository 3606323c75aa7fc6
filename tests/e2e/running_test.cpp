// The running animation seen from outside: the window, the start run on screen, and the ways
// a window system ends the program (a close request, SIGTERM).
#include <signal.h>

#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

using RunningAnimation = ProgramTest;

TEST_F(RunningAnimation, ShowsItsCaptionAndAClientAreaOf512By384WithTheSunkenEdge) {
  Start();
  EXPECT_EQ(WindowName(x_, window()), std::string(kCaption));
  EXPECT_EQ(screen_->area().width, 512);
  EXPECT_EQ(screen_->area().height, 384);
  // The edge as the ticks leave it: the frames are drawn inside it, never over it.
  const std::optional<int> first = screen_->WaitForAnyFrame();
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(screen_->WaitForChangeFrom(*first).has_value());
  const FrameMatch match = screen_->Look();
  EXPECT_TRUE(match.edge_intact);
  EXPECT_EQ(match.difference, 0.0) << "frame " << match.frame << " is not drawn exactly";
}

TEST_F(RunningAnimation, ShowsFrameZeroFirstThenStepsForwardOneFrameATick) {
  Launch();
  // Caught as soon as the window is mapped: frame 0 stays up for one pause, a tenth of a
  // second.
  ASSERT_TRUE(map_watcher_.WaitForMap().has_value());
  const std::optional<ClientArea> area = WaitForWindow(x_, kCaption);
  ASSERT_TRUE(area.has_value());
  screen_.emplace(x_, frames(), *area);

  const std::vector<Screen::Sighting> seen = screen_->WatchChanges(26);
  ASSERT_EQ(seen.size(), 26u);
  EXPECT_EQ(seen.front().frame, 0) << SightedFrames(seen);
  ExpectForwardOneFrameATick(seen);
}

// Every way out: the program ends with status 0, in normal and in manual mode, running or
// stopped.
struct EndingCase {
  const char* name;
  void (*prepare)(ProgramTest& test);  // nullptr: the start run as it is
  void (*end)(ProgramTest& test);
};

void EnterManualMode(ProgramTest& test) {
  test.input_.MoveTo(test.window(), 200, 100);
  test.input_.Click();
}
void Stop(ProgramTest& test) { ASSERT_TRUE(test.StopAnimation().has_value()); }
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
    testing::Values(
        // A window manager's close box.
        EndingCase{"CloseRequest", nullptr,
                   [](ProgramTest& test) { RequestClose(test.server_, test.window()); }},
        EndingCase{"Sigterm", nullptr, [](ProgramTest& test) { test.program_->Signal(SIGTERM); }},
        EndingCase{"Escape", nullptr, PressEscape},
        EndingCase{"EscapeWhenStopped", Stop, PressEscape},
        EndingCase{"EscapeInManualMode", EnterManualMode, PressEscape},
        EndingCase{"DoubleClick", nullptr, DoubleClick},
        EndingCase{"DoubleClickInManualMode", EnterManualMode, DoubleClick}),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radial::e2e
