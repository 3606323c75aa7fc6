// How the page starts (window/program.hpp): the frame set decoded before anything shows, the
// canvas taken as the window, and the page saying how the program ended or failed. The endless
// main loop runs as it is: its pauses hand the page's thread back to the browser
// (main_thread.hpp).
#include <cstdio>
#include <memory>
#include <string>

#include "window/frame_pixels.hpp"
#include "window/program.hpp"
#include "window/web/main_thread.hpp"
#include "window/web/page.hpp"
#include "window/web/page_forms.hpp"

namespace radial {
namespace {

void ShowLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  radial_page_failed(line.c_str());
}

class PageLayer final : public StartedLayer {
 public:
  // Every frame is decoded before anything shows, so a frame that does not decode ends the
  // program with the view never drawn.
  PageLayer(std::span<const EmbeddedFrame, kFrameCount> frames, PauseClock& clock)
      : main_thread_(clock),
        forms_(DecodeFramePixels(frames, PixelLayout::kRgba), main_thread_),
        sleeper_(main_thread_, clock, forms_) {}
  Forms& forms() override { return forms_; }
  PauseSleeper& sleeper() override { return sleeper_; }
  void Activating(const PlayerVariables& variables) override { forms_.Watch(variables); }
  void ShowRunTimeError(const char* what) override { ShowLine(RunTimeErrorLine(what)); }
  void Ended(int status) override {
    if (status == 0) radial_page_ended();
  }

 private:
  MainThread main_thread_;
  PageForms forms_;
  PagePauseSleeper sleeper_;
};

}  // namespace

std::unique_ptr<StartedLayer> StartLayer(std::span<const EmbeddedFrame, kFrameCount> frames,
                                         PauseClock& clock) {
  return std::make_unique<PageLayer>(frames, clock);
}

void ShowStartupFailure(const StartupError& error) { ShowLine(StartupFailureLine(error)); }

void ShowFailure(const char* what) { ShowLine(RunTimeErrorLine(what)); }

}  // namespace radial
