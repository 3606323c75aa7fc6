// The page's pause timer (window/web/main_thread.hpp): which pauses end on a browser timer,
// and for how long it is set, on an injected clock reading.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "window/web/main_thread.hpp"

namespace radial {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(PagePauseTimerTest, SleepsThroughThePausesEndOrSpinsAPauseTooShortForATimer) {
  struct Case {
    nanoseconds now;
    nanoseconds wake;  // what Delay asks for: its pause's end less kSpinStretch
    std::optional<milliseconds> timer;
  };
  const nanoseconds start = milliseconds(5000);
  const Case kCases[] = {
      // The start pace: 100 ms and one 100 ns step, asked for as 99.5 ms and one step.
      {start, start + microseconds(99500) + nanoseconds(100), milliseconds(100)},
      {start + milliseconds(30), start + milliseconds(100) - kSpinStretch, milliseconds(70)},
      {start, start + microseconds(99100), milliseconds(100)},  // the nearest millisecond
      {start, start + microseconds(98900), milliseconds(99)},
      // The manual mode's 5 ms.
      {start, start + milliseconds(5) - kSpinStretch, milliseconds(5)},
      // A timer's worth, and under it: spun.
      {start, start + microseconds(3500) - kSpinStretch, milliseconds(4)},
      {start, start + microseconds(3400) - kSpinStretch, std::nullopt},
      {start, start + microseconds(600), std::nullopt},  // a pointer's pace
      // A wake already passed.
      {start, start - milliseconds(3), std::nullopt},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(PauseTimer(c.now, c.wake), c.timer) << (c.wake - c.now).count() << " ns";
  }
}

}  // namespace
}  // namespace radial
