// The page's program: decode the frame set, hand it to the page's canvas (fitted to the
// page), activate Form1, and say in the page how the program ended. The
// endless main loop runs as it is: its pauses hand the page's thread back to the browser
// (main_thread.hpp).
#include <cstdio>
#include <exception>
#include <string>

#include "frames/frame_set.hpp"
#include "player/form.hpp"
#include "window/errors.hpp"
#include "window/frame_pixels.hpp"
#include "window/web/main_thread.hpp"
#include "window/web/page.hpp"
#include "window/web/page_forms.hpp"

namespace {

void ShowFailure(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  radial_page_failed(line.c_str());
}

int Run() {
  radial::SteadyPauseClock clock;
  radial::MainThread main_thread(clock);
  // Every frame is decoded before anything shows, so a frame that does not decode ends the
  // program with the view never drawn.
  radial::PageForms forms(
      radial::DecodeFramePixels(radial::EmbeddedFrames(), radial::PixelLayout::kRgba), main_thread);
  const int status = radial::StatusOfRun(
      [&forms, &main_thread, &clock] {
        radial::PagePauseSleeper sleeper(main_thread, clock);
        radial::Form1 form(forms, clock, sleeper);
        forms.Watch(form.variables());
        form.Form_Activate();
      },
      [](const char* what) { ShowFailure(radial::RunTimeErrorLine(what)); });
  if (status == 0) radial_page_ended();
  return status;
}

}  // namespace

int main() {
  try {
    return Run();
  } catch (const radial::StartupError& error) {
    ShowFailure(radial::StartupFailureLine(error));
    return 1;
  } catch (const std::exception& error) {
    ShowFailure(radial::RunTimeErrorLine(error.what()));
    return 1;
  }
}
