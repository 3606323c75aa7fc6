// How the program starts on Windows (window/program.hpp): the frame set decoded on a second
// thread while the window is made, and failures shown in message boxes, as a program of the
// GUI subsystem has no console to write to.
#include <memory>

#include "window/frame_pixels.hpp"
#include "window/program.hpp"
#include "window/win32/pause_sleeper.hpp"
#include "window/win32/report.hpp"
#include "window/win32/win32_forms.hpp"

namespace radial {
namespace {

class Win32Layer final : public StartedLayer {
 public:
  explicit Win32Layer(std::span<const EmbeddedFrame, kFrameCount> frames)
      : decoding_(frames, PixelLayout::kBgrx), forms_([this] { return decoding_.Take(); }) {}
  Forms& forms() override { return forms_; }
  PauseSleeper& sleeper() override { return sleeper_; }
  void ShowRunTimeError(const char* what) override { ReportRunTimeError(what, forms_.window()); }

 private:
  // Joined before the window shows; the player's thread is this one alone. BGRX bytes are a
  // 32-bit DIB's, so the frames are drawn straight from the block.
  BackgroundDecoding decoding_;
  WaitableTimerPauseSleeper sleeper_;  // a system without a timer fails before a window
  Win32Forms forms_;
};

}  // namespace

std::unique_ptr<StartedLayer> StartLayer(std::span<const EmbeddedFrame, kFrameCount> frames,
                                         PauseClock& /*clock*/) {
  return std::make_unique<Win32Layer>(frames);
}

void ShowStartupFailure(const StartupError& error) { ReportStartupFailure(error); }

void ShowFailure(const char* what) { ReportRunTimeError(what, nullptr); }

}  // namespace radial
