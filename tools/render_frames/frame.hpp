// One frame of the loop: the engine at that frame's crank angle, lit, seen in stereo; and the
// program's icon, the same engine seen once, square, on a transparent background.
#pragma once

#include "camera.hpp"
#include "engine.hpp"
#include "image.hpp"
#include "shading.hpp"
#include "stereo_pair.hpp"
#include "studio.hpp"

namespace render {

constexpr int kFrameCount = 12;

struct FrameSettings {
  EngineSettings engine;
  StudioSettings studio;
  CameraSettings camera;
  ShadingSettings shading;
  RenderSettings render;
  double firstCrankDegrees = 90.0;  // frame 0: the crank pin points up, the top piston out
  double crankStepDegrees = 30.0;   // twelve steps make one turn, so frame 11 leads into frame 0
};

double crankDegrees(const FrameSettings& settings, int frameIndex);

// Renders frame frameIndex (0..11) at settings.render's size; the camera's aspect is taken
// from that size.
Image renderFrame(const FrameSettings& settings, int frameIndex);

// The icon: one frame's engine from the frames' viewpoint, framed tighter so that it fills the
// square.
struct IconSettings {
  int frameIndex = 1;         // the crank a little past the top: the rods splay, the pistons differ
  double screenHeight = 4.9;  // world units the icon spans at the hub, with a small margin
  double screenShift = 0.05;  // world units the centre sits right of the hub (centres the engine)
};

// Renders the icon at settings.render.width x settings.render.width pixels (the height is
// ignored), with settings.render's samples and threads.
RgbaImage renderIcon(const FrameSettings& settings, const IconSettings& icon);

}  // namespace render
