// The program's one run, the same on every platform (window/main.cpp): the layer started, Form1
// activated on it, the way the run ended turned into the exit status. Each layer defines what
// is declared here once, in its start-up file: how it starts (its environment, the frames'
// decoding, the window) and how it shows a failure (stderr, a message box, the page).
#pragma once

#include <memory>
#include <span>

#include "frames/frame_set.hpp"
#include "player/form.hpp"
#include "player/player.hpp"
#include "window/errors.hpp"

namespace radial {

// A layer started: the window shown, the frames in its holders, and what Delay sleeps on.
class StartedLayer {
 public:
  virtual ~StartedLayer() = default;
  virtual Forms& forms() = 0;
  virtual PauseSleeper& sleeper() = 0;
  // A failure that nothing has reported yet, shown as a run-time error while the window is up.
  virtual void ShowRunTimeError(const char* what) = 0;
  // Form1 is made and about to be activated: `variables` are its player variables, which live
  // until the run ends. The page reads them to say the player's state; a desktop need not.
  virtual void Activating(const PlayerVariables& /*variables*/) {}
  // The run ended with `status`, the window still up. The page says so; a desktop, whose
  // window closes, has nothing to add.
  virtual void Ended(int /*status*/) {}
};

// Starts the layer with the frame set `frames`; `clock` is the pause's, and outlives the
// layer. Throws StartupError.
std::unique_ptr<StartedLayer> StartLayer(std::span<const EmbeddedFrame, kFrameCount> frames,
                                         PauseClock& clock);

// A start that failed, shown as the platform shows it.
void ShowStartupFailure(const StartupError& error);

// A failure with no window to show it over, as a run-time error.
void ShowFailure(const char* what);

}  // namespace radial
