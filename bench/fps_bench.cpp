// Frames a second with the pause count below 0, so that Delay counts nothing and every tick
// is the move, the show and the pump: the real program path (Form1 on the SDL forms run
// time) against a bare SDL loop that copies a 512 x 384 picture to the same kind of window
// surface and presents it. The two alternate, one run each per round, and the medians are
// printed. Run it on a display (scripts/bench.sh runs it under Xvfb).
//
//   fps_bench [rounds] [seconds per run] [scale]
//
// At a scale above 1 both draw into a window of scale x scale times the pixels: radial with
// its own scaled copy, the bare loop with SDL_BlitScaled; the figures are printed with the
// suffix _<scale>x.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "bench/statistics.hpp"
#include "frames/frame_set.hpp"
#include "player/form.hpp"
#include "window/geometry.hpp"
#include "window/scale.hpp"
#include "window/sdl/picture.hpp"
#include "window/sdl/sdl_forms.hpp"

namespace radial::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Frames shown before the clock starts: the window's first paint and the loading sequence
// are not part of the steady rate.
constexpr int kWarmUpFrames = 50;

// Calls show_one_frame until `seconds` have passed; returns frames a second.
template <typename ShowOneFrame>
double FramesPerSecond(double seconds, ShowOneFrame show_one_frame) {
  for (int frame = 0; frame < kWarmUpFrames; ++frame) show_one_frame();
  const auto start = Clock::now();
  const auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::int64_t frames = 0;
  auto now = start;
  while (now < end) {
    show_one_frame();
    ++frames;
    now = Clock::now();
  }
  return static_cast<double>(frames) / std::chrono::duration<double>(now - start).count();
}

// The program's own path: Form1's ticks on the SDL forms run time, start run, k below 0.
double RadialFramesPerSecond(double seconds, int scale) {
  SdlForms forms(DecodeFrames(EmbeddedFrames()), scale);
  SteadyPauseClock clock;
  Form1 form(forms, clock);
  form.LoadFrames();
  SetStartValues(form.variables());
  form.variables().k = -1.0f;
  return FramesPerSecond(seconds, [&form] { form.Tick(); });
}

// The least any SDL program showing these frames must do: the window set up as SdlForms sets
// it up (the framebuffer without a renderer, the same size and caption, the pictures in the
// surface's format), then for each frame drain the event queue, copy one picture to where
// the view shows it and present the whole window. The place matters: at (0, 0) source and
// destination rows are both 16-byte aligned and SDL copies them with its own SSE loop, which
// is much slower here than the C library's memcpy that it uses for the view's (2, 2).
double BareFramesPerSecond(double seconds, int scale) {
  FrameHolders pictures = DecodeFrames(EmbeddedFrames());
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "fps_bench: SDL_Init failed: %s\n", SDL_GetError());
    std::exit(1);
  }
  SDL_Window* window =
      SDL_CreateWindow(kCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       kClientWidth * scale, kClientHeight * scale, SDL_WINDOW_SHOWN);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) {
    std::fprintf(stderr, "fps_bench: no window surface: %s\n", SDL_GetError());
    std::exit(1);
  }
  for (Picture& picture : pictures) picture.ConvertTo(*surface->format);
  std::size_t frame = 0;
  const double rate = FramesPerSecond(seconds, [&] {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    frame = (frame + 1) % pictures.size();
    SDL_Rect destination{kInnerLeft * scale, kInnerTop * scale, kFrameWidth * scale,
                         kFrameHeight * scale};
    const int copied =
        scale == 1 ? SDL_BlitSurface(pictures[frame].surface(), nullptr, surface, &destination)
                   : SDL_BlitScaled(pictures[frame].surface(), nullptr, surface, &destination);
    if (copied != 0 || SDL_UpdateWindowSurface(window) != 0) {
      std::fprintf(stderr, "fps_bench: showing failed: %s\n", SDL_GetError());
      std::exit(1);
    }
  });
  SDL_DestroyWindow(window);
  SDL_Quit();
  return rate;
}

int Run(int rounds, double seconds, int scale) {
  std::vector<double> radial;
  std::vector<double> bare;
  for (int round = 0; round < rounds; ++round) {
    radial.push_back(RadialFramesPerSecond(seconds, scale));
    bare.push_back(BareFramesPerSecond(seconds, scale));
    std::fprintf(stderr, "fps_bench: round %d: radial %.0f, bare loop %.0f frames/s\n", round + 1,
                 radial.back(), bare.back());
  }
  const double radial_median = Median(radial);
  const double bare_median = Median(bare);
  // One line a figure, "name value", for scripts/bench.sh.
  // Not "_" + to_string(): GCC 12 at -O3 (Release) warns of an overlapping memcpy there.
  char suffix[16] = "";
  if (scale != 1) std::snprintf(suffix, sizeof suffix, "_%dx", scale);
  std::printf("fps_radial%s %.1f\n", suffix, radial_median);
  std::printf("fps_bare%s %.1f\n", suffix, bare_median);
  std::printf("fps_ratio%s %.4f\n", suffix, radial_median / bare_median);
  return 0;
}

}  // namespace
}  // namespace radial::bench

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 2.0;
  const int scale = argc > 3 ? std::atoi(argv[3]) : 1;
  if (rounds < 1 || !(seconds > 0.0) || scale < 1 || scale > radial::kLargestUserScale) {
    std::fprintf(stderr, "usage: fps_bench [rounds >= 1] [seconds per run > 0] [scale 1..4]\n");
    return 2;
  }
  try {
    return radial::bench::Run(rounds, seconds, scale);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "fps_bench: %s\n", error.what());
    return 1;
  }
}
