// The player's cost per tick without its pause: the frame move, each input handler as the
// pump calls it, and a whole tick of Form1 with k below 0 on a platform that does nothing.
// Nanoseconds; the pause itself is timed by pace_bench.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "player/form.hpp"
#include "player/player.hpp"
#include "tests/support/quiet_forms.hpp"

namespace radial::bench {
namespace {

// ---- The frame move ---------------------------------------------------------------------

// A run state (n, m, mm) as the last tick left it, and the command a handler leaves in n
// (0: none). Every iteration starts from them again, since a command changes the run state.
struct MoveCase {
  const char* name;
  std::int16_t n;
  std::int32_t m;
  std::int32_t mm;
  std::int16_t command;
};

constexpr MoveCase kMoveCases[] = {
    {"start_run", 1, 0, 0, 0},
    {"backward_run", 1, 1, 0, 0},
    {"stopped", 0, 0, 0, 0},
    {"run_forward_command", 1, 0, 0, kRunForward},
    {"run_backward_command", 1, 0, 0, kRunBackward},
    {"step_forward_in_backward_run", 1, 1, 0, kStepForward},
    {"step_back_when_stopped", 0, 0, 0, kStepBack},
};

void BM_MoveFrame(benchmark::State& state, const MoveCase& move) {
  PlayerVariables v;
  for (auto _ : state) {
    v.n = move.command != 0 ? move.command : move.n;
    v.m = move.m;
    v.mm = move.mm;
    benchmark::DoNotOptimize(v);
    MoveFrame(v);
    benchmark::DoNotOptimize(v);
  }
}

// ---- The handlers, called through the event procedures as the pump calls them -----------

// Form1 on the quiet fake platform (no script, no growing record), with the frames loaded and the
// start values set.
struct LoadedForm {
  fake::QuietForms forms;
  SteadyPauseClock clock;
  Form1 form{forms, clock};
  LoadedForm() {
    form.LoadFrames();
    SetStartValues(form.variables());
  }
  // The event procedures as the pump sees them: through the interface, so the calls stay
  // virtual as in DoEvents.
  FormEvents& events() {
    FormEvents* events = &form;
    benchmark::DoNotOptimize(events);
    return *events;
  }
};

// The four commands, and a key that is ignored.
struct KeyCase {
  const char* name;
  char typed;
};
constexpr KeyCase kKeyCases[] = {
    {"plus", '+'}, {"minus", '-'}, {"slash", '/'}, {"star", '*'}, {"ignored", 'a'}};

void BM_KeyPress(benchmark::State& state, char typed) {
  const auto key = static_cast<std::int16_t>(typed);
  LoadedForm loaded;
  FormEvents& events = loaded.events();
  for (auto _ : state) {
    events.Picture1_KeyPress(key);
    benchmark::DoNotOptimize(loaded.form.variables());
  }
}

void BM_MouseMove(benchmark::State& state, bool manual) {
  LoadedForm loaded;
  FormEvents& events = loaded.events();
  if (manual) events.Picture1_Click();
  // Alternating heights, so that the manual mode steps forward and back in turn.
  float Y = 5.0f;
  for (auto _ : state) {
    Y = 12.0f - Y;
    benchmark::DoNotOptimize(Y);
    events.Picture1_MouseMove(0, 0, 7.5f, Y);
    benchmark::DoNotOptimize(loaded.form.variables());
  }
}
BENCHMARK_CAPTURE(BM_MouseMove, normal_mode, false);
BENCHMARK_CAPTURE(BM_MouseMove, manual_mode, true);

// Every click switches the mode: entering and leaving alternate.
void BM_Click(benchmark::State& state) {
  LoadedForm loaded;
  FormEvents& events = loaded.events();
  for (auto _ : state) {
    events.Picture1_Click();
    benchmark::DoNotOptimize(loaded.form.variables());
  }
}
BENCHMARK(BM_Click);

// ---- A whole tick -----------------------------------------------------------------------

// k below 0: Delay counts nothing and pumps once, so this is the move, the show and the
// pump's call, with the platform doing nothing.
void BM_Tick(benchmark::State& state) {
  LoadedForm loaded;
  loaded.form.variables().k = -1.0f;
  for (auto _ : state) {
    loaded.form.Tick();
    benchmark::DoNotOptimize(loaded.forms.shown());
  }
}
BENCHMARK(BM_Tick);

}  // namespace
}  // namespace radial::bench

int main(int argc, char** argv) {
  using namespace radial::bench;
  for (const MoveCase& move : kMoveCases) {
    benchmark::RegisterBenchmark((std::string("BM_MoveFrame/") + move.name).c_str(), BM_MoveFrame,
                                 move);
  }
  for (const KeyCase& key : kKeyCases) {
    benchmark::RegisterBenchmark((std::string("BM_KeyPress/") + key.name).c_str(), BM_KeyPress,
                                 key.typed);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
