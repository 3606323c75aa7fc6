// The scripted fake of the forms run time, for the player's tests and the model check: twelve
// fake frame pictures, a record of every picture shown, every pump and every holder taken, and
// a script of input events that DoEvents replays through the attached event procedures, as the
// real platform does. Its screen takes the picture set in a pump under the real layers' present
// policy (window/present_policy.hpp): at most one present per refresh on the pause clock, a
// picture set after it held over for a later pump. Also a counting fake of the pause clock, a
// sleeper on it, and a runner that drives Form_Activate until the program ends or the script stops
// it. Its quiet sibling for the allocation test and the benchmarks, which keeps no growing record,
// is quiet_forms.hpp.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/form.hpp"
#include "player/forms.hpp"
#include "window/geometry.hpp"
#include "window/present_policy.hpp"

namespace radial::fake {

// What shown() records when the view was given no picture (the empty slot 12).
inline constexpr int kNoPicture = -1;
// What shown() records for a picture that is not one of the fake's twelve.
inline constexpr int kForeignPicture = -2;

// Pumps are numbered from 1 in the order they run. The loading sequence pumps eleven times,
// pump j right after slot j of the frame table is filled; tick t pumps at the end of its pause.
inline constexpr int kLoadingPumps = 11;
constexpr int LoadingPump(int slot) { return slot; }
constexpr int TickPump(int tick) { return kLoadingPumps + tick; }

// A frame picture that knows which frame it is.
class FakePicture final : public IPictureDisp {
 public:
  explicit FakePicture(int frame) : frame_(frame) {}
  int Width() const override { return kFrameWidth; }
  int Height() const override { return kFrameHeight; }
  int frame() const { return frame_; }

 private:
  int frame_;
};

// One input event of a script, delivered to the frame view's event procedures.
struct InputEvent {
  enum class Kind { kKeyPress, kMouseMove, kClick, kDblClick };
  Kind kind = Kind::kClick;
  std::int16_t KeyAscii = 0;
  float X = 0.0f;
  float Y = 0.0f;
};

InputEvent Key(char typed);  // a typed ASCII character: Key('+')
InputEvent KeyCode(std::int16_t code);
InputEvent Escape();
InputEvent Move(float X, float Y);  // in view units
InputEvent Click();
InputEvent DblClick();

// Calls the event procedure `event` stands for, as a platform's pump does. A move carries no
// button or shift state.
void Deliver(const InputEvent& event, FormEvents& events);

// RaiseRunTimeError throws this: the error the platform would report before ending.
struct RunTimeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// DoEvents throws this after the pump set by StopAfterPump, so a test can end the main loop.
// Only RunFormActivate catches it.
struct ScriptStopped {
  int pump;
};

class FakePauseClock;

class FakeForms final : public Forms {
 public:
  FakeForms();

  // ---- The script -----------------------------------------------------------------------
  // Delivers `event` during pump `pump`, after the events already scripted for that pump.
  void At(int pump, InputEvent event);
  void At(int pump, std::initializer_list<InputEvent> events);
  // Events on the pause clock (UseClock): `event` arrives at `moment` and is delivered by the
  // first pump at or after it, after those that arrived before it.
  void AtMoment(std::chrono::nanoseconds moment, InputEvent event);
  // A window event no event procedure hears of (a key released, the pointer leaving the
  // window, the focus moving) arrives at `moment`: it wakes a sleeper that wakes for events and
  // is taken by the next pump, nothing more.
  void UnheardAt(std::chrono::nanoseconds moment);
  // The display: the view's picture reaches the screen at most once in each `interval` on the
  // pause clock (0, the start: every pump puts the picture set on the screen).
  void SetRefreshInterval(std::chrono::nanoseconds interval) { refresh_interval_ = interval; }
  // The view cannot be seen from `from` until `to` on the pause clock (minimised).
  void HiddenBetween(std::chrono::nanoseconds from, std::chrono::nanoseconds to);
  // The pause clock that events, the view's visibility and the record of pictures go by.
  void UseClock(FakePauseClock& clock) { clock_ = &clock; }
  // After pump `pump` has delivered its events, DoEvents throws ScriptStopped.
  void StopAfterPump(int pump) { stop_after_pump_ = pump; }
  // Adds an observer called at the start of every pump, before its events, after those added
  // earlier: lets a test look at the player as the last tick (or the loading so far) left it.
  void OnPump(std::function<void(int pump)> observer) { on_pump_.push_back(std::move(observer)); }
  // Adds an observer called at the end of every pump, after its events (not when one of them
  // ended the program).
  void AfterPumpEvents(std::function<void(int pump)> observer) {
    after_pump_events_.push_back(std::move(observer));
  }

