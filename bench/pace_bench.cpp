// The pace as the program runs it: Form1 on the SDL forms run time, the real Delay on the
// steady clock and the platform's sleeper, the real repaint. Times ticks from pump to pump in
// one of the player's states and compares their median with the state's pause plus what one
// show costs (the pump that repaints), and prints the spread (99th percentile minus median).
// The same ticks with every pause spun whole (no sleeper: the pause as it was before it
// slept) alternate with them, round by round, as the reference. Run it on a display, with the
// pointer off the window (scripts/bench.sh runs it under Xvfb).
//
//   pace_bench [ticks] [start|stopped|manual|centre] [rounds]
//
//   start    the start run (100 ms pauses)
//   stopped  stopped by "*" (100 ms pauses, the same frame)
//   manual   manual mode after one pointer move, the pointer still (5 ms pauses)
//   centre   the start run with the pointer resting at the centre of the picture
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "bench/statistics.hpp"
#include "bench/timed_forms.hpp"
#include "frames/frame_set.hpp"
#include "player/form.hpp"
#include "player/player.hpp"
#include "window/geometry.hpp"
#include "window/sdl/pause_sleeper.hpp"
#include "window/sdl/picture.hpp"
#include "window/sdl/sdl_forms.hpp"

namespace radial::bench {
namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

enum class State { kStart, kStopped, kManual, kCentre };

std::optional<State> StateNamed(const std::string& name) {
  if (name == "start") return State::kStart;
  if (name == "stopped") return State::kStopped;
  if (name == "manual") return State::kManual;
  if (name == "centre") return State::kCentre;
  return std::nullopt;
}

// Brings a freshly loaded form into `state` the way input would: through its handlers, and a
// tick where the command needs one to act.
void Enter(Form1& form, State state) {
  SetStartValues(form.variables());
  const ViewPoint centre = ToViewUnits(kClientWidth / 2, kClientHeight / 2);
  switch (state) {
    case State::kStart:
      return;
    case State::kStopped:
      form.Picture1_KeyPress('*');
      form.Tick();
      return;
    case State::kManual:
      form.Picture1_MouseMove(0, 0, centre.X, centre.Y);
      form.Picture1_Click();
      form.Picture1_MouseMove(0, 0, centre.X, centre.Y + 0.1f);
      form.Tick();
      return;
    case State::kCentre:
      form.Picture1_MouseMove(0, 0, centre.X, centre.Y);
      return;
  }
}

struct Periods {
  std::vector<double> periods_ms;
  std::vector<double> shows_ms;
  float k = 0.0f;
};

// Runs `ticks` ticks of a new Form1 in `state` (with `sleeper`, or spinning every pause when
// it is null) and adds their periods.
void Measure(TimedForms& forms, PauseSleeper* sleeper, State state, int ticks, Periods& out) {
  SteadyPauseClock clock;
  std::optional<Form1> form;
  if (sleeper != nullptr) {
    form.emplace(forms, clock, *sleeper);
  } else {
    form.emplace(forms, clock);
  }
  form->LoadFrames();
  Enter(*form, state);
  out.k = form->variables().k;
  forms.pumps().clear();
  // One tick more than periods: a period runs from one tick's pump to the next one's.
  for (int tick = 0; tick <= ticks; ++tick) form->Tick();
  const auto& pumps = forms.pumps();
  for (std::size_t index = 1; index < pumps.size(); ++index) {
    out.periods_ms.push_back(Milliseconds(pumps[index].start - pumps[index - 1].start).count());
    out.shows_ms.push_back(
        Milliseconds(pumps[index].end - pumps[index].start + pumps[index].shown_before).count());
  }
}

// One line a figure, "name value", for scripts/bench.sh: pace_<state>_<how>_<figure>.
void Report(const std::string& prefix, const Periods& measured) {
  const double pause_ms = Milliseconds(PauseSteps(measured.k) * kPauseStep).count();
  const double median_ms = Median(measured.periods_ms);
  const double expected_ms = pause_ms + Median(measured.shows_ms);
  std::fprintf(stderr,
               "pace_bench: %s: k %.1f, %zu periods: median %.3f ms (min %.3f, max %.3f), "
               "pause %.3f ms + one show %.3f ms\n",
               prefix.c_str(), static_cast<double>(measured.k), measured.periods_ms.size(),
               median_ms, *std::min_element(measured.periods_ms.begin(), measured.periods_ms.end()),
               *std::max_element(measured.periods_ms.begin(), measured.periods_ms.end()), pause_ms,
               Median(measured.shows_ms));
  std::printf("%s_period_ms %.4f\n", prefix.c_str(), median_ms);
  std::printf("%s_expected_ms %.4f\n", prefix.c_str(), expected_ms);
  std::printf("%s_deviation_percent %.3f\n", prefix.c_str(),
              100.0 * (median_ms - expected_ms) / expected_ms);
  std::printf("%s_spread_ms %.4f\n", prefix.c_str(),
              Percentile(measured.periods_ms, 99.0) - median_ms);
}

int Run(int ticks, const std::string& state_name, State state, int rounds) {
  SdlForms sdl_forms(DecodeFrames(EmbeddedFrames()));
  TimedForms forms(sdl_forms);
  MonotonicPauseSleeper sleeper([&sdl_forms] { sdl_forms.GatherEvents(); });  // as the program
  Periods slept;
  Periods spun;
  std::fprintf(stderr, "pace_bench: %s, %s, %d rounds of %d ticks\n", SDL_GetCurrentVideoDriver(),
               state_name.c_str(), rounds, ticks);
  for (int round = 0; round < rounds; ++round) {
    // Who goes first alternates, so neither always follows the other.
    const bool sleep_first = round % 2 == 0;
    Measure(forms, sleep_first ? &sleeper : nullptr, state, ticks, sleep_first ? slept : spun);
    Measure(forms, sleep_first ? nullptr : &sleeper, state, ticks, sleep_first ? spun : slept);
  }
  Report("pace_" + state_name + "_sleep", slept);
  Report("pace_" + state_name + "_spin", spun);
  return 0;
}

}  // namespace
}  // namespace radial::bench

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 100;
  const std::string state_name = argc > 2 ? argv[2] : "start";
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 1;
  const std::optional<radial::bench::State> state = radial::bench::StateNamed(state_name);
  if (ticks < 2 || !state || rounds < 1) {
    std::fprintf(stderr,
                 "usage: pace_bench [ticks >= 2] [start|stopped|manual|centre] "
                 "[rounds >= 1]\n");
    return 2;
  }
  try {
    return radial::bench::Run(ticks, state_name, *state, rounds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pace_bench: %s\n", error.what());
    return 1;
  }
}
