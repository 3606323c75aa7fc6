// The player: its variables, the frame moves of one tick, and what each input event does to
// the variables. Pure logic: no SDL, no clock, no drawing. form.hpp runs it against the window.
#pragma once

#include <cstdint>

#include "player/forms.hpp"

namespace radial {

// The animation's frames, indices 0 to 11.
inline constexpr int kFrameCount = 12;

// Command codes that a handler leaves in n for the next tick.
inline constexpr std::int16_t kRunForward = 3;
inline constexpr std::int16_t kRunBackward = -1;
inline constexpr std::int16_t kStepForward = 2;  // or stop a run
inline constexpr std::int16_t kStepBack = -2;    // or stop a run

// Pause counts: the start value, and the fixed one of the manual mode.
inline constexpr float kStartPauseCount = 1000000.0f;
inline constexpr float kManualPauseCount = 50000.0f;
// The speed product is X x kPaceFactor x Y.
inline constexpr float kPaceFactor = 50.0f;

// The player variables, all 0 when the window is created. The short names are the design's.
// Run states (n, m, mm) at the end of every tick: start run (1, 0, 0), forward run (1, 0, 1),
// backward run (1, 1, 0), stopped (0, 0, 0).
struct PlayerVariables {
  std::int32_t l = 0;    // frame index 0..11: the frame the last tick showed; written by the tick
  std::int16_t n = 0;    // 1 running, 0 stopped, or a pending command code; tick and handlers
  std::int32_t m = 0;    // backward flag, 0 or 1: 1 while running backward; tick, Click
  std::int32_t mm = 0;   // forward flag, 0 or 1: 1 in a run started by "+"; tick, Click
  float k = 0.0f;        // pause count read by Delay: larger is slower, may be negative;
                         // start values and MouseMove
  std::int32_t nm = 0;   // manual-mode flag, 0 normal or 1 manual; written by Click
  float yyy = 0.0f;      // Y of the last mouse move in manual mode, view units; MouseMove
  std::int16_t n1 = 0;   // n saved when manual mode was entered; Click
  std::int32_t m1 = 0;   // m saved when manual mode was entered; Click
  std::int32_t mm1 = 0;  // mm saved when manual mode was entered; Click
};

// Sets the start values that follow the loading of the frames: n, then k. Nothing else.
void SetStartValues(PlayerVariables& v);

// Steps 1 to 6 of a tick: takes the pending command in n and moves the frame index l.
// Showing frame l and the pause are the form's (form.hpp).
void MoveFrame(PlayerVariables& v);

// `count` ticks' frame moves with no input between them, at once, as `count` calls of
// MoveFrame would leave the variables: the first takes the pending command, after which the
// run state is steady and each further tick moves l by the same step. Nothing for a count of 0
// or less.
void MoveFrames(PlayerVariables& v, std::int64_t count);

// The event procedures' work on the variables. They write player variables and nothing else;
// the window is needed only to end the program (Cls, End) or to report a run-time error.
void KeyPress(PlayerVariables& v, Forms& forms, std::int16_t KeyAscii);
void MouseMove(PlayerVariables& v, Forms& forms, float X, float Y);
void Click(PlayerVariables& v);
void DblClick(Forms& forms);

}  // namespace radial
