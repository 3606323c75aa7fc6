// Shading: the light that comes back along a ray, from the lights directly, from the studio's
// ambient light, and by mirror reflection from the scene and the surroundings.
#pragma once

#include "ray.hpp"
#include "scene.hpp"
#include "studio.hpp"
#include "vec3.hpp"

namespace render {

struct ShadingSettings {
  int maxBounces = 2;               // mirror reflections followed before the surroundings stand in
  double surfaceOffset = 1e-5;      // how far a new ray starts off the surface it leaves
  double lightRadiusDegrees = 2.5;  // apparent size of the shadow-casting lights: soft shadow edges
  int occlusionRays = 3;            // rays per camera sample that look for nearby surfaces
  double occlusionReach = 0.45;     // how near a surface must be to darken the ambient light
  double occlusionStrength = 0.85;
};

// Which of a pixel's camera samples is being traced. The soft shadows and the ambient occlusion
// spread their rays over a fixed pattern by this index, so every pixel gets the same even
// coverage and the picture carries no random noise.
struct SampleSlot {
  int index = 0;
  int count = 1;
};

// The linear colour seen along a camera ray, or false when it meets nothing (the background
// shows there, which the caller supplies).
bool traceCameraRay(const Scene& scene, const StudioSettings& studio,
                    const ShadingSettings& settings, const Ray& ray, SampleSlot slot, Vec3& color);

}  // namespace render
