// The cost of showing a frame through the real SDL forms run time: SetPicture and the pump
// that repaints the view, on whatever video driver SDL_VIDEODRIVER names (scripts/bench.sh
// runs it under "offscreen" and under Xvfb). Microseconds.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

#include "frames/frame_set.hpp"
#include "window/sdl/picture.hpp"
#include "window/sdl/sdl_forms.hpp"

namespace radial::bench {
namespace {

// Event procedures that take every event and do nothing: the real pump has to dispatch to
// someone, and this benchmark gives it no input.
class IgnoredEvents final : public FormEvents {
 public:
  void Picture1_KeyPress(std::int16_t) override {}
  void Picture1_MouseMove(std::int16_t, std::int16_t, float, float) override {}
  void Picture1_Click() override {}
  void Picture1_DblClick() override {}
};

// The window as the program builds it, with the real frame set, already painted once; at the
// scale given, or else at the one the environment asks for.
struct ShownWindow {
  SdlForms forms;
  IgnoredEvents events;
  explicit ShownWindow(std::optional<int> scale = std::nullopt)
      : forms(DecodeFrames(EmbeddedFrames()), scale) {
    forms.Attach(events);
    forms.SetPicture(&forms.ImagePicture(1));
    forms.DoEvents();
  }
};

// What a tick costs the platform: a new picture for the view, then the pump that repaints it.
// Frames 1 and 2 alternate, so every pump has a changed picture to draw.
void ShowChangedFrames(benchmark::State& state, ShownWindow& window) {
  state.SetLabel(SDL_GetCurrentVideoDriver());
  const IPictureDisp* frames[] = {&window.forms.ImagePicture(2), &window.forms.ImagePicture(3)};
  std::size_t next = 0;
  for (auto _ : state) {
    window.forms.SetPicture(frames[next]);
    window.forms.DoEvents();
    next ^= 1;
  }
}

void BM_ShowChangedFrame(benchmark::State& state) {
  ShownWindow window;
  ShowChangedFrames(state, window);
}
BENCHMARK(BM_ShowChangedFrame)->Unit(benchmark::kMicrosecond);

// The same at a whole-number scale: each frame pixel copied as a block into a window of
// scale x scale times the pixels (the argument).
void BM_ShowChangedFrameScaled(benchmark::State& state) {
  ShownWindow window(static_cast<int>(state.range(0)));
  ShowChangedFrames(state, window);
}
BENCHMARK(BM_ShowChangedFrameScaled)->Arg(2)->Unit(benchmark::kMicrosecond);

// The stopped animation: the same picture again, so the pump only polls for events.
void BM_ShowSameFrame(benchmark::State& state) {
  ShownWindow window;
  state.SetLabel(SDL_GetCurrentVideoDriver());
  const IPictureDisp* frame = &window.forms.ImagePicture(1);
  for (auto _ : state) {
    window.forms.SetPicture(frame);
    window.forms.DoEvents();
  }
}
BENCHMARK(BM_ShowSameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace radial::bench

BENCHMARK_MAIN();
