// The platform's pause sleeper against the clock Delay reads: it sleeps toward a moment on
// that clock, never wakes before it, returns at once for a moment already past, and gathers
// events now and then during a long sleep only. No test here bounds how long a sleep takes.
#include "window/sdl/pause_sleeper.hpp"

#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <chrono>
#include <thread>
#include <vector>

#include "player/form.hpp"

namespace radial {
namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

TEST(MonotonicPauseSleeper, NeverWakesBeforeTheMomentOnThePauseClock) {
  SteadyPauseClock clock;
  MonotonicPauseSleeper sleeper;
  // Lengths below, at and above the spin stretch, and a moment already past.
  for (const nanoseconds ahead : {nanoseconds{-1000}, nanoseconds{microseconds(50)}, kSpinStretch,
                                  nanoseconds{microseconds(3000)}}) {
    SCOPED_TRACE(::testing::Message() << ahead.count() << " ns ahead");
    const nanoseconds wake = clock.Now() + ahead;
    sleeper.SleepUntil(wake);
    EXPECT_GE(clock.Now(), wake);
  }
}

TEST(MonotonicPauseSleeper, GathersDuringALongSleepAndNotNearItsEnd) {
  SteadyPauseClock clock;
  int gathered = 0;
  MonotonicPauseSleeper sleeper([&gathered] { ++gathered; });
  // Too short for a gathering moment before the quiet stretch at its end.
  sleeper.SleepUntil(clock.Now() + kGatherEvery + kQuietBeforeWake - microseconds(100));
  EXPECT_EQ(gathered, 0);
  // Four and a half gathering spans: the moments at 1, 2, 3 and 4 spans from the start lie
  // before the quiet stretch (the fourth only when the sleep began at once).
  const nanoseconds wake = clock.Now() + 4 * kGatherEvery + kGatherEvery / 2;
  sleeper.SleepUntil(wake);
  EXPECT_GE(gathered, 1);
  EXPECT_LE(gathered, 4);
  EXPECT_GE(clock.Now(), wake);
}

// Sleeping until an event: the wait on the window system is asked for whole milliseconds and
// no longer than the sleep's end; an event it reports ends the sleep; without one the sleep
// still never ends before its moment; with no moment to wake at, one wait of the longest.
TEST(MonotonicPauseSleeper, SleepsUntilAnEventOnTheWindowSystemsWaitAndNeverPastItsMoment) {
  SteadyPauseClock clock;
  struct Case {
    nanoseconds ahead;
    bool event;  // what the wait reports
  };
  const Case cases[] = {
      {nanoseconds{microseconds(300)}, true},  // under a millisecond: no wait at all
      {nanoseconds{microseconds(4500)}, false},
      {nanoseconds{microseconds(4500)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ahead.count() << " ns ahead, event " << c.event);
    std::vector<std::chrono::milliseconds> waits;
    MonotonicPauseSleeper sleeper({}, [&](std::chrono::milliseconds longest) {
      waits.push_back(longest);
      if (c.event) return true;
      std::this_thread::sleep_for(longest);
      return false;
    });
    EXPECT_TRUE(sleeper.WakesForEvents());
    const nanoseconds wake = clock.Now() + c.ahead;
    const bool woken = sleeper.SleepUntilEvent(wake);
    for (const auto wait : waits) {
      EXPECT_GE(wait.count(), 1);
      EXPECT_LE(nanoseconds(wait), c.ahead);
    }
    if (c.ahead < std::chrono::milliseconds(1)) {
      EXPECT_TRUE(waits.empty());
      EXPECT_FALSE(woken);
    } else {
      EXPECT_FALSE(waits.empty());
      EXPECT_EQ(woken, c.event);
    }
    if (!woken) {
      EXPECT_GE(clock.Now(), wake);
    }
  }
  std::vector<std::chrono::milliseconds> waits;
  MonotonicPauseSleeper until_an_event({}, [&](std::chrono::milliseconds longest) {
    waits.push_back(longest);
    return false;
  });
  EXPECT_FALSE(until_an_event.SleepUntilEvent(kNoWake));
  EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>{kLongestEventWait});
  EXPECT_FALSE(MonotonicPauseSleeper().WakesForEvents());
}

// The timer slack is kept per thread: the sleeper sets it for the thread that makes it (and
// sleeps), and no other.
TEST(MonotonicPauseSleeper, MakesTheTimerSlackOfItsOwnThreadSmall) {
  constexpr unsigned long kKernelsDefault = 50'000;  // ns
  ASSERT_EQ(prctl(PR_SET_TIMERSLACK, kKernelsDefault, 0UL, 0UL, 0UL), 0);
  int slack_there = 0;
  std::thread sleeping([&slack_there] {
    MonotonicPauseSleeper sleeper;
    slack_there = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
  });
  sleeping.join();
  EXPECT_EQ(slack_there, 1);
  EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), static_cast<int>(kKernelsDefault));
}

}  // namespace
}  // namespace radial
