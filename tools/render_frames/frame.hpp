// One frame of the loop: the engine at that frame's crank angle, lit, seen in stereo.
#pragma once

#include "camera.hpp"
#include "engine.hpp"
#include "image.hpp"
#include "stereo_pair.hpp"
#include "shading.hpp"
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

}  // namespace render
