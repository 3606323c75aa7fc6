// Shading: the light that comes back along a ray, from the lights directly, from the studio's
// ambient light, and by mirror reflection from the scene and the surroundings.
#pragma once

#include "ray.hpp"
#include "scene.hpp"
#include "studio.hpp"
#include "vec3.hpp"

namespace render {

struct ShadingSettings {
    int maxBounces = 2;             // mirror reflections followed before the surroundings stand in
    double surfaceOffset = 1e-5;    // how far a new ray starts off the surface it leaves
};

// The linear colour seen along a camera ray, or false when it meets nothing (the background
// shows there, which the caller supplies).
bool traceCameraRay(const Scene& scene, const StudioSettings& studio, const ShadingSettings& settings,
                    const Ray& ray, Vec3& color);

}  // namespace render
