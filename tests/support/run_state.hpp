// The player's four run states by name, for the tests: the (n, m, mm) that every tick must leave,
// their names in failure messages, and the one check that a state is one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <ostream>

#include "player/player.hpp"

namespace radial::fake {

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

// Which of the four run states `state` is, as its place in kAllRunStates (the order of
// start, forward, backward, stopped); nullopt for a combination that is none of them.
inline std::optional<std::size_t> RunStateIndex(const RunState& state) {
  for (std::size_t index = 0; index < std::size(kAllRunStates); ++index) {
    if (kAllRunStates[index] == state) return index;
  }
  return std::nullopt;
}

inline RunState RunStateOf(const PlayerVariables& v) { return {v.n, v.m, v.mm}; }

inline void SetRunState(PlayerVariables& v, RunState state) {
  v.n = state.n;
  v.m = state.m;
  v.mm = state.mm;
}

}  // namespace radial::fake
