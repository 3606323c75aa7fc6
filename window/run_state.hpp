// What a page says of the player's state for those who do not see it run: the state the
// player's variables settle in (running forward or backward, stopped, manual mode), and the
// sentence to say when a command has changed it. Platform-free, so tested without a browser;
// the page's layer says the sentences in its live region.
#pragma once

#include <cstdint>

#include "player/player.hpp"

namespace radial {

enum class RunState : std::uint8_t {
  kUnsettled,       // a command waits in n for the next tick to take it
  kRunningForward,  // the start run too
  kRunningBackward,
  kStopped,
  kManual,  // whatever runs beneath it: a move or a drag turns the engine
};

// The state the player's variables are in at the end of a tick (player.hpp's run states), or
// kUnsettled between a command and the tick that takes it.
RunState StateOf(const PlayerVariables& v);

// The sentences, said once each time the state changes by a command: not the start run the
// program begins with, and nothing on the frames between.
class StateAnnouncer {
 public:
  // Input has reached the player: from now on a change of state is a command's.
  void Commanded() { commanded_ = true; }
  // What to say of `v` now: a sentence where it has settled in a state other than the last
  // one and a command brought that about; nullptr otherwise. Leaving manual mode is said as
  // that, whatever state it returns to.
  const char* Next(const PlayerVariables& v);

 private:
  RunState last_ = RunState::kUnsettled;
  bool commanded_ = false;
};

}  // namespace radial
