// The fixture of the end-to-end tests: a private X server, the program started on it, its
// window found, and the harness's eyes and hands on it. Each test gets a fresh server.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness/desktop.hpp"
#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/wayland.hpp"
#include "tests/e2e/harness/window_manager.hpp"
#include "tests/e2e/harness/x_server.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {

// How long the screen must stay unchanged to count as a stopped animation: five ticks at
// the start pace.
inline constexpr std::chrono::milliseconds kStillSpan{500};

// Frame index arithmetic around the loop of twelve.
inline int FrameAt(int frame, int moved_by) {
  return ((frame + moved_by) % kFrameCount + kFrameCount) % kFrameCount;
}
// How far `to` lies forward of `from`, 0..11.
inline int ForwardStep(int from, int to) { return FrameAt(to - from, 0); }

// The frames seen, in order, for a failure message.
inline std::string SightedFrames(const std::vector<Screen::Sighting>& sightings) {
  std::string sequence;
  for (const Screen::Sighting& sighting : sightings) {
    sequence += std::to_string(sighting.frame) + " ";
  }
  return sequence;
}

// Checks that `sightings` show the animation running forward one frame a tick: every step
// forward by one, or by two where a capture on a loaded machine missed a frame; a program that
// steps by two, stands still or goes backward shows it on almost every step.
inline void ExpectForwardOneFrameATick(const std::vector<Screen::Sighting>& sightings) {
  const std::string sequence = SightedFrames(sightings);
  int single_steps = 0;
  for (std::size_t i = 1; i < sightings.size(); ++i) {
    const int step = ForwardStep(sightings[i - 1].frame, sightings[i].frame);
    EXPECT_TRUE(step == 1 || step == 2) << "step " << step << " in " << sequence;
    if (step == 1) ++single_steps;
  }
  EXPECT_GE(single_steps, static_cast<int>(sightings.size()) - 6) << sequence;
}

// How many of the steps between `sightings` jump more than two frames forward: none at the
// start pace, where every capture sees the next frame (or, on a loaded machine, the one after
// it); most of them when the animation runs far faster than the captures, since many ticks
// then pass between two captures. Counted in frames seen, not in time.
inline int LongJumps(const std::vector<Screen::Sighting>& sightings) {
  int jumps = 0;
  for (std::size_t i = 1; i < sightings.size(); ++i) {
    if (ForwardStep(sightings[i - 1].frame, sightings[i].frame) > 2) ++jumps;
  }
  return jumps;
}

class ProgramTest : public testing::Test {
 public:
  static void SetUpTestSuite() { frames_ = new FrameSet(RADIAL_FRAMES_DIR); }
  static void TearDownTestSuite() {
    delete frames_;
    frames_ = nullptr;
  }

  // On a screen of `size` (XvfbServer's default unless a test needs more room).
  explicit ProgramTest(ScreenSize size = {})
      : server_(size), x_(server_.display_name()), map_watcher_(x_), input_(server_) {}

  void TearDown() override {
    if (HasFailure() && program_) {
      std::cerr << "the program's error output:\n" << program_->StandardError() << "\n";
    }
  }

  // Starts `program` on the server (the environment: XvfbServer::ClientEnvironment). The
  // pointer is parked in the screen's corner first: it starts in the middle of the screen,
  // where the window will show, and its position is part of the program's input.
  void Launch(const std::string& program = RADIAL_PROGRAM) {
    input_.Run({"mousemove", "--sync", "0", "0"});
    program_.emplace(std::vector<std::string>{program}, server_.ClientEnvironment());
  }

  // Starts the program and waits for its window; fails the test when none shows.
  void Start(const std::string& program = RADIAL_PROGRAM) {
    Launch(program);
    const std::optional<ClientArea> area = WaitForWindow(x_, kCaption);
    ASSERT_TRUE(area.has_value()) << "no window named \"" << kCaption << "\" was mapped";
    screen_.emplace(x_, *frames_, *area);
  }

  // Stops the animation ("*": the start run steps one frame and stops) and gives the frame it
  // stands on; nullopt when it does not come to rest.
  std::optional<int> StopAnimation() {
    if (!screen_->WaitForAnyFrame()) return std::nullopt;
    input_.Key("asterisk");
    return screen_->WaitForStill(kStillSpan);
  }

  // The program's exit, waited for with the generous limit.
  std::optional<ExitStatus> Exit() { return program_->WaitForExit(); }

  static const FrameSet& frames() { return *frames_; }
  XWindowId window() const { return screen_->area().window; }

  static inline FrameSet* frames_ = nullptr;  // decoded once for the whole suite
  XvfbServer server_;
  XConnection x_;
  MapWatcher map_watcher_;  // sees every window mapped from before the program starts
  Xdotool input_;
  std::optional<ChildProcess> program_;
  std::optional<Screen> screen_;
};

// The exit status 0 of a program that ended normally.
inline const ExitStatus kExitedCleanly{true, 0, 0};

}  // namespace radial::e2e
