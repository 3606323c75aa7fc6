// The monotonic pause sleeper: clock_nanosleep toward an absolute deadline, so a sleep that a
// signal interrupts resumes toward the same moment and wake-ups never drift.
#include "window/sdl/pause_sleeper.hpp"

#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace radial {
namespace {

void SleepTo(std::chrono::nanoseconds moment) {
  timespec at{};
  at.tv_sec = static_cast<time_t>(moment.count() / 1'000'000'000);
  at.tv_nsec = static_cast<long>(moment.count() % 1'000'000'000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

}  // namespace

// std::chrono::steady_clock is CLOCK_MONOTONIC in libstdc++ and libc++ on Linux: the deadline
// Delay computes from SteadyPauseClock is a moment on the clock slept on here.
MonotonicPauseSleeper::MonotonicPauseSleeper(std::function<void()> gather, EventWait wait)
    : gather_(std::move(gather)), wait_(std::move(wait)) {
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

void MonotonicPauseSleeper::SleepUntil(std::chrono::nanoseconds wake) {
  if (wake <= std::chrono::nanoseconds{0}) return;
  if (gather_) {
    // The gathering moments are counted from the start, so a late wake-up does not push the
    // later ones back.
    const auto start = std::chrono::steady_clock::now().time_since_epoch();
    for (auto next = start + kGatherEvery; next < wake - kQuietBeforeWake; next += kGatherEvery) {
      SleepTo(next);
      gather_();
    }
  }
  SleepTo(wake);
}

bool MonotonicPauseSleeper::SleepUntilEvent(std::chrono::nanoseconds wake) {
  if (!wait_) {
    SleepUntil(wake);
    return false;
  }
  if (wake == kNoWake) return wait_(kLongestEventWait);
  for (;;) {
    const auto left = wake - std::chrono::steady_clock::now().time_since_epoch();
    if (left <= std::chrono::nanoseconds{0}) return false;
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(left);
    if (whole.count() == 0) break;
    if (wait_(std::min(whole, kLongestEventWait))) return true;
  }
  SleepTo(wake);
  return false;
}

}  // namespace radial
