// The start run's pace as the program runs it on Windows: Form1 on the Win32 forms run time,
// the real Delay on the steady clock with the waitable-timer sleeper, the real painting. Times
// the ticks from pump to pump and each pump (the show), and compares the median tick with
// 100 ms plus the median show. Run under Wine by scripts/windows.sh --bench.
//
//   win32_pace_bench [ticks]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "bench/statistics.hpp"
#include "bench/timed_forms.hpp"
#include "frames/frame_set.hpp"
#include "player/form.hpp"
#include "player/player.hpp"
#include "window/frame_pixels.hpp"
#include "window/win32/pause_sleeper.hpp"
#include "window/win32/win32_forms.hpp"

int main(int argc, char** argv) {
  using namespace radial;
  using Milliseconds = std::chrono::duration<double, std::milli>;
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 100;
  try {
    Win32Forms win32_forms([] { return DecodeFramePixels(EmbeddedFrames(), PixelLayout::kBgrx); });
    bench::TimedForms forms(win32_forms);
    SteadyPauseClock clock;
    WaitableTimerPauseSleeper sleeper;
    Form1 form(forms, clock, sleeper);
    form.LoadFrames();
    SetStartValues(form.variables());
    forms.pumps().clear();
    for (int tick = 0; tick <= ticks; ++tick) form.Tick();
    std::vector<double> periods;
    std::vector<double> shows;
    const auto& pumps = forms.pumps();
    for (std::size_t i = 1; i < pumps.size(); ++i) {
      periods.push_back(Milliseconds(pumps[i].start - pumps[i - 1].start).count());
      shows.push_back(Milliseconds(pumps[i].end - pumps[i].start + pumps[i].shown_before).count());
    }
    const double period = bench::Median(periods);
    const double show = bench::Median(shows);
    std::printf(
        "start run under Wine, %d ticks (%s timer): period median %.3f ms, p99 %.3f ms; "
        "show median %.3f ms; period against 100 ms plus one show: %+.3f %%\n",
        ticks, sleeper.high_resolution() ? "high-resolution" : "plain", period,
        bench::Percentile(periods, 99), show, 100.0 * (period / (100.0 + show) - 1.0));
  } catch (const ProgramEnded&) {
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "win32_pace_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
