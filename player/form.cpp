// Form_Activate, the main loop, Delay and showing a frame.
#include "player/form.hpp"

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
  if (steps > 0) {
    // Busy on purpose: the loop never blocks, and a deadline taken once keeps the whole
    // pause exact however often the clock is read.
    const auto deadline = clock_.Now() + steps * kPauseStep;
    while (clock_.Now() < deadline) {
    }
  }
  forms_.DoEvents();
}

void Form1::ShowFrame(int frame_index) {
  if (frame_index < 0 || frame_index >= kFrameTableSlots) {
    forms_.RaiseRunTimeError("Subscript out of range: frame index outside the frame table");
  }
  forms_.SetPicture(pic[static_cast<std::size_t>(frame_index)]);
}

void Form1::Picture1_KeyPress(std::int16_t KeyAscii) { KeyPress(vars_, forms_, KeyAscii); }

void Form1::Picture1_MouseMove(std::int16_t /*Button*/, std::int16_t /*Shift*/, float X, float Y) {
  MouseMove(vars_, forms_, X, Y);
}

void Form1::Picture1_Click() { Click(vars_); }

void Form1::Picture1_DblClick() { DblClick(forms_); }

}  // namespace radial
