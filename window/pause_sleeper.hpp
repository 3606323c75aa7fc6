// The pause's sleeper on this platform: sleeps toward an absolute deadline on the monotonic
// clock, the clock SteadyPauseClock reads, with the process's timer slack made as small as
// the kernel allows so that a wake-up is not pushed later to be batched with others.
#pragma once

#include <chrono>

#include "player/form.hpp"

namespace radial {

class MonotonicPauseSleeper final : public PauseSleeper {
 public:
  // Sets the process's timer slack to 1 ns (it applies to the whole process, which sleeps
  // nowhere else). A kernel that refuses keeps its default of 50 us; the spin stretch covers
  // that too.
  MonotonicPauseSleeper();
  void SleepUntil(std::chrono::nanoseconds wake) override;
};

}  // namespace radial
