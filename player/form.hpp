// The window object Form1 as the player sees it: it owns the player variables and the frame
// table, runs the loading sequence and the endless main loop, paces it with Delay, and turns
// the frame view's events into the player's handlers. Written against the Forms interface
// only, so the tests drive it through a scripted fake.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "player/forms.hpp"
#include "player/player.hpp"

namespace radial {

// One step of Delay's pause count lasts this long, measured on the steady clock, so the pace
// is the same on every machine: the start pause count gives 10 frames a second.
inline constexpr std::chrono::nanoseconds kPauseStep{100};

// The last stretch of a pause that Delay spins on the clock instead of sleeping: a sleep can
// wake late, a spin cannot, so a pause sleeps until this long before its deadline and spins
// the rest. bench/sleep_bench measures how late a sleep wakes (docs/performance.md). The rarer
// later wake-ups come from a machine too busy to run the program at once, and a longer spin
// does not help there (a spinning process loses its processor just as often), while every
// extra stretch of spin costs processor at the start pace. Pauses no longer than this are spun
// whole, as before.
inline constexpr std::chrono::nanoseconds kSpinStretch{std::chrono::microseconds(500)};

// Slots of the frame table: frames 0 to 11, and slot 12, which stays empty.
inline constexpr int kFrameTableSlots = 13;

// The clock Delay waits on. The program uses SteadyPauseClock; tests inject a counting fake.
class PauseClock {
 public:
  virtual ~PauseClock() = default;
  virtual std::chrono::nanoseconds Now() = 0;
  // Returns once Now() reads `moment` or later, keeping the processor all the while: a spin
  // never wakes late.
  virtual void SpinUntil(std::chrono::nanoseconds moment) {
    while (Now() < moment) {
    }
  }
};

class SteadyPauseClock final : public PauseClock {
 public:
  std::chrono::nanoseconds Now() override;
};

// What Delay sleeps on, beside the clock. The program uses the platform's sleeper on the
// monotonic clock (window/sdl/pause_sleeper.hpp, window/win32/pause_sleeper.hpp, and the
// page's in window/web/main_thread.hpp); tests inject a fake that notes each request and
// moves a fake clock on.
class PauseSleeper {
 public:
  virtual ~PauseSleeper() = default;
  // Returns once the pause clock reads `wake` or later, or as soon as it can after that; at
  // once when `wake` has passed. Never runs an event procedure.
  virtual void SleepUntil(std::chrono::nanoseconds wake) = 0;
  // Whether SleepUntilEvent wakes for the window's events. Delay leaves a tick unwoken for
  // (one nobody would see) only to a sleeper that does: a sleeper that cannot be woken by
  // input is woken for every tick, as the count would be.
  virtual bool WakesForEvents() const { return false; }
  // As SleepUntil, but returns earlier, as soon as a window event waits for the pump (input,
  // the window shown or hidden again): true then, false at `wake`. kNoWake sleeps until an
  // event. Never runs an event procedure.
  virtual bool SleepUntilEvent(std::chrono::nanoseconds wake) {
    SleepUntil(wake);
    return false;
  }
};

// A wake-up moment that never comes: SleepUntilEvent sleeps until an event.
inline constexpr std::chrono::nanoseconds kNoWake = std::chrono::nanoseconds::max();

// The first refresh after `now`: refreshes fall on the whole multiples of `interval` on the
// pause clock, the moments at which the window may put its next picture on the screen.
constexpr std::chrono::nanoseconds NextRefresh(std::chrono::nanoseconds now,
                                               std::chrono::nanoseconds interval) {
  return (now / interval + 1) * interval;
}

// How many ticks the main loop would have begun by `now`, when one begins at `first` and then
// one every `period`: those at `now` included, or, when an event came at `now`, only those
// before it (the event is pumped before the tick that begins with it). 0 before `first`.
constexpr std::int64_t TicksBegunBy(std::chrono::nanoseconds first, std::chrono::nanoseconds period,
                                    std::chrono::nanoseconds now, bool event_at_now) {
  const std::chrono::nanoseconds last = event_at_now ? now - std::chrono::nanoseconds{1} : now;
  if (last < first) return 0;
  return (last - first) / period + 1;
}

// How many steps Delay's count takes for pause count k: the whole part of k plus 1 when k is
// 0 or more, none below 0. Saturates far beyond any pause a person could wait out, so no
// finite k overflows the count.
std::int64_t PauseSteps(float k);

class Form1 final : public FormEvents {
 public:
  // Attaches itself to `forms` as the frame view's event procedures. Delay sleeps on
  // `sleeper` for the bulk of a long pause; without one it spins every pause whole.
  Form1(Forms& forms, PauseClock& clock, PauseSleeper& sleeper);
  Form1(Forms& forms, PauseClock& clock);
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  // ---- Names fixed by the design: keep them. ----------------------------------------------
  // Loads the frame table, sets the start values and runs the main loop. Never returns: the
  // program ends inside a DoEvents (End throws ProgramEnded).
  [[noreturn]] void Form_Activate();
  void Picture1_KeyPress(std::int16_t KeyAscii) override;
  void Picture1_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
  void Picture1_Click() override;
  void Picture1_DblClick() override;
  // -------------------------------------------------------------------------------------------

  // Parts of Form_Activate, public so that tests and benchmarks can run them one at a time.
  void LoadFrames();  // the loading sequence: fills pic, shows frame 0, pumps eleven times
  void Tick();        // one pass of the main loop: move, show, Delay

  const PlayerVariables& variables() const { return vars_; }
  PlayerVariables& variables() { return vars_; }
  const std::array<const IPictureDisp*, kFrameTableSlots>& frame_table() const { return pic; }

 private:
  // ---- Names fixed by the design: keep them. ----
  void Delay();  // the pause: waits out k's steps, then pumps events once
  // -----------------------------------------------

  void ShowFrame(int frame_index);
  // Waits until `deadline`, `left` from now: sleeps to the spin stretch before it, pumping
  // events as they come, and spins the rest.
  void WaitOut(std::chrono::nanoseconds deadline, std::chrono::nanoseconds left);
  // The ticks nobody would see one by one (a pause shorter than the display's refresh, or the
  // view hidden), after the tick that began at `tick`: sleeps until the next refresh (until
  // shown, while hidden) or an event, then runs the ticks that fell due at once and shows the
  // last one's frame. Returns on the moment of the next tick once input was handled, or once
  // every tick can be seen again.
  void RunUnseenTicks(std::chrono::nanoseconds tick, std::chrono::nanoseconds pause);

  Forms& forms_;
  PauseClock& clock_;
  PauseSleeper* sleeper_ = nullptr;  // none: every pause is spun
  PlayerVariables vars_;
  bool input_handled_ = false;  // an event procedure ran since Delay last looked
  // The frame table: slot j refers to the picture holder Image<j+1> carries; nullptr is empty.
  std::array<const IPictureDisp*, kFrameTableSlots> pic{};
};

}  // namespace radial