  // ---- Forms ------------------------------------------------------------------------------
  void Attach(FormEvents& events) override;
  const IPictureDisp& ImagePicture(int number) override;
  void SetPicture(const IPictureDisp* picture) override;
  void DoEvents() override;
  // The screen takes the picture set as a pump's present would; no event is handled and no
  // pump is counted.
  void ShowPictureIfDue() override { Present(); }
  void Cls() override;
  [[noreturn]] void End() override;
  [[noreturn]] void RaiseRunTimeError(std::string_view what) override;
  std::chrono::nanoseconds RefreshInterval() override { return refresh_interval_; }
  bool ViewHidden() override;
  bool PictureShown() override;

  // The first moment after `now` at which a window event comes (an event on the clock
  // arriving, the view hidden or shown again), or `now` itself while an event on the clock that
  // arrived waits for a pump; kNoWake when none is to come.
  std::chrono::nanoseconds NextWindowEvent(std::chrono::nanoseconds now) const;

  // ---- The record -------------------------------------------------------------------------
  // The frame of every picture shown, in order (kNoPicture for none).
  const std::vector<int>& shown() const { return shown_; }
  int pumps() const { return pumps_; }
  // With a clock: every picture set, as (the clock's reading then, its frame).
  const std::vector<std::pair<std::chrono::nanoseconds, int>>& shown_at() const {
    return shown_at_;
  }
  // With a clock: every picture that reached the screen, as (the clock's reading then, its
  // frame). The screen shows the last of them from that moment on.
  const std::vector<std::pair<std::chrono::nanoseconds, int>>& screen_at() const {
    return screen_at_;
  }
  // Everything in order: "take 3" (holder Image3's picture taken), "show 2", "show none",
  // "pump 4", "cls", "end", "error".
  const std::vector<std::string>& log() const { return log_; }
  bool ended() const { return ended_; }
  // True when the program ended and Cls came right before End.
  bool EndedAfterCls() const;
  // SetPicture, DoEvents or ImagePicture called by an event procedure inside a pump: the
  // handlers must write player variables and nothing else.
  int calls_from_handlers() const { return calls_from_handlers_; }

  // The frame a picture reference shows: kNoPicture for nullptr, kForeignPicture for a
  // picture the fake did not hand out.
  int FrameOf(const IPictureDisp* picture) const;
  const FakePicture& picture(int frame) const {
    return pictures_.at(static_cast<std::size_t>(frame));
  }

 private:
  // As a real layer's pump does first: the picture set goes to the screen unless the view
  // cannot be seen or this refresh has had its present; a view that was hidden since its last
  // present is drawn afresh at once, as the window shown again is.
  void Present();
  bool HiddenSinceLastPresent(std::chrono::nanoseconds now) const;

  std::vector<FakePicture> pictures_;  // frames 0 to 11, built once, never resized
  FormEvents* events_ = nullptr;
  std::multimap<int, InputEvent> script_;  // equal pumps keep the order they were added in
  int stop_after_pump_ = -1;
  std::vector<std::function<void(int)>> on_pump_;
  std::vector<std::function<void(int)>> after_pump_events_;

  std::vector<std::pair<std::chrono::nanoseconds, InputEvent>> timed_;  // in order of arrival
  std::size_t timed_delivered_ = 0;
  std::vector<std::chrono::nanoseconds> unheard_;  // in order of arrival
  std::size_t unheard_taken_ = 0;
  std::chrono::nanoseconds refresh_interval_{0};
  std::vector<std::pair<std::chrono::nanoseconds, std::chrono::nanoseconds>> hidden_;
  FakePauseClock* clock_ = nullptr;

