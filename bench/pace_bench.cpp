// The pace of the start run as the program runs it: Form1 on the SDL forms run time, the
// real Delay on the steady clock, the real repaint. Times 100 ticks from pump to pump and
// compares their median with the pause of the start pause count plus what one show costs
// (the pump that repaints), and prints the spread (99th percentile minus median). Run it on a
// display (scripts/bench.sh runs it under Xvfb).
//
//   pace_bench [ticks]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "bench/statistics.hpp"
#include "frames/frame_set.hpp"
#include "player/form.hpp"
#include "player/player.hpp"
#include "window/jpeg.hpp"
#include "window/sdl_forms.hpp"

namespace radial::bench {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// The forms run time, with the start and the end of every pump noted.
class TimedForms final : public Forms {
 public:
  explicit TimedForms(Forms& forms) : forms_(forms) {}

  void Attach(FormEvents& events) override { forms_.Attach(events); }
  const IPictureDisp& ImagePicture(int number) override { return forms_.ImagePicture(number); }
  void SetPicture(const IPictureDisp* picture) override { forms_.SetPicture(picture); }
  void DoEvents() override {
    const auto start = Clock::now();
    forms_.DoEvents();
    pumps_.push_back({start, Clock::now()});
  }
  void Cls() override { forms_.Cls(); }
  // Both end the program by throwing; the calls below never return.
  [[noreturn]] void End() override {
    forms_.End();
    std::abort();
  }
  [[noreturn]] void RaiseRunTimeError(std::string_view what) override {
    forms_.RaiseRunTimeError(what);
    std::abort();
  }

  struct Pump {
    Clock::time_point start;
    Clock::time_point end;
  };
  std::vector<Pump>& pumps() { return pumps_; }

 private:
  Forms& forms_;
  std::vector<Pump> pumps_;
};

int Run(int ticks) {
  SdlForms sdl_forms(DecodeFrames(EmbeddedFrames()));
  TimedForms forms(sdl_forms);
  SteadyPauseClock clock;
  Form1 form(forms, clock);
  form.LoadFrames();
  SetStartValues(form.variables());
  forms.pumps().clear();
  // One tick more than periods: a period runs from one tick's pump to the next one's.
  for (int tick = 0; tick <= ticks; ++tick) form.Tick();

  std::vector<double> periods_ms;
  std::vector<double> shows_ms;
  const auto& pumps = forms.pumps();
  for (std::size_t index = 1; index < pumps.size(); ++index) {
    periods_ms.push_back(Milliseconds(pumps[index].start - pumps[index - 1].start).count());
    shows_ms.push_back(Milliseconds(pumps[index].end - pumps[index].start).count());
  }
  const double pause_ms = Milliseconds(PauseSteps(kStartPauseCount) * kPauseStep).count();
  const double median_ms = Median(periods_ms);
  const double show_ms = Median(shows_ms);
  const double expected_ms = pause_ms + show_ms;
  std::fprintf(stderr,
               "pace_bench: %s, %d ticks: period median %.3f ms (min %.3f, max %.3f), "
               "one show %.3f ms\n",
               SDL_GetCurrentVideoDriver(), ticks, median_ms,
               *std::min_element(periods_ms.begin(), periods_ms.end()),
               *std::max_element(periods_ms.begin(), periods_ms.end()), show_ms);
  // One line a figure, "name value", for scripts/bench.sh.
  std::printf("pace_period_ms %.3f\n", median_ms);
  std::printf("pace_expected_ms %.3f\n", expected_ms);
  std::printf("pace_deviation_percent %.3f\n", 100.0 * (median_ms - expected_ms) / expected_ms);
  std::printf("pace_spread_ms %.3f\n", Percentile(periods_ms, 99.0) - median_ms);
  return 0;
}

}  // namespace
}  // namespace radial::bench

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 100;
  if (ticks < 2) {
    std::fprintf(stderr, "usage: pace_bench [ticks >= 2]\n");
    return 2;
  }
  try {
    return radial::bench::Run(ticks);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pace_bench: %s\n", error.what());
    return 1;
  }
}
