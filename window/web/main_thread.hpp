// The page's one thread, shared by the program's endless main loop and the browser. The
// browser delivers input, runs its timers and puts the canvas on the screen only while the
// loop has handed the thread back (Asyncify unwinds the loop and resumes it later, so the loop
// stays a plain loop). It is handed back in two ways: a pause long enough for a timer is slept
// on one, whole, and DoEvents gives the browser one turn when the loop has kept the thread for
// a while without sleeping (the pointer's paces, whose pauses are spun whole).
#pragma once

#include <chrono>
#include <optional>

#include "player/form.hpp"

namespace radial {

// How long the loop may keep the thread before DoEvents gives the browser a turn: well within
// one frame of a 60 Hz display, so that the canvas reaches the screen at the display's rate
// and input waits at most this long to be recorded. A turn is cheap (docs/performance.md).
inline constexpr std::chrono::nanoseconds kLongestHold{std::chrono::milliseconds(4)};

// Nested timers (a timer set from a timer's callback, as every sleep of the loop is) wait at
// least 4 ms in every browser: shorter pauses are spun instead.
inline constexpr std::chrono::nanoseconds kShortestTimer{std::chrono::milliseconds(4)};

// The timer that ends a pause whose sleeper is asked to wake at `wake`, at `now`. Delay asks
// for kSpinStretch before the pause's end and spins the rest; the page sleeps through that
// stretch too, so the pause ends on the timer with nothing to spin: the pause to its end in
// whole milliseconds, the nearest (a timer fires a little late rather than early, and what the
// page draws reaches the screen only with the browser's next frame anyway, so nothing is spun
// to end a pause exactly). Nothing where that is shorter than a timer can be: the pause is
// spun.
constexpr std::optional<std::chrono::milliseconds> PauseTimer(std::chrono::nanoseconds now,
                                                              std::chrono::nanoseconds wake) {
  const auto timer = std::chrono::round<std::chrono::milliseconds>(wake + kSpinStretch - now);
  if (timer < kShortestTimer) return std::nullopt;
  return timer;
}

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

// The pause's sleeper in the page: sleeps on a browser timer to the pause's end (PauseTimer),
// or spins a pause too short for one.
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
