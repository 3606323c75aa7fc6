// Rendering a side-by-side stereo pair into one picture, laid out for cross-eyed viewing: the
// left half shows the right eye's view and the right half the left eye's; and rendering one
// square mono view on a transparent background, for the program's icon.
#pragma once

#include "camera.hpp"
#include "image.hpp"
#include "scene.hpp"
#include "shading.hpp"
#include "studio.hpp"

namespace render {

struct RenderSettings {
  int width = 512;  // whole picture; each eye gets half. Must be even.
  int height = 384;
  int samples = 6;  // per axis: samples * samples rays a pixel on a regular grid
  int threads = 2;  // rows are dealt out in a fixed pattern, so the result never depends on it
};

// The camera's aspect must match one half: (width / 2) / height.
Image renderStereoPair(const Scene& scene, const StudioSettings& studio,
                       const ShadingSettings& shading, const StereoCamera& camera,
                       const RenderSettings& settings);

// Seen from the point between the eyes; settings.width == settings.height, and the camera's
// aspect must be 1. Where no ray meets the engine the picture is transparent.
RgbaImage renderMonoIcon(const Scene& scene, const StudioSettings& studio,
                         const ShadingSettings& shading, const StereoCamera& camera,
                         const RenderSettings& settings);

}  // namespace render
