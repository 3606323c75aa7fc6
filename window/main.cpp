// The program's entry on every platform: start the layer (program.hpp; each layer defines how),
// activate Form1 on it, and turn the way the program ends into its exit status. The platform
// owns main, so the player stays free of it.
#include <exception>
#include <memory>

#include "frames/frame_set.hpp"
#include "player/form.hpp"
#include "window/errors.hpp"
#include "window/program.hpp"
#include "window/startup_trace.hpp"

namespace {

int Run() {
  radial::SteadyPauseClock clock;
  const std::unique_ptr<radial::StartedLayer> layer =
      radial::StartLayer(radial::EmbeddedFrames(), clock);
  const int status = radial::StatusOfRun(
      [&layer, &clock] {
        radial::Form1 form(layer->forms(), clock, layer->sleeper());
        layer->Activating(form.variables());
        form.Form_Activate();
      },
      [&layer](const char* what) { layer->ShowRunTimeError(what); });
  layer->Ended(status);
  return status;
}

}  // namespace

int main() {
  radial::MarkStartup(radial::StartupMark::kMain);
  try {
    return Run();
  } catch (const radial::StartupError& error) {
    radial::ShowStartupFailure(error);
    return 1;
  } catch (const std::exception& error) {
    radial::ShowFailure(error.what());
    return 1;
  }
}
