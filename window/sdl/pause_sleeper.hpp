// The pause's sleeper on this platform: sleeps toward an absolute deadline on the monotonic
// clock, the clock SteadyPauseClock reads, with the sleeping thread's timer slack made as
// small as the kernel allows so that a wake-up is not pushed later to be batched with others.
// During a long sleep it wakes now and then to gather the window system's events (never to handle
// them), so that SDL notes when a click came and not only when the next pump reads it. Asked to
// sleep until an event as well, it sleeps on the window system's connection instead, which
// an event wakes at once.
#pragma once

#include <chrono>
#include <functional>

#include "player/form.hpp"

namespace radial {

// How often a long sleep wakes to gather events: a click's time is off by at most this.
inline constexpr std::chrono::nanoseconds kGatherEvery{std::chrono::milliseconds(20)};
// No gathering this close to the wake-up, so that a slow gathering cannot delay the pause.
inline constexpr std::chrono::nanoseconds kQuietBeforeWake{std::chrono::milliseconds(2)};

// The longest a sleep until an event waits without one before it looks again (a window
// hidden with nothing happening): the loop then runs the ticks that fell due, unseen.
inline constexpr std::chrono::milliseconds kLongestEventWait{1000};

class MonotonicPauseSleeper final : public PauseSleeper {
 public:
  // Waits until a window event is queued or the time given has passed; true for an event.
  using EventWait = std::function<bool(std::chrono::milliseconds)>;

  // Sets the calling thread's timer slack to 1 ns: the slack is kept per thread, so the
  // sleeper is made on the thread that sleeps (the player's, main's own; the frame decoding
  // thread never sleeps). A kernel that refuses keeps its default of 50 us; the spin stretch
  // covers that too. `gather`, when given, is called every kGatherEvery of a sleep, until
  // kQuietBeforeWake before its end; it must not run an event procedure.
  // `wait`, when given, lets SleepUntilEvent sleep on the window system's connection: for the
  // whole milliseconds of the sleep, the rest on the clock (an event in that last fraction of
  // a millisecond waits for the pump at the end of it).
  explicit MonotonicPauseSleeper(std::function<void()> gather = {}, EventWait wait = {});
  void SleepUntil(std::chrono::nanoseconds wake) override;
  bool WakesForEvents() const override { return static_cast<bool>(wait_); }
  bool SleepUntilEvent(std::chrono::nanoseconds wake) override;

 private:
  std::function<void()> gather_;
  EventWait wait_;
};

}  // namespace radial
