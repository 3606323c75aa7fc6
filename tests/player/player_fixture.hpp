// What the player's tests share: the four run states by name, a whole-variables comparison,
// and FormRig, which runs Form1 on the fake platform and keeps what every pump saw.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <tuple>
#include <vector>

#include "player/form.hpp"
#include "player/player.hpp"
#include "tests/support/fake_forms.hpp"

namespace radial::player_test {

// (n, m, mm): the run state at the end of a tick.
struct RunState {
  std::int16_t n;
  std::int32_t m;
  std::int32_t mm;
  friend bool operator==(const RunState&, const RunState&) = default;
};

inline constexpr RunState kStartRun{1, 0, 0};
inline constexpr RunState kForwardRun{1, 0, 1};
inline constexpr RunState kBackwardRun{1, 1, 0};
inline constexpr RunState kStopped{0, 0, 0};
inline constexpr RunState kAllRunStates[] = {kStartRun, kForwardRun, kBackwardRun, kStopped};

inline std::ostream& operator<<(std::ostream& out, const RunState& state) {
  if (state == kStartRun) return out << "start run";
  if (state == kForwardRun) return out << "forward run";
  if (state == kBackwardRun) return out << "backward run";
  if (state == kStopped) return out << "stopped";
  return out << "(n=" << state.n << ", m=" << state.m << ", mm=" << state.mm << ")";
}

inline RunState RunStateOf(const PlayerVariables& v) { return {v.n, v.m, v.mm}; }

inline void SetRunState(PlayerVariables& v, RunState state) {
  v.n = state.n;
  v.m = state.m;
  v.mm = state.mm;
}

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

}  // namespace radial::player_test
