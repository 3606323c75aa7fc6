// The program's entry: take SIGINT and SIGTERM (quit_signals.hpp), start it (start_up.hpp: the
// environment settled, then the frame set decoded on a second thread while SDL's video starts
// and the window is built), activate Form1, and turn the way the program ends into its exit
// status. The platform owns main, so the player stays free of SDL.
#include <chrono>
#include <cstdio>
#include <exception>

#include "frames/frame_set.hpp"
#include "player/form.hpp"
#include "window/errors.hpp"
#include "window/sdl/pause_sleeper.hpp"
#include "window/sdl/quit_signals.hpp"
#include "window/sdl/report.hpp"
#include "window/sdl/sdl_forms.hpp"
#include "window/sdl/start_up.hpp"
#include "window/startup_trace.hpp"

namespace {

int Run() {
  // Decoding and SDL's X start each take about as long as the other, and the machine has a
  // core for each. Joined before the window shows; the player's thread is this one alone.
  radial::StartedProgram program(radial::EmbeddedFrames());
  radial::SdlForms& platform = program.platform();
  return radial::StatusOfRun(
      [&platform] {
        radial::SteadyPauseClock clock;
        radial::MonotonicPauseSleeper sleeper([&platform] { platform.GatherEvents(); },
                                              [&platform](std::chrono::milliseconds longest) {
                                                return platform.WaitForEvent(longest);
                                              });
        radial::Form1 form(platform, clock, sleeper);
        form.Form_Activate();
      },
      [&platform](const char* what) { radial::ReportRunTimeError(what, platform.window()); });
}

}  // namespace

int main() {
  radial::MarkStartup(radial::StartupMark::kMain);
  // Before anything that can wait: SIGINT and SIGTERM end even a start that hangs.
  const radial::QuitSignals quit_signals;
  try {
    return Run();
  } catch (const radial::StartupError& error) {
    std::fprintf(stderr, "%s\n", radial::StartupFailureLine(error).c_str());
    return 1;
  } catch (const std::exception& error) {
    radial::ReportRunTimeError(error.what(), nullptr);
    return 1;
  }
}
