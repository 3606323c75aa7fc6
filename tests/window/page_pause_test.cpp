// The page's pause timer and sleep (window/web/main_thread.hpp): which pauses end on a browser
// timer and for how long it is set, and what the loop's sleeps wait for, on an injected clock
// reading.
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

TEST(PageWaitTest, SleepsToTheNextAnimationFrameForARefreshAndOnATimerOrInputOtherwise) {
  using Kind = PageWait::Kind;
  const nanoseconds refresh = kDefaultRefreshInterval;
  const nanoseconds now = 300 * refresh + milliseconds(3);  // 3 ms into a refresh interval
  const nanoseconds next_refresh = 301 * refresh;
  struct Case {
    const char* what;
    nanoseconds wake;
    bool hidden;
    PageWait wait;
  };
  const Case kCases[] = {
      {"the next refresh", next_refresh, false, {Kind::kAnimationFrame, {}}},
      {"a refresh further on", next_refresh + 4 * refresh, false, {Kind::kAnimationFrame, {}}},
      {"a refresh 1 ns off",
       next_refresh + nanoseconds(1),
       false,
       {Kind::kTimer, milliseconds(14)}},
      {"no wake: a standing frame", kNoWake, false, {Kind::kInput, {}}},
      {"the start pace's end", now + microseconds(99500), false, {Kind::kTimer, milliseconds(100)}},
      {"a pointer's pace after input", now + microseconds(600), false, {Kind::kSpin, {}}},
      {"a wake passed", now - milliseconds(1), false, {Kind::kSpin, {}}},
      {"a refresh passed", 300 * refresh, false, {Kind::kSpin, {}}},
      {"hidden, no wake", kNoWake, true, {Kind::kTimer, kHiddenSleep}},
      {"hidden, the next refresh", next_refresh, true, {Kind::kTimer, kHiddenSleep}},
      {"hidden, a pause of 3 s",
       now + milliseconds(2999) + microseconds(1),
       true,
       {Kind::kTimer, milliseconds(3000)}},
  };
  for (const Case& c : kCases) {
    const PageWait wait = PageWaitFor(now, c.wake, refresh, c.hidden);
    EXPECT_EQ(wait, c.wait) << c.what << ": kind " << static_cast<int>(wait.kind) << ", "
                            << wait.timer.count() << " ms";
  }
}

}  // namespace
}  // namespace radial
