// The player's cost per tick without its pause: the frame move, each input handler as the
// pump calls it, and a whole tick of Form1 with k below 0 on a platform that does nothing.
// Nanoseconds; the pause itself is timed by pace_bench.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/null_forms.hpp"
#include "player/form.hpp"
#include "player/player.hpp"

namespace radial::bench {
namespace {

// ---- The frame move ---------------------------------------------------------------------

// A run state (n, m, mm) as the last tick left it, and the command a handler leaves in n
// before every move (0: none).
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

void BM_MoveFrame(benchmark::State& state) {
  const MoveCase& move = kMoveCases[state.range(0)];
  state.SetLabel(move.name);
  PlayerVariables v;
  v.n = move.n;
  v.m = move.m;
  v.mm = move.mm;
  for (auto _ : state) {
    if (move.command != 0) v.n = move.command;
    benchmark::DoNotOptimize(v);
    MoveFrame(v);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_MoveFrame)->DenseRange(0, std::size(kMoveCases) - 1);

// ---- The handlers, called through the event procedures as the pump calls them -----------

// Form1 on the null platform, with the frames loaded and the start values set.
struct LoadedForm {
  NullForms forms;
  SteadyPauseClock clock;
  Form1 form{forms, clock};
  LoadedForm() {
    form.LoadFrames();
    SetStartValues(form.variables());
  }
  FormEvents& events() { return form; }
};

void BM_KeyPress(benchmark::State& state) {
  const auto key = static_cast<std::int16_t>(state.range(0));
  state.SetLabel(std::string("key '") + static_cast<char>(key) + "'");
  LoadedForm loaded;
  FormEvents& events = loaded.events();
  for (auto _ : state) {
    events.Picture1_KeyPress(key);
    benchmark::DoNotOptimize(loaded.form.variables());
  }
}
// The four commands, and a key that is ignored.
BENCHMARK(BM_KeyPress)->Arg('+')->Arg('-')->Arg('/')->Arg('*')->Arg('a');

void BM_MouseMove(benchmark::State& state) {
  const bool manual = state.range(0) != 0;
  state.SetLabel(manual ? "manual mode" : "normal mode");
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
BENCHMARK(BM_MouseMove)->Arg(0)->Arg(1);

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
  state.counters["pumps"] = static_cast<double>(loaded.forms.pumps());
}
BENCHMARK(BM_Tick);

}  // namespace
}  // namespace radial::bench

BENCHMARK_MAIN();
