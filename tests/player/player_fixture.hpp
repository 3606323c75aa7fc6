// What the player's tests share: the four run states by name, a whole-variables comparison,
// FormRig, which runs Form1 on the fake platform and keeps what every pump saw, and Scenario,
// the one shape of a scripted run with its runner.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "player/form.hpp"
#include "player/player.hpp"
#include "tests/support/fake_forms.hpp"
#include "tests/support/run_state.hpp"

namespace radial::player_test {

using fake::kAllRunStates;
using fake::kBackwardRun;
using fake::kForwardRun;
using fake::kStartRun;
using fake::kStopped;
using fake::RunState;
using fake::RunStateOf;
using fake::SetRunState;

// All ten variables, for comparing a whole state before and after.
inline auto AsTuple(const PlayerVariables& v) {
  return std::tuple(v.l, v.n, v.m, v.mm, v.k, v.nm, v.yyy, v.n1, v.m1, v.mm1);
}

// A state in which every variable holds a value of its own, so that a write to the wrong one
// shows.
inline PlayerVariables Distinctive(RunState state, std::int32_t frame, std::int32_t mode) {
  PlayerVariables v;
  v.l = frame;
  SetRunState(v, state);
  v.k = 1234.5f;
  v.nm = mode;
  v.yyy = 6.25f;
  v.n1 = -1;
  v.m1 = 1;
  v.mm1 = 0;
  return v;
}

// Form1 on the fake platform. Script events with forms.At(...) or AfterTick(...), then run.
class FormRig {
 public:
  FormRig() {
    forms.OnPump([this](int pump) {
      at_pump_.resize(static_cast<std::size_t>(pump) + 1);
      readings_at_pump_.resize(static_cast<std::size_t>(pump) + 1);
      at_pump_[static_cast<std::size_t>(pump)] = form.variables();
      readings_at_pump_[static_cast<std::size_t>(pump)] = clock.readings();
    });
  }
  FormRig(const FormRig&) = delete;
  FormRig& operator=(const FormRig&) = delete;

  fake::FakeForms forms;
  // One reading outlasts every pause these tests set up (k up to about a million), so each
  // count reads the clock twice, and a count below 0 not at all.
  fake::FakePauseClock clock{std::chrono::seconds(1)};
  Form1 form{forms, clock};

  // Delivers `event` in the pump at the end of tick `tick`, so tick + 1 sees it.
  void AfterTick(int tick, fake::InputEvent event) { forms.At(fake::TickPump(tick), event); }
  void AfterTick(int tick, std::initializer_list<fake::InputEvent> events) {
    forms.At(fake::TickPump(tick), events);
  }

  // Runs Form_Activate through the loading and `ticks` ticks, then stops it.
  fake::RunEnd RunTicks(int ticks) {
    forms.StopAfterPump(fake::TickPump(ticks));
    return fake::RunFormActivate(form);
  }

  // The frames that ticks 1, 2, ... showed (without the loading's frame 0).
  std::vector<int> TickFrames() const {
    const std::vector<int>& shown = forms.shown();
    if (shown.empty()) return {};
    return {shown.begin() + 1, shown.end()};
  }

  // The variables as they were when pump `pump` began, before its events.
  const PlayerVariables& AtPump(int pump) const {
    return at_pump_.at(static_cast<std::size_t>(pump));
  }
  // The variables as tick `tick` left them.
  const PlayerVariables& LeftByTick(int tick) const { return AtPump(fake::TickPump(tick)); }

  // How often the pause of tick `tick` read the clock: 0 when it counted no step.
  std::int64_t ClockReadingsInTick(int tick) const {
    const auto pump = static_cast<std::size_t>(fake::TickPump(tick));
    return readings_at_pump_.at(pump) - readings_at_pump_.at(pump - 1);
  }

 private:
  std::vector<PlayerVariables> at_pump_;        // index 0 unused: pumps count from 1
  std::vector<std::int64_t> readings_at_pump_;  // clock readings so far, as each pump began
};

// ---- Scenarios: a script through the platform and what the ticks must show ----------------

// The scenario ends with the program ended in the pump of its last tick.
inline constexpr std::nullopt_t kEnded = std::nullopt;

struct Scenario {
  const char* name;
  // (after tick, event): delivered in the pump at the end of that tick, in the order listed.
  // After tick 0 is the last pump of the loading.
  std::vector<std::pair<int, fake::InputEvent>> script;
  std::vector<int> frames;  // shown by ticks 1, 2, ...
  // The run state as the last tick left it, or kEnded: the program ended (Cls, then End) in
  // the pump of the last tick.
  std::optional<RunState> last;
  std::vector<std::pair<int, float>> pace = {};  // (tick, k as that tick left it)
  friend void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }
};

// Names each instance of a TEST_P over scenarios after its scenario.
struct ScenarioName {
  template <typename ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return info.param.name;
  }
};

// Runs the scenario on `rig` through the loading and its ticks (and five ticks more when it
// must end, so that a missed ending shows) and checks it: the frames shown, the end state, the
// pace, and that no handler showed, pumped or took a picture.
inline void RunScenario(const Scenario& scenario, FormRig& rig) {
  for (const auto& [tick, event] : scenario.script) rig.AfterTick(tick, event);
  const int ticks = static_cast<int>(scenario.frames.size());
  if (scenario.last == kEnded) {
    ASSERT_EQ(rig.RunTicks(ticks + 5), fake::RunEnd::kProgramEnded);
    EXPECT_TRUE(rig.forms.EndedAfterCls());
    EXPECT_EQ(rig.forms.pumps(), fake::TickPump(ticks));
  } else {
    ASSERT_EQ(rig.RunTicks(ticks), fake::RunEnd::kScriptStopped);
    EXPECT_EQ(RunStateOf(rig.LeftByTick(ticks)), *scenario.last);
  }
  EXPECT_EQ(rig.TickFrames(), scenario.frames);
  for (const auto& [tick, k] : scenario.pace) {
    EXPECT_EQ(rig.LeftByTick(tick).k, k) << "tick " << tick;
  }
  EXPECT_EQ(rig.forms.calls_from_handlers(), 0);
}

}  // namespace radial::player_test
