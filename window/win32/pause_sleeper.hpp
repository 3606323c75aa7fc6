// The pause's sleeper on Windows: a waitable timer set to the time left until the deadline,
// the bulk of a long pause slept and the rest spun by Delay (kSpinStretch). The best timer
// the system offers: a high-resolution one (Windows 10 1803 and later) wakes within a fraction
// of a millisecond; elsewhere the system's timer period is raised to 1 ms for the sleeper's
// life and a plain timer is used. Input needs no waking for: Windows stamps each message with
// its time as it queues it. The spin stretch is the shared kSpinStretch: under Wine (whose
// high-resolution timer wakes no earlier than its plain one) most wake-ups come later than
// it covers (bench/win32/sleep_bench), yet the start run's period stays inside the 1 % the
// pace allows (bench/win32/pace_bench), where a stretch covering those wake-ups would spin
// more of a core. The figures: docs/performance.md.
#pragma once

#include <chrono>

#include "player/form.hpp"
#include "window/win32/handles.hpp"

namespace radial {

// The longest a sleep until an event waits without one before it looks again (a window
// minimised with nothing happening): the loop then runs the ticks that fell due, unseen.
inline constexpr std::chrono::milliseconds kLongestEventWait{1000};

class WaitableTimerPauseSleeper final : public PauseSleeper {
 public:
  // Which timer to make: kBest tries the high-resolution one first; kPlain goes straight to
  // the fallback (what a system without one gets, for the benchmark and the tests).
  enum class Timer { kBest, kPlain };
  // Throws StartupError when the system gives no timer at all.
  explicit WaitableTimerPauseSleeper(Timer timer = Timer::kBest);
  ~WaitableTimerPauseSleeper() override;
  WaitableTimerPauseSleeper(const WaitableTimerPauseSleeper&) = delete;
  WaitableTimerPauseSleeper& operator=(const WaitableTimerPauseSleeper&) = delete;

  // `wake` is a moment on the steady clock (SteadyPauseClock's).
  void SleepUntil(std::chrono::nanoseconds wake) override;
  // The same timer, waited on together with the thread's message queue
  // (MsgWaitForMultipleObjects): a message that arrives wakes it. Until an event, it looks
  // again every kLongestEventWait.
  bool WakesForEvents() const override { return true; }
  bool SleepUntilEvent(std::chrono::nanoseconds wake) override;
  bool high_resolution() const { return high_resolution_; }

 private:
  KernelHandle timer_;
  bool high_resolution_ = false;
  bool period_raised_ = false;  // timeBeginPeriod(1) taken, to give back
};

}  // namespace radial
