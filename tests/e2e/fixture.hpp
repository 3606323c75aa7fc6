// What every end-to-end fixture shares, whichever desktop, build or browser its program runs
// on: the twelve frames, decoded once for the whole test program; the screen watching the
// program's view and the wait for its main loop; the log a failed test prints; and the checks
// of the pace and of the frames in turn that read what the screen saw.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/process.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {

// How long the screen must stay unchanged to count as a stopped animation: five ticks at
// the start pace.
inline constexpr std::chrono::milliseconds kStillSpan{500};
// A tick of the start pace, the pace the keys' runs go at with the pointer parked off the view.
inline constexpr std::chrono::nanoseconds kTick = std::chrono::milliseconds(100);

// The exit status 0 of a program that ended normally.
inline const ExitStatus kExitedCleanly{true, 0, 0};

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

// The frames seen with when each capture that saw one began and how long it took, in
// milliseconds from the first, for a failure message about the pace.
inline std::string SightedFramesAndTimes(const std::vector<Screen::Sighting>& sightings) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  std::string sequence;
  for (const Screen::Sighting& sighting : sightings) {
    const auto began =
        duration_cast<milliseconds>(sighting.look_began - sightings.front().look_began);
    const auto took = duration_cast<milliseconds>(sighting.at - sighting.look_began);
    sequence += std::to_string(sighting.frame) + "@" + std::to_string(began.count()) + "+" +
                std::to_string(took.count()) + " ";
  }
  return sequence;
}

// Checks that `sightings` show the animation running forward one frame a tick: every step
// forward by one, or by more where captures on a loaded machine missed frames, but never by
// more than the ticks between the two sightings allow (counted from the moment the earlier
// capture began, since a capture that answers late took its picture earlier); a program that
// steps by two, stands still or goes backward shows it on almost every step.
inline void ExpectForwardOneFrameATick(const std::vector<Screen::Sighting>& sightings) {
  const std::string sequence = SightedFramesAndTimes(sightings);
  int single_steps = 0;
  for (std::size_t i = 1; i < sightings.size(); ++i) {
    const int step = ForwardStep(sightings[i - 1].frame, sightings[i].frame);
    const auto ticks_between = (sightings[i].at - sightings[i - 1].look_began) / kTick;
    const int most = std::max(2, static_cast<int>(ticks_between) + 1);
    EXPECT_TRUE(step >= 1 && step <= most) << "step " << step << " in " << sequence;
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

// The base of every end-to-end fixture. A fixture makes its program's screen (screen_) once the
// program shows, and says in FailureLog what its program and desktop said.
class EndToEndTest : public testing::Test {
 public:
  // The twelve frames, decoded once and kept for the whole test program.
  static const FrameSet& frames() {
    static const FrameSet decoded(RADIAL_FRAMES_DIR);
    return decoded;
  }
  // Decoded before a suite's first program starts: decoding them beside a program that has
  // started would keep it waiting for a processor through its first ticks.
  static void SetUpTestSuite() { frames(); }

 protected:
  void TearDown() override {
    if (HasFailure()) std::cerr << FailureLog();
  }

  // What the program and its desktop said, printed when the test fails.
  virtual std::string FailureLog() { return ""; }

  // Waits for the main loop: a frame shown, then another. Until then the loading sequence
  // handles input, and the start values then overwrite the command and the pace it set: a key
  // typed as frame 0 first shows is lost, by design, where it comes in time for the loading
  // sequence, which on a program that loads slowly (the page hands each frame to a canvas of
  // its own) it often does.
  bool WaitForTheMainLoop() {
    const std::optional<int> first = screen_->WaitForAnyFrame();
    return first && screen_->WaitForChangeFrom(*first);
  }

  // In the start run, the pointer put on the view's top-left pixel (`point_there`) makes the
  // pause count 0: the animation runs as fast as it can, far faster than the captures that
  // watch it, where at the start pace they see every tick.
  void ExpectThePointerAtTheTopLeftToRunItFlatOut(const std::function<void()>& point_there) {
    // The start pace from the main loop on: the loading sequence before it keeps frame 0 up
    // for as long as the frames take to load.
    ASSERT_TRUE(WaitForTheMainLoop());
    const std::vector<Screen::Sighting> start_pace = screen_->WatchChanges(9);
    ASSERT_EQ(start_pace.size(), 9u) << SightedFrames(start_pace);
    ASSERT_NO_FATAL_FAILURE(point_there());
    // Past the tick that was under way when the pointer moved.
    ASSERT_TRUE(screen_->WaitForChangeFrom(screen_->Look().frame));
    ASSERT_TRUE(screen_->WaitForChangeFrom(screen_->Look().frame));
    const std::vector<Screen::Sighting> top_left_pace = screen_->WatchChanges(16);
    ASSERT_EQ(top_left_pace.size(), 16u) << SightedFrames(top_left_pace);
    ExpectForwardOneFrameATick(start_pace);
    EXPECT_GE(LongJumps(top_left_pace), 6) << SightedFrames(top_left_pace);
  }

  std::optional<Screen> screen_;
};

}  // namespace radial::e2e
