// The page's one thread, shared by the program's endless main loop and the browser. The
// browser delivers input, runs its timers and puts the canvas on the screen only while the
// loop has handed the thread back (Asyncify unwinds the loop and resumes it later, so the loop
// stays a plain loop). It is handed back in two ways: the bulk of each long pause is slept on
// a browser timer, and DoEvents gives the browser one turn when the loop has kept the thread
// for a while without sleeping (the pointer's paces, whose pauses are spun whole).
#pragma once

#include <chrono>

#include "player/form.hpp"

namespace radial {

// How long the loop may keep the thread before DoEvents gives the browser a turn: well within
// one frame of a 60 Hz display, so that the canvas reaches the screen at the display's rate
// and input waits at most this long to be recorded. A turn is cheap (docs/performance.md).
inline constexpr std::chrono::nanoseconds kLongestHold{std::chrono::milliseconds(4)};

// A browser timer fires late (how late: docs/performance.md). So a sleep ends this long before
// the moment asked for and the clock is spun for the rest; the spin costs processor at the
// start pace, and keeps the pace exact unless a timer is later still.
inline constexpr std::chrono::nanoseconds kTimerLateness{std::chrono::microseconds(1500)};

// Nested timers (a timer set from a timer's callback, as every sleep of the loop is) wait at
// least 4 ms in every browser: shorter sleeps are spun instead.
inline constexpr std::chrono::nanoseconds kShortestTimer{std::chrono::milliseconds(4)};

class MainThread {
 public:
  explicit MainThread(PauseClock& clock);
  MainThread(const MainThread&) = delete;
  MainThread& operator=(const MainThread&) = delete;

  // Hands the thread back to the browser for `duration` (a timer: emscripten_sleep).
  void Sleep(std::chrono::milliseconds duration);
  // Gives the browser one turn of its task queue (input, rendering, a capture by a test) when
  // the loop has kept the thread for kLongestHold or longer; otherwise returns at once.
  void TakeTurnIfDue();

 private:
  PauseClock& clock_;
  std::chrono::nanoseconds handed_back_;  // when the browser last had the thread
};

// The pause's sleeper in the page: sleeps on a browser timer until kTimerLateness before the
// moment asked for, then spins the pause clock up to it.
class PagePauseSleeper final : public PauseSleeper {
 public:
  PagePauseSleeper(MainThread& main_thread, PauseClock& clock)
      : main_thread_(main_thread), clock_(clock) {}
  void SleepUntil(std::chrono::nanoseconds wake) override;

 private:
  MainThread& main_thread_;
  PauseClock& clock_;
};

}  // namespace radial
