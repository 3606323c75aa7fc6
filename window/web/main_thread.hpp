// The page's one thread, shared by the program's endless main loop and the browser. The
// browser delivers input, runs its timers and puts the canvas on the screen only while the
// loop has handed the thread back (Asyncify unwinds the loop and resumes it later, so the loop
// stays a plain loop). It is handed back in two ways: the pause's sleeper sleeps on a timer,
// to the next animation frame or until input, whichever it was asked for, and DoEvents gives
// the browser one turn when the loop has kept the thread for a while without sleeping.
#pragma once

#include <algorithm>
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

// The longest a hidden page sleeps between two looks at the clock: a hidden tab's timers are
// throttled to about this anyway, and showing the page again ends the sleep at once.
inline constexpr std::chrono::milliseconds kHiddenSleep{1000};

// How the page's sleeper waits for `wake`, asked at `now`, the display refreshing every
// `refresh` and the page hidden or not.
struct PageWait {
  enum class Kind {
    kSpin,            // on the clock, to `wake`: too short for a timer, or passed already
    kTimer,           // a browser timer of `timer`, or the first input
    kAnimationFrame,  // the browser's next animation frame, or the first input
    kInput,           // the first input, however long it takes
  };
  Kind kind = Kind::kSpin;
  std::chrono::milliseconds timer{0};
  friend constexpr bool operator==(const PageWait&, const PageWait&) = default;
};

// A wake on a refresh (the loop sleeps through the ticks nobody would see to the moment the
// screen can show the next picture) waits for the browser's own refresh, its next animation
// frame, whatever rate the display has; a wake that never comes waits for input only. Hidden,
// no animation frame comes: the page looks at the clock once per kHiddenSleep at most, and
// showing it wakes it. Any other wake is a pause's end: on a timer (PauseTimer), or spun.
constexpr PageWait PageWaitFor(std::chrono::nanoseconds now, std::chrono::nanoseconds wake,
                               std::chrono::nanoseconds refresh, bool hidden) {
  using Kind = PageWait::Kind;
  if (hidden) {
    if (wake == kNoWake) return {Kind::kTimer, kHiddenSleep};
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    return {Kind::kTimer, std::max(left, std::chrono::milliseconds{kHiddenSleep})};
  }
  if (wake == kNoWake) return {Kind::kInput, {}};
  if (wake <= now) return {Kind::kSpin, {}};
  if (refresh > std::chrono::nanoseconds{0} && wake % refresh == std::chrono::nanoseconds{0}) {
    return {Kind::kAnimationFrame, {}};
  }
  if (const auto timer = PauseTimer(now, wake)) return {Kind::kTimer, *timer};
  return {Kind::kSpin, {}};
}

class MainThread {
 public:
  explicit MainThread(PauseClock& clock);
  MainThread(const MainThread&) = delete;
  MainThread& operator=(const MainThread&) = delete;

  // Hands the thread back to the browser for `duration` (a timer: emscripten_sleep).
  void Sleep(std::chrono::milliseconds duration);
  // Hands the thread back until input arrives, the page is shown or hidden, or (where asked
  // for) `timer` has passed or the next animation frame comes: true when woken by the page's
  // event, or at once when one came since the last pump.
  bool SleepUntilEvent(std::optional<std::chrono::milliseconds> timer, bool animation_frame);
  // Gives the browser one turn of its task queue (input, rendering, a capture by a test) when
  // the loop has kept the thread for kLongestHold or longer; otherwise returns at once.
  void TakeTurnIfDue();

 private:
  PauseClock& clock_;
  std::chrono::nanoseconds handed_back_;  // when the browser last had the thread
};

// The pause's sleeper in the page: sleeps on a browser timer to the pause's end (PauseTimer),
// or spins a pause too short for one; woken by the page's input, it sleeps through the ticks
// nobody would see to the next animation frame (PageWaitFor).
class PagePauseSleeper final : public PauseSleeper {
 public:
  PagePauseSleeper(MainThread& main_thread, PauseClock& clock, Forms& forms)
      : main_thread_(main_thread), clock_(clock), forms_(forms) {}
  void SleepUntil(std::chrono::nanoseconds wake) override;
  bool WakesForEvents() const override { return true; }
  bool SleepUntilEvent(std::chrono::nanoseconds wake) override;

 private:
  void SpinUntil(std::chrono::nanoseconds wake);

  MainThread& main_thread_;
  PauseClock& clock_;
  Forms& forms_;
};

}  // namespace radial
