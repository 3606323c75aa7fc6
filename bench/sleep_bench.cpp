// How late a sleep wakes on this machine, and what spinning the end of a pause buys: the
// numbers behind the pause's spin stretch (kSpinStretch in player/form.hpp).
//
// First, sleeps toward absolute deadlines on the monotonic clock (clock_nanosleep with
// TIMER_ABSTIME, as the program's pause sleeper does), with the process's default timer slack
// (50 us on Linux) and with it made 1 ns: how far past each deadline the steady clock reads on
// waking. Then whole pauses as Delay waits them: sleep until a stretch before the deadline,
// spin the rest, for several stretches (0: sleep only; "spin": spin only): how late each pause
// ends and how much processor time it costs.
//
//   sleep_bench [sleeps per case]
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

double Percentile(std::vector<double> values, double percent) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(percent / 100.0 * values.size()));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

nanoseconds Now() { return std::chrono::steady_clock::now().time_since_epoch(); }

nanoseconds ProcessorTime() {
  timespec spent{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
  return std::chrono::seconds(spent.tv_sec) + nanoseconds(spent.tv_nsec);
}

void SleepUntil(nanoseconds wake) {
  timespec at{};
  at.tv_sec = static_cast<time_t>(wake.count() / 1'000'000'000);
  at.tv_nsec = static_cast<long>(wake.count() % 1'000'000'000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
  }
}

void Report(const char* name, const std::vector<double>& late_us) {
  std::fprintf(stderr, "  %-28s late: median %7.1f  p90 %7.1f  p99 %7.1f  max %7.1f us\n", name,
               Percentile(late_us, 50), Percentile(late_us, 90), Percentile(late_us, 99),
               *std::max_element(late_us.begin(), late_us.end()));
  // "name value" lines for scripts/bench.sh.
  std::printf("%s_median_us %.1f\n", name, Percentile(late_us, 50));
  std::printf("%s_p99_us %.1f\n", name, Percentile(late_us, 99));
}

// Lateness of `count` plain sleeps of `length`.
void PlainSleeps(const char* name, nanoseconds length, int count) {
  std::vector<double> late_us;
  for (int i = 0; i < count; ++i) {
    const nanoseconds deadline = Now() + length;
    SleepUntil(deadline);
    late_us.push_back(static_cast<double>((Now() - deadline).count()) / 1000.0);
  }
  Report(name, late_us);
}

// Pauses of `length`, slept until `stretch` before their deadline and spun the rest (a
// negative stretch: spun whole). Reports lateness and the share of a core they cost.
void Pauses(const char* name, nanoseconds length, nanoseconds stretch, int count) {
  std::vector<double> late_us;
  const nanoseconds cpu_before = ProcessorTime();
  const nanoseconds wall_before = Now();
  for (int i = 0; i < count; ++i) {
    const nanoseconds deadline = Now() + length;
    if (stretch >= nanoseconds{0} && length > stretch) SleepUntil(deadline - stretch);
    nanoseconds now = Now();
    while (now < deadline) now = Now();
    late_us.push_back(static_cast<double>((now - deadline).count()) / 1000.0);
  }
  const double cpu_share = 100.0 * static_cast<double>((ProcessorTime() - cpu_before).count()) /
                           static_cast<double>((Now() - wall_before).count());
  Report(name, late_us);
  std::fprintf(stderr, "  %-28s cpu %.2f %% of a core\n", "", cpu_share);
  std::printf("%s_cpu_percent %.2f\n", name, cpu_share);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 200;
  if (count < 1) {
    std::fprintf(stderr, "usage: sleep_bench [sleeps per case >= 1]\n");
    return 2;
  }
  std::fprintf(stderr, "sleep_bench: %d sleeps a case\n", count);
  PlainSleeps("sleep_default_slack_1ms", microseconds(1000), count);
  PlainSleeps("sleep_default_slack_5ms", microseconds(5000), count);
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  PlainSleeps("sleep_1ns_slack_100us", microseconds(100), count);
  PlainSleeps("sleep_1ns_slack_1ms", microseconds(1000), count);
  PlainSleeps("sleep_1ns_slack_5ms", microseconds(5000), count);
  const nanoseconds pause = microseconds(20000);
  Pauses("pause_20ms_spin_only", pause, nanoseconds{-1}, count);
  Pauses("pause_20ms_sleep_only", pause, nanoseconds{0}, count);
  Pauses("pause_20ms_stretch_250us", pause, microseconds(250), count);
  Pauses("pause_20ms_stretch_500us", pause, microseconds(500), count);
  Pauses("pause_20ms_stretch_1000us", pause, microseconds(1000), count);
  Pauses("pause_20ms_stretch_2000us", pause, microseconds(2000), count);
  return 0;
}
