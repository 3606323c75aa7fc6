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

// One pixel of one eye's view: the mean of samples * samples rays in linear light. A pixel that
// no ray meets gets the background's stored value exactly, so flat areas stay one colour.
void renderPixel(const Scene& scene, const StudioSettings& studio, const ShadingSettings& shading,
                 const StereoCamera& camera, Eye eye, int x, int y, int viewWidth, int viewHeight, int samples,
                 std::uint8_t* out) {
    const Vec3 background = backgroundLinear(studio);
    Vec3 sum;
    bool anyHit = false;
    for (int row = 0; row < samples; ++row) {
        for (int column = 0; column < samples; ++column) {
            const double sx = (x + (column + 0.5) / samples) / viewWidth;
            const double sy = (y + (row + 0.5) / samples) / viewHeight;
            // Scatter the pattern index over the grid so neighbouring sub-samples do not take
            // neighbouring shadow and occlusion directions.
            const int count = samples * samples;
            const SampleSlot slot{(row * samples + column) * patternStride(count) % count, count};
            Vec3 color;
            if (traceCameraRay(scene, studio, shading, camera.ray(eye, sx, sy), slot, color)) {
                anyHit = true;
                sum += toneMap(color);
            } else {
                sum += background;
            }
        }
    }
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

}  // namespace

Image renderStereoPair(const Scene& scene, const StudioSettings& studio, const ShadingSettings& shading,
                       const StereoCamera& camera, const RenderSettings& settings) {
    assert(settings.width > 0 && settings.width % 2 == 0 && "the picture splits into two equal halves");
    assert(settings.height > 0 && settings.samples > 0 && settings.threads > 0);
    Image image(settings.width, settings.height);
    const int viewWidth = settings.width / 2;

    // Thread t renders rows t, t + threads, ...; every pixel is written by exactly one thread and
    // depends only on its own rays.
    auto renderRows = [&](int first) {
        for (int y = first; y < settings.height; y += settings.threads) {
            for (int x = 0; x < settings.width; ++x) {
                const bool leftHalf = x < viewWidth;
                const Eye eye = leftHalf ? Eye::Right : Eye::Left;
                const int viewX = leftHalf ? x : x - viewWidth;
                renderPixel(scene, studio, shading, camera, eye, viewX, y, viewWidth, settings.height,
                            settings.samples, image.pixel(x, y));
            }
        }
    };
    std::vector<std::jthread> workers;
    for (int t = 1; t < settings.threads; ++t) {
        workers.emplace_back(renderRows, t);
    }
    renderRows(0);
    workers.clear();  // joins every worker before the picture is handed out
    return image;
}

}  // namespace render
