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

// One step of Delay's pause count lasts this long, waited out busily on the steady clock, so
// the pace is the same on every machine: the start pause count gives 10 frames a second.
inline constexpr std::chrono::nanoseconds kPauseStep{100};

// Slots of the frame table: frames 0 to 11, and slot 12, which stays empty.
inline constexpr int kFrameTableSlots = 13;

// The clock Delay waits on. The program uses SteadyPauseClock; tests inject a counting fake.
class PauseClock {
 public:
  virtual ~PauseClock() = default;
  virtual std::chrono::nanoseconds Now() = 0;
};

class SteadyPauseClock final : public PauseClock {
 public:
  std::chrono::nanoseconds Now() override;
};

// How many steps Delay's count takes for pause count k: the whole part of k plus 1 when k is
// 0 or more, none below 0. Saturates far beyond any pause a person could wait out, so no
// finite k overflows the count.
std::int64_t PauseSteps(float k);

class Form1 final : public FormEvents {
 public:
  // Attaches itself to `forms` as the frame view's event procedures.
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
  void Delay();  // the pause: counts to k, then pumps events once
  // -----------------------------------------------

  void ShowFrame(int frame_index);

  Forms& forms_;
  PauseClock& clock_;
  PlayerVariables vars_;
  // The frame table: slot j refers to the picture holder Image<j+1> carries; nullptr is empty.
  std::array<const IPictureDisp*, kFrameTableSlots> pic{};
};

}  // namespace radial
