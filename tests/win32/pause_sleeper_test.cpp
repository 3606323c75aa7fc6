// The waitable-timer sleeper never wakes before the moment asked for, with the high-resolution
// timer and with the plain fallback; a moment already passed costs no sleep at all. The clock
// is the steady one Delay reads; nothing here bounds how late a wake-up may come (that is
// bench/win32/sleep_bench's measure).
#include "window/win32/pause_sleeper.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace radial {
namespace {

using std::chrono::nanoseconds;

nanoseconds Now() { return std::chrono::steady_clock::now().time_since_epoch(); }

class PauseSleeperTest : public testing::TestWithParam<WaitableTimerPauseSleeper::Timer> {};

TEST_P(PauseSleeperTest, NeverWakesBeforeTheMomentAskedFor) {
  WaitableTimerPauseSleeper sleeper(GetParam());
  // Lengths around the timer's 100 ns units and the system's 1 ms tick.
  const nanoseconds lengths[] = {nanoseconds(150), std::chrono::microseconds(480),
                                 std::chrono::microseconds(1001), std::chrono::milliseconds(3),
                                 std::chrono::microseconds(12345)};
  for (const nanoseconds length : lengths) {
    for (int round = 0; round < 5; ++round) {
      const nanoseconds wake = Now() + length;
      sleeper.SleepUntil(wake);
      EXPECT_GE(Now().count(), wake.count())
          << "woke early from a sleep of " << length.count() << " ns";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Timers, PauseSleeperTest,
                         testing::Values(WaitableTimerPauseSleeper::Timer::kBest,
                                         WaitableTimerPauseSleeper::Timer::kPlain),
                         [](const auto& info) {
                           return info.param == WaitableTimerPauseSleeper::Timer::kBest
                                      ? std::string("Best")
                                      : std::string("Plain");
                         });

TEST(PauseSleeperKind, PlainTimerIsNoHighResolutionOne) {
  EXPECT_FALSE(
      WaitableTimerPauseSleeper(WaitableTimerPauseSleeper::Timer::kPlain).high_resolution());
}

}  // namespace
}  // namespace radial
