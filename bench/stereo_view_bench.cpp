// What making a stereo view's pictures costs: the twelve decoded frames turned into each view
// (in place, as start-up does for RADIAL_VIEW), against decoding them, which every start pays.
// Milliseconds.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "frames/frame_set.hpp"
#include "window/frame_pixels.hpp"
#include "window/stereo_view.hpp"

namespace radial::bench {
namespace {

void BM_DecodeTheTwelveFrames(benchmark::State& state) {
  for (auto _ : state) {
    FramePixels pixels = DecodeFramePixels(EmbeddedFrames(), PixelLayout::kBgrx);
    benchmark::DoNotOptimize(pixels.Frame(0));
  }
}
BENCHMARK(BM_DecodeTheTwelveFrames)->Unit(benchmark::kMillisecond);

// Each round starts from the decoded frames again (copied back, outside the timing).
void BM_MakeTheView(benchmark::State& state) {
  const auto view = static_cast<StereoView>(state.range(0));
  const FramePixels decoded = DecodeFramePixels(EmbeddedFrames(), PixelLayout::kBgrx);
  const FramePixels working = FramePixels::Allocate(PixelLayout::kBgrx);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(working.Frame(0), decoded.Frame(0), FramePixels::kFrameBytes * kFrameCount);
    state.ResumeTiming();
    ShowFramesInView(working, view);
    benchmark::DoNotOptimize(working.Frame(0));
  }
  state.SetLabel(std::string(StereoViewName(view)));
}
BENCHMARK(BM_MakeTheView)
    ->Arg(static_cast<int>(StereoView::kParallel))
    ->Arg(static_cast<int>(StereoView::kRedCyan))
    ->Arg(static_cast<int>(StereoView::kFlat))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace radial::bench

BENCHMARK_MAIN();
