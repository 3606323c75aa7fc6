// The pause's sleeper on this platform: sleeps toward an absolute deadline on the monotonic
// clock, the clock SteadyPauseClock reads, with the sleeping thread's timer slack made as
// small as the kernel allows so that a wake-up is not pushed later to be batched with others.
// During a long sleep it wakes now and then to gather the window system's events (never to handle
// them), so that SDL notes when a click came and not only when the next pump reads it.
#pragma once

#include <chrono>
#include <functional>

#include "player/form.hpp"

namespace radial {

// How often a long sleep wakes to gather events: a click's time is off by at most this.
inline constexpr std::chrono::nanoseconds kGatherEvery{std::chrono::milliseconds(20)};
// No gathering this close to the wake-up, so that a slow gathering cannot delay the pause.
inline constexpr std::chrono::nanoseconds kQuietBeforeWake{std::chrono::milliseconds(2)};

class MonotonicPauseSleeper final : public PauseSleeper {
 public:
  // Sets the calling thread's timer slack to 1 ns: the slack is kept per thread, so the
  // sleeper is made on the thread that sleeps (the player's, main's own; the frame decoding
  // thread never sleeps). A kernel that refuses keeps its default of 50 us; the spin stretch
  // covers that too. `gather`, when given, is called every kGatherEvery of a sleep, until
  // kQuietBeforeWake before its end; it must not run an event procedure.
  explicit MonotonicPauseSleeper(std::function<void()> gather = {});
  void SleepUntil(std::chrono::nanoseconds wake) override;

 private:
  std::function<void()> gather_;
};

}  // namespace radial
