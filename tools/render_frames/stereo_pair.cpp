// Supersampled rendering of both eyes, split across threads by rows.
#include "stereo_pair.hpp"

#include <cassert>
#include <cmath>
#include <numeric>
#include <thread>
#include <vector>

#include "colour.hpp"

namespace render {

namespace {

// A stride coprime with the sample count, so stepping by it visits every pattern index once.
int patternStride(int count) {
  for (const int stride : {7, 11, 13}) {
    if (std::gcd(stride, count) == 1) {
      return stride;
    }
  }
  return 1;
}

// Linear up to the knee, then a soft shoulder toward 1, so highlights roll off instead of
// clipping into flat patches.
Vec3 toneMap(Vec3 color) {
  constexpr double kKnee = 0.75;
  auto channel = [](double c) {
    return c <= kKnee ? c : kKnee + (1.0 - kKnee) * (1.0 - std::exp(-(c - kKnee) / (1.0 - kKnee)));
  };
  return {channel(color.x), channel(color.y), channel(color.z)};
}

// Traces the samples * samples rays of one pixel of one view on a regular grid and hands each
// result to onSample(hit, colour); the colour is only meaningful where hit is true.
template <typename OnSample>
void traceSamples(const Scene& scene, const StudioSettings& studio, const ShadingSettings& shading,
                  const StereoCamera& camera, Eye eye, int x, int y, int viewWidth, int viewHeight,
                  int samples, OnSample onSample) {
  for (int row = 0; row < samples; ++row) {
    for (int column = 0; column < samples; ++column) {
      const double sx = (x + (column + 0.5) / samples) / viewWidth;
      const double sy = (y + (row + 0.5) / samples) / viewHeight;
      // Scatter the pattern index over the grid so neighbouring sub-samples do not take
      // neighbouring shadow and occlusion directions.
      const int count = samples * samples;
      const SampleSlot slot{(row * samples + column) * patternStride(count) % count, count};
      Vec3 color;
      const bool hit = traceCameraRay(scene, studio, shading, camera.ray(eye, sx, sy), slot, color);
      onSample(hit, color);
    }
  }
}

// One pixel of one eye's view: the mean of samples * samples rays in linear light. A pixel that
// no ray meets gets the background's stored value exactly, so flat areas stay one colour.
void renderPixel(const Scene& scene, const StudioSettings& studio, const ShadingSettings& shading,
                 const StereoCamera& camera, Eye eye, int x, int y, int viewWidth, int viewHeight,
                 int samples, std::uint8_t* out) {
  const Vec3 background = backgroundLinear(studio);
  Vec3 sum;
  bool anyHit = false;
  traceSamples(scene, studio, shading, camera, eye, x, y, viewWidth, viewHeight, samples,
               [&](bool hit, Vec3 color) {
                 if (hit) {
                   anyHit = true;
                   sum += toneMap(color);
                 } else {
                   sum += background;
                 }
               });
  if (!anyHit) {
    out[0] = static_cast<std::uint8_t>(studio.backgroundRed);
    out[1] = static_cast<std::uint8_t>(studio.backgroundGreen);
    out[2] = static_cast<std::uint8_t>(studio.backgroundBlue);
    return;
  }
  const Vec3 mean = sum / static_cast<double>(samples * samples);
  out[0] = linearToSrgb(mean.x);
  out[1] = linearToSrgb(mean.y);
  out[2] = linearToSrgb(mean.z);
}

// One pixel of the mono view without a background: the colour is the mean of the rays that
// meet the engine, the alpha the share of rays that do, so the edge blends into any backdrop.
void renderIconPixel(const Scene& scene, const StudioSettings& studio,
                     const ShadingSettings& shading, const StereoCamera& camera, int x, int y,
                     int size, int samples, std::uint8_t* out) {
  Vec3 sum;
  int hits = 0;
  traceSamples(scene, studio, shading, camera, Eye::Centre, x, y, size, size, samples,
               [&](bool hit, Vec3 color) {
                 if (hit) {
                   ++hits;
                   sum += toneMap(color);
                 }
               });
  if (hits == 0) {
    return;  // stays fully transparent
  }
  const Vec3 mean = sum / static_cast<double>(hits);
  out[0] = linearToSrgb(mean.x);
  out[1] = linearToSrgb(mean.y);
  out[2] = linearToSrgb(mean.z);
  out[3] = static_cast<std::uint8_t>(std::lround(255.0 * hits / (samples * samples)));
}

// Thread t handles rows t, t + threads, ...; every pixel is written by exactly one thread and
// depends only on its own rays, so the result never depends on the thread count.
template <typename RenderRow>
void renderRowsInParallel(int height, int threads, RenderRow renderRow) {
  auto renderRows = [&](int first) {
    for (int y = first; y < height; y += threads) {
      renderRow(y);
    }
  };
  std::vector<std::jthread> workers;
  for (int t = 1; t < threads; ++t) {
    workers.emplace_back(renderRows, t);
  }
  renderRows(0);
  workers.clear();  // joins every worker before the picture is handed out
}

}  // namespace

Image renderStereoPair(const Scene& scene, const StudioSettings& studio,
                       const ShadingSettings& shading, const StereoCamera& camera,
                       const RenderSettings& settings) {
  assert(settings.width > 0 && settings.width % 2 == 0 &&
         "the picture splits into two equal halves");
  assert(settings.height > 0 && settings.samples > 0 && settings.threads > 0);
  Image image(settings.width, settings.height);
  const int viewWidth = settings.width / 2;

  renderRowsInParallel(settings.height, settings.threads, [&](int y) {
    for (int x = 0; x < settings.width; ++x) {
      const bool leftHalf = x < viewWidth;
      const Eye eye = leftHalf ? Eye::Right : Eye::Left;
      const int viewX = leftHalf ? x : x - viewWidth;
      renderPixel(scene, studio, shading, camera, eye, viewX, y, viewWidth, settings.height,
                  settings.samples, image.pixel(x, y));
    }
  });
  return image;
}

RgbaImage renderMonoIcon(const Scene& scene, const StudioSettings& studio,
                         const ShadingSettings& shading, const StereoCamera& camera,
                         const RenderSettings& settings) {
  assert(settings.width > 0 && settings.width == settings.height && "an icon is square");
  assert(settings.samples > 0 && settings.threads > 0);
  RgbaImage image(settings.width, settings.height);
  renderRowsInParallel(settings.height, settings.threads, [&](int y) {
    for (int x = 0; x < settings.width; ++x) {
      renderIconPixel(scene, studio, shading, camera, x, y, settings.width, settings.samples,
                      image.pixel(x, y));
    }
  });
  return image;
}

}  // namespace render
