// The platform's pause sleeper against the clock Delay reads: it sleeps toward a moment on
// that clock, never wakes before it, and returns at once for a moment already past. No test
// here bounds how long a sleep takes.
#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <chrono>

#include "player/form.hpp"
#include "window/pause_sleeper.hpp"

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

TEST(MonotonicPauseSleeper, MakesTheTimerSlackSmall) {
  MonotonicPauseSleeper sleeper;
  EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), 1);
}

}  // namespace
}  // namespace radial
