// Faults: a frame set with a broken frame, no display at all, the X server dying under the
// running program, and an X server frozen at the start. Each must end the program with a
// message and a failure status (or, for SIGTERM, as quitting does), never a hang, a silent
// exit or an invisible program.
#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

// ---- A broken frame -----------------------------------------------------------------------

struct BrokenFrameCase {
  const char* name;
  const char* program;
  const char* message;  // the start of the one line the program prints
};

class BrokenFrame : public ProgramTest, public testing::WithParamInterface<BrokenFrameCase> {};

TEST_P(BrokenFrame, IsNamedInAMessageAndEndsTheProgramBeforeAnyWindowShows) {
  Launch(GetParam().program);
  const std::optional<ExitStatus> status = Exit();
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(status->exited) << status->Describe();
  EXPECT_NE(status->code, 0);
  const std::string output = program_->StandardError();
  EXPECT_TRUE(output.starts_with(GetParam().message)) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_EQ(map_watcher_.MappedSince(), std::vector<XWindowId>{});
}

INSTANTIATE_TEST_SUITE_P(
    Variants, BrokenFrame,
    testing::Values(BrokenFrameCase{"CorruptHeader", RADIAL_CORRUPT_FRAME_PROGRAM,
                                    "radial: frame 5 (frame05.jpg) cannot be decoded: "},
                    BrokenFrameCase{"Truncated", RADIAL_TRUNCATED_FRAME_PROGRAM,
                                    "radial: frame 9 (frame09.jpg) cannot be decoded: "}),
    [](const testing::TestParamInfo<BrokenFrameCase>& info) {
      return std::string(info.param.name);
    });

// ---- No display ---------------------------------------------------------------------------

// Nothing names a display or a video driver: the program says so and leaves nothing behind
// (anything it started would be adopted by this process and show up as its child).
TEST(NoDisplay, GivesTheMessageAndStatusOneAndLeavesNoProcessBehind) {
  AdoptOrphans();
  Environment environment = Environment::Inherited();
  environment.Unset("DISPLAY")
      .Unset("WAYLAND_DISPLAY")
      .Unset("SDL_VIDEODRIVER")
      .Set("RADIAL_NO_MESSAGE_BOX", "1");
  const Finished finished = RunToEnd({RADIAL_PROGRAM}, environment);
  ASSERT_TRUE(finished.status.has_value()) << "it hung";
  EXPECT_EQ(*finished.status, (ExitStatus{true, 1, 0})) << finished.status->Describe();
  // One line, radial's own: with no display named, no window system is even tried.
  EXPECT_EQ(finished.standard_error, "radial: no display: DISPLAY is not set\n");
  EXPECT_EQ(finished.standard_output, "");
  EXPECT_EQ(ChildrenOfThisProcess(), std::vector<std::string>{});
}

// ---- The X server dies --------------------------------------------------------------------

// Where the program is when its X server dies: in the start run (mostly in the pause),
// running as fast as it can (mostly talking to the server), or stopped (drawing nothing,
// only taking events).
enum class Moment { kStartRun, kRunningFlatOut, kStopped };
struct ServerDeathCase {
  const char* name;
  Moment moment;
};

class ServerDeath : public testing::TestWithParam<ServerDeathCase> {};

TEST_P(ServerDeath, EndsTheProgramWithAMessageAndAFailureStatus) {
  XvfbServer server;
  ChildProcess program({RADIAL_PROGRAM}, server.ClientEnvironment());
  {
    // Closed before the server dies: Xlib would end this process too.
    XConnection x(server.display_name());
    const FrameSet frames(RADIAL_FRAMES_DIR);
    const std::optional<WindowOnScreen> area = WaitForWindow(x, kCaption);
    ASSERT_TRUE(area.has_value());
    Screen screen(x, frames, *area);
    const std::optional<int> shown = screen.WaitForAnyFrame();
    ASSERT_TRUE(shown.has_value());
    ASSERT_TRUE(screen.WaitForChangeFrom(*shown).has_value());
    Xdotool input(server);
    if (GetParam().moment == Moment::kRunningFlatOut) {
      input.MoveTo(area->window, kInnerLeft, kInnerTop);
    }
    if (GetParam().moment == Moment::kStopped) {
      input.Key("asterisk");
      ASSERT_TRUE(screen.WaitForStill(kStillSpan).has_value());
    }
  }
  server.Kill();
  const std::optional<ExitStatus> status = program.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the program hung after its X server died";
  EXPECT_EQ(*status, (ExitStatus{true, 1, 0})) << status->Describe();
  // The program's own line, not Xlib's.
  EXPECT_EQ(program.StandardError(), "radial: run-time error: the connection to the X server " +
                                         server.display_name() + " is lost\n");
}

INSTANTIATE_TEST_SUITE_P(Moments, ServerDeath,
                         testing::Values(ServerDeathCase{"InTheStartRun", Moment::kStartRun},
                                         ServerDeathCase{"RunningFlatOut", Moment::kRunningFlatOut},
                                         ServerDeathCase{"Stopped", Moment::kStopped}),
                         [](const testing::TestParamInfo<ServerDeathCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- A frozen X server at the start ------------------------------------------------------

// Whether process `pid` holds a socket: its first (the probe of the X display, then its
// connection to the server) comes after its handlers of SIGINT and SIGTERM are in place, so a
// signal sent from then on meets them.
bool HoldsASocket(pid_t pid) {
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code link_error;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), link_error);
    if (!link_error && target.string().starts_with("socket:")) return true;
  }
  return false;
}

struct FrozenStartCase {
  const char* name;
  int signal_number;
  ExitStatus status;
  const char* error_output;
};

class FrozenServer : public testing::TestWithParam<FrozenStartCase> {};

// The server takes the connection and never answers: the program waits on it, and a signal
// still ends it, SIGTERM as quitting does and Ctrl+C as a start that failed.
TEST_P(FrozenServer, LeavesTheStartWaitingOnItOpenToSigtermAndCtrlC) {
  XvfbServer server;
  server.Freeze();
  ChildProcess program({RADIAL_PROGRAM}, server.ClientEnvironment());
  ASSERT_TRUE(WaitUntil([&] { return HoldsASocket(program.pid()) || !program.Running(); }));
  ASSERT_TRUE(program.Running()) << program.StandardError();
  program.Signal(GetParam().signal_number);
  const std::optional<ExitStatus> status = program.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the signal did not end the start";
  EXPECT_EQ(*status, GetParam().status) << status->Describe();
  EXPECT_EQ(program.StandardError(), GetParam().error_output);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FrozenServer,
    testing::Values(FrozenStartCase{"Sigterm", SIGTERM, {true, 0, 0}, ""},
                    FrozenStartCase{"CtrlC",
                                    SIGINT,
                                    {true, 1, 0},
                                    "radial: the start was interrupted: SIGINT (Ctrl+C)\n"}),
    [](const testing::TestParamInfo<FrozenStartCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace radial::e2e
