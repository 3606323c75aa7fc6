// The reference model of the player for the model check: what the animation should do, kept
// in the terms of the run-state, command, key and mode tables (a frame, a named run state, a
// pending command, a mode, a saved run) instead of the player's numeric variables. Written
// from those tables alone: it shares no code with player/ and never calls it.
#pragma once

#include <cstdint>
#include <ostream>

namespace radial::model {

enum class Run { kStart, kForward, kBackward, kStopped };
enum class Command { kNone, kRunForward, kRunBackward, kStepForward, kStepBack };
enum class Mode { kNormal, kManual };
// kEnded: Escape or a double-click; kRunTimeError: a pace product out of single precision.
enum class Outcome { kRunning, kEnded, kRunTimeError };

std::ostream& operator<<(std::ostream& out, Run run);
std::ostream& operator<<(std::ostream& out, Command command);
std::ostream& operator<<(std::ostream& out, Mode mode);

// The animation as the user sees it, and what the handlers have set up for the next tick.
class ReferenceModel {
 public:
  // ---- Events ------------------------------------------------------------------------------
  void KeyPress(std::int16_t key_code);
  void MouseMove(float x, float y);
  void Click();
  void DblClick();
  // The start values that follow the loading of the frames.
  void FinishLoading();
  // One pass of the main loop: takes the pending command (or runs on) and moves the frame.
  void Tick();

  // ---- What it says ------------------------------------------------------------------------
  int frame() const { return frame_; }
  Run run() const { return run_; }
  Command pending() const { return pending_; }
  Mode mode() const { return mode_; }
  float pause_count() const { return pause_count_; }
  float last_manual_y() const { return last_manual_y_; }
  Outcome outcome() const { return outcome_; }
  // The run that the click leaving manual mode will put back.
  Run saved_run() const { return saved_.run; }
  Command saved_pending() const { return saved_.pending; }

  // The player's numeric form of the run and pending command: n holds the pending command's
  // code, else 1 while running and 0 when stopped; m marks the backward run and mm the
  // forward run started by "+".
  std::int16_t ExpectedN() const;
  std::int32_t ExpectedM() const;
  std::int32_t ExpectedMm() const;

  friend std::ostream& operator<<(std::ostream& out, const ReferenceModel& model);

 private:
  struct SavedRun {
    Run run = Run::kStopped;
    Command pending = Command::kNone;
  };

  // Before the start values every player variable is 0: (n, m, mm) = (0, 0, 0) reads as
  // stopped, and the pause count is 0.
  int frame_ = 0;
  Run run_ = Run::kStopped;
  Command pending_ = Command::kNone;
  Mode mode_ = Mode::kNormal;
  float pause_count_ = 0.0f;
  float last_manual_y_ = 0.0f;
  SavedRun saved_;
  Outcome outcome_ = Outcome::kRunning;
};

}  // namespace radial::model
