// The model check's input: how a kind of run mixes keys, moves, clicks and quiet ticks, and
// the generator that draws one event at a time from such a mix.
#pragma once

#include <ostream>
#include <string>

#include "tests/model/prng.hpp"
#include "tests/model/reference_model.hpp"
#include "tests/support/fake_forms.hpp"

namespace radial::model {

struct EventMix {
  const char* name;
  int min_ticks;          // an episode runs the loading and then this many ticks at least...
  int max_ticks;          // ...and at most
  double loading_events;  // chance that an episode also gives events while the frames load
  double busy_pump;       // chance that a pump delivers events; the others only tick
  int max_cluster;        // a busy pump delivers 1 to max_cluster events within one pause
  // Relative weights of the kinds of event.
  int command_keys;  // "+", "-", "/", "*"
  int other_keys;    // ignored codes, some with a command's low byte
  int moves;
  int clicks;
  double ending;  // chance that an episode ends by Escape, a double-click or a pace overflow

  friend void PrintTo(const EventMix& mix, std::ostream* out) { *out << mix.name; }
};

// Draws events. Manual moves are aimed up, down or at the same height as the last manual Y,
// so all three directions come up often instead of by chance.
class EventGenerator {
 public:
  EventGenerator(const EventMix& mix, Prng& prng) : mix_(mix), prng_(prng) {}

  int ClusterSize() { return prng_.Between(1, mix_.max_cluster); }
  fake::InputEvent Next(bool manual_mode, float last_manual_y);
  // Escape, a double-click or, in normal mode, a move whose pace product overflows.
  fake::InputEvent Ending(bool manual_mode);

 private:
  float CoordinateX();
  float CoordinateY();
  float ManualY(float last_manual_y);

  const EventMix& mix_;
  Prng& prng_;
};

// Hands one scripted event to the model, as the forms run time hands it to the player.
void ApplyToModel(ReferenceModel& model, const fake::InputEvent& event);

// "key 43", "move 1.5 -0.0390625", "click", "double-click": for failure reports.
std::string Describe(const fake::InputEvent& event);

}  // namespace radial::model
