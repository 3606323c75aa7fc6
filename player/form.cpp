// Form_Activate, the main loop, Delay and showing a frame.
#include "player/form.hpp"

#include <algorithm>
#include <cmath>

namespace radial {
namespace {

// About 29 years of 100 ns steps: beyond it a pause is as good as endless, and the count
// stays far inside 64 bits when multiplied into nanoseconds.
constexpr std::int64_t kMaxPauseSteps = std::int64_t{1} << 53;

}  // namespace

std::chrono::nanoseconds SteadyPauseClock::Now() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

std::int64_t PauseSteps(float k) {
  if (!(k >= 0.0f)) return 0;  // below 0: no step at all
  const double whole = std::floor(static_cast<double>(k));
  if (whole >= static_cast<double>(kMaxPauseSteps)) return kMaxPauseSteps;
  return static_cast<std::int64_t>(whole) + 1;
}

Form1::Form1(Forms& forms, PauseClock& clock, PauseSleeper& sleeper) : Form1(forms, clock) {
  sleeper_ = &sleeper;
}

Form1::Form1(Forms& forms, PauseClock& clock) : forms_(forms), clock_(clock) {
  forms_.Attach(*this);
}

void Form1::Form_Activate() {
  LoadFrames();
  SetStartValues(vars_);
  for (;;) {
    Tick();
  }
}

void Form1::LoadFrames() {
  pic[0] = &forms_.ImagePicture(1);
  ShowFrame(0);
  for (int slot = 1; slot < kFrameTableSlots - 1; ++slot) {
    pic[slot] = &forms_.ImagePicture(slot + 1);
    forms_.DoEvents();
  }
}

void Form1::Tick() {
  MoveFrame(vars_);
  ShowFrame(vars_.l);
  Delay();
}

void Form1::Delay() {
  const std::int64_t steps = PauseSteps(vars_.k);  // k is read once, when the count begins
  const std::chrono::nanoseconds pause = steps * kPauseStep;
  // One deadline, taken once, keeps the whole pause exact however the wait is split.
  if (sleeper_ == nullptr) {
    if (steps > 0) clock_.SpinUntil(clock_.Now() + pause);
  } else if (sleeper_->WakesForEvents() &&
             (pause < forms_.RefreshInterval() || forms_.ViewHidden())) {
    RunUnseenTicks(clock_.Now(), pause);
    return;
  } else if (steps > 0) {
    // The frame this tick showed goes to the screen as the pause begins, not with the pump at
    // its end: a pause as long as the start pace's would otherwise hold every frame, and every
    // step a key asks for, back by a whole tick.
    forms_.ShowPictureIfDue();
    WaitOut(clock_.Now() + pause, pause);
  }
  forms_.DoEvents();
}

void Form1::WaitOut(std::chrono::nanoseconds deadline, std::chrono::nanoseconds left) {
  // The bulk of a long pause is slept (the processor is free meanwhile), the last stretch
  // spun, so a late wake-up still ends the pause on its deadline. Input pumped as it comes
  // acts as in the pump after the pause: the handlers only write variables, and only the next
  // tick reads them; Escape and a double-click end the program at once.
  if (left > kSpinStretch) {
    while (sleeper_->SleepUntilEvent(deadline - kSpinStretch)) {
      forms_.DoEvents();
      if (clock_.Now() >= deadline - kSpinStretch) break;
    }
  }
  clock_.SpinUntil(deadline);
}

void Form1::RunUnseenTicks(std::chrono::nanoseconds tick, std::chrono::nanoseconds pause) {
  // Even a tick with no pause takes the time of one step: the pace never runs faster than
  // the shortest pause.
  const std::chrono::nanoseconds period = std::max(pause, kPauseStep);
  std::chrono::nanoseconds next_tick = tick + period;
  input_handled_ = false;
  bool picture_unpumped = true;  // the last tick's frame has not reached the screen yet
  for (;;) {
    const bool hidden = forms_.ViewHidden();
    const std::chrono::nanoseconds refresh = forms_.RefreshInterval();
    if (input_handled_ || (!hidden && pause >= refresh)) {
      // The next tick reads what the handlers wrote, at its own moment.
      const std::chrono::nanoseconds now = clock_.Now();
      if (now < next_tick) WaitOut(next_tick, next_tick - now);
      forms_.DoEvents();
      return;
    }
    // Without input the frames change only in a run; a standing frame, once pumped to the
    // screen, needs no refresh woken for.
    std::chrono::nanoseconds wake = kNoWake;
    if (!hidden && (picture_unpumped || vars_.n != 0)) wake = NextRefresh(clock_.Now(), refresh);
    const bool event = sleeper_->SleepUntilEvent(wake);
    const std::chrono::nanoseconds now = clock_.Now();
    const std::int64_t due = TicksBegunBy(next_tick, period, now, event);
    if (due > 0) {
      MoveFrames(vars_, due);
      next_tick += due * period;
      ShowFrame(vars_.l);
      picture_unpumped = true;
    }
    if (event || picture_unpumped) {
      forms_.DoEvents();
      // A pump within a refresh that has had its present leaves the picture for the next one:
      // that refresh is still woken for, also when the frame stands.
      picture_unpumped = !forms_.PictureShown();
    }
  }
}

void Form1::ShowFrame(int frame_index) {
  if (frame_index < 0 || frame_index >= kFrameTableSlots) {
    forms_.RaiseRunTimeError("Subscript out of range: frame index outside the frame table");
  }
  forms_.SetPicture(pic[static_cast<std::size_t>(frame_index)]);
}

void Form1::Picture1_KeyPress(std::int16_t KeyAscii) {
  input_handled_ = true;
  KeyPress(vars_, forms_, KeyAscii);
}

void Form1::Picture1_MouseMove(std::int16_t /*Button*/, std::int16_t /*Shift*/, float X, float Y) {
  input_handled_ = true;
  MouseMove(vars_, forms_, X, Y);
}

void Form1::Picture1_Click() {
  input_handled_ = true;
  Click(vars_);
}

void Form1::Picture1_DblClick() { DblClick(forms_); }

}  // namespace radial