  std::vector<int> shown_;
  std::vector<std::pair<std::chrono::nanoseconds, int>> shown_at_;
  const IPictureDisp* picture_ = nullptr;    // as the program last set it
  const IPictureDisp* on_screen_ = nullptr;  // as the screen shows it
  bool drawn_ = false;                       // the screen has had a present
  std::chrono::nanoseconds last_present_{0};
  PresentPolicy present_;
  std::vector<std::pair<std::chrono::nanoseconds, int>> screen_at_;
  std::vector<std::string> log_;
  int pumps_ = 0;
  bool ended_ = false;
  bool dispatching_ = false;
  int calls_from_handlers_ = 0;
};

// A pause clock that moves on by a fixed amount at every reading, and counts the readings.
class FakePauseClock final : public PauseClock {
 public:
  explicit FakePauseClock(std::chrono::nanoseconds advance_per_reading,
                          std::chrono::nanoseconds start = std::chrono::nanoseconds{0})
      : advance_(advance_per_reading), next_(start) {}

  std::chrono::nanoseconds Now() override;
  // A clock that does not move by itself (0 a reading) jumps to `moment`, as one reading;
  // otherwise the spin reads it until it gets there.
  void SpinUntil(std::chrono::nanoseconds moment) override;

  std::int64_t readings() const { return readings_; }
  // What the next reading will give, without reading.
  std::chrono::nanoseconds Current() const { return next_; }

  // Moves the clock on so that its next reading is `moment`, unless it is there already: the
  // fake sleeper's way of letting the time it slept pass.
  void AdvanceTo(std::chrono::nanoseconds moment);

  // Remembers this moment, so that WaitedSinceMark() tells how much fake time the readings
  // since then covered: from the first to the last of them, 0 when there was none.
  void Mark();
  std::chrono::nanoseconds WaitedSinceMark() const;

 private:
  std::chrono::nanoseconds advance_;
  std::chrono::nanoseconds next_;
  std::chrono::nanoseconds last_{0};
  std::int64_t readings_ = 0;
  std::int64_t readings_at_mark_ = 0;
  std::chrono::nanoseconds first_after_mark_{0};
};

// A pause sleeper on the fake clock: notes every wake-up asked of it and lets the fake clock
// pass to that moment plus `lateness` (a real sleep wakes a little late).
class FakePauseSleeper final : public PauseSleeper {
 public:
  explicit FakePauseSleeper(FakePauseClock& clock,
                            std::chrono::nanoseconds lateness = std::chrono::nanoseconds{0})
      : clock_(clock), lateness_(lateness) {}

  void SleepUntil(std::chrono::nanoseconds wake) override;
  // Wakes for the window events of `forms` (FakeForms::NextWindowEvent) once this is called.
  void WakeForEventsOf(const FakeForms& forms) { forms_ = &forms; }
  bool WakesForEvents() const override { return forms_ != nullptr; }
  bool SleepUntilEvent(std::chrono::nanoseconds wake) override;
  // A sleep that would pass `moment` ends the run there instead: ScriptStopped.
  void StopAt(std::chrono::nanoseconds moment) { stop_at_ = moment; }

  // The wake-up moments asked for, in order.
  const std::vector<std::chrono::nanoseconds>& wakes() const { return wakes_; }
  // Adds an observer called at every sleep, before the clock moves on: lets a test look at
  // the player and the pumps while the pause sleeps.
  void OnSleep(std::function<void(std::chrono::nanoseconds wake)> observer) {
    on_sleep_.push_back(std::move(observer));
  }

 private:
  FakePauseClock& clock_;
  std::chrono::nanoseconds lateness_;
  const FakeForms* forms_ = nullptr;
  std::chrono::nanoseconds stop_at_ = kNoWake;
  std::vector<std::chrono::nanoseconds> wakes_;
  std::vector<std::function<void(std::chrono::nanoseconds)>> on_sleep_;
};

enum class RunEnd { kProgramEnded, kScriptStopped };

// Runs form.Form_Activate() until End or the script's stop. A run-time error is not caught:
// it reaches the caller as RunTimeError.
RunEnd RunFormActivate(Form1& form);

}  // namespace radial::fake
