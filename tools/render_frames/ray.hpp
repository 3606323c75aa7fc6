// Rays and the record of where a ray meets a surface.
#pragma once

#include "vec3.hpp"

namespace render {

// direction is unit length, so t measures distance along the ray.
struct Ray {
  Vec3 origin;
  Vec3 direction;

  Vec3 at(double t) const { return origin + direction * t; }
};

// normal is unit length and points out of the solid the surface bounds (not necessarily
// against the ray: a ray starting inside a solid meets an outward normal from behind).
struct Hit {
  double t = 0.0;
  Vec3 normal;
};

}  // namespace render
