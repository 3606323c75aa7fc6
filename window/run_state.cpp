// The player's state as a page says it.
#include "window/run_state.hpp"

namespace radial {

// Manual mode is checked first, so it wins whatever n and m hold; otherwise n of 0 is stopped, 1
// is running (m of 1 backward, else forward), and any other value is unsettled.
RunState StateOf(const PlayerVariables& v) {
  if (v.nm == 1) return RunState::kManual;
  if (v.n == 0) return RunState::kStopped;
  if (v.n != 1) return RunState::kUnsettled;
  return v.m == 1 ? RunState::kRunningBackward : RunState::kRunningForward;
}

const char* StateAnnouncer::Next(const PlayerVariables& v) {
  const RunState state = StateOf(v);
  if (state == RunState::kUnsettled || state == last_) return nullptr;
  const RunState previous = last_;
  last_ = state;
  // last_ follows the state even before any command, so the start run is recorded silently and the
  // first command's change is measured against it.
  if (!commanded_) return nullptr;
  if (previous == RunState::kManual) return "manual mode off";
  switch (state) {
    case RunState::kRunningForward:
      return "running forward";
    case RunState::kRunningBackward:
      return "running backward";
    case RunState::kStopped:
      return "stopped";
    case RunState::kManual:
      return "manual mode: move or drag up and down to turn";
    case RunState::kUnsettled:
      break;
  }
  return nullptr;
}

}  // namespace radial
