// The program's entry on Windows: decode the frame set on a second thread while the window is
// made, activate Form1, and turn the way the program ends into its exit status. A program of
// the GUI subsystem: no console window opens with it.
#include <exception>

#include "frames/frame_set.hpp"
#include "player/form.hpp"
#include "window/errors.hpp"
#include "window/frame_pixels.hpp"
#include "window/startup_trace.hpp"
#include "window/win32/pause_sleeper.hpp"
#include "window/win32/report.hpp"
#include "window/win32/win32_forms.hpp"

namespace {

int Run() {
  // Joined before the window shows; the player's thread is this one alone. BGRX bytes are a
  // 32-bit DIB's, so the frames are drawn straight from the block.
  radial::BackgroundDecoding decoding(radial::EmbeddedFrames(), radial::PixelLayout::kBgrx);
  radial::WaitableTimerPauseSleeper sleeper;  // a system without a timer fails before a window
  radial::Win32Forms platform([&decoding] { return decoding.Take(); });
  return radial::StatusOfRun(
      [&platform, &sleeper] {
        radial::SteadyPauseClock clock;
        radial::Form1 form(platform, clock, sleeper);
        form.Form_Activate();
      },
      [&platform](const char* what) { radial::ReportRunTimeError(what, platform.window()); });
}

}  // namespace

int main() {
  radial::MarkStartup(radial::StartupMark::kMain);
  try {
    return Run();
  } catch (const radial::StartupError& error) {
    radial::ReportStartupFailure(error);
    return 1;
  } catch (const std::exception& error) {
    radial::ReportRunTimeError(error.what(), nullptr);
    return 1;
  }
}
