// How late the pause's waitable timers wake, the numbers behind keeping the shared spin
// stretch (kSpinStretch in player/form.hpp) on Windows: the high-resolution timer and the
// plain one with the system's timer period at 1 ms, each asked to sleep the bulk of the start
// pace's pause (100 ms less the stretch), of the manual pace's (5 ms less it) and 1 ms; how
// far past each deadline the steady clock reads on waking, and the share of wake-ups later
// than the stretch (those end their pause late).
//
//   win32_sleep_bench [sleeps per case]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/statistics.hpp"
#include "player/form.hpp"
#include "window/win32/pause_sleeper.hpp"

namespace {

using std::chrono::nanoseconds;
using Timer = radial::WaitableTimerPauseSleeper::Timer;

nanoseconds Now() { return std::chrono::steady_clock::now().time_since_epoch(); }

}  // namespace

int main(int argc, char** argv) {
  const int sleeps = argc > 1 ? std::atoi(argv[1]) : 200;
  const nanoseconds lengths[] = {std::chrono::milliseconds(100) - radial::kSpinStretch,
                                 std::chrono::milliseconds(5) - radial::kSpinStretch,
                                 std::chrono::milliseconds(1)};
  std::printf("%-16s %10s %10s %10s %10s %10s %12s\n", "timer", "sleep us", "median us", "p90 us",
              "p99 us", "max us", "> stretch %");
  for (const Timer timer : {Timer::kBest, Timer::kPlain}) {
    radial::WaitableTimerPauseSleeper sleeper(timer);
    const char* name = sleeper.high_resolution() ? "high-resolution" : "plain, 1 ms";
    for (const nanoseconds length : lengths) {
      std::vector<double> late_us;
      int beyond_stretch = 0;
      for (int i = 0; i < sleeps; ++i) {
        const nanoseconds wake = Now() + length;
        sleeper.SleepUntil(wake);
        const nanoseconds late = Now() - wake;
        late_us.push_back(static_cast<double>(late.count()) / 1000.0);
        if (late > radial::kSpinStretch) ++beyond_stretch;
      }
      std::printf("%-16s %10.0f %10.1f %10.1f %10.1f %10.1f %12.1f\n", name,
                  static_cast<double>(length.count()) / 1000.0, radial::bench::Median(late_us),
                  radial::bench::Percentile(late_us, 90), radial::bench::Percentile(late_us, 99),
                  radial::bench::Percentile(late_us, 100), 100.0 * beyond_stretch / sleeps);
      std::fflush(stdout);
    }
  }
  return 0;
}
