// The studio around the engine: the background colour, the lights, and the soft surroundings
// that metal reflects.
#pragma once

#include "scene.hpp"
#include "vec3.hpp"

namespace render {

struct StudioSettings {
  // The plain background, as stored 8-bit sRGB values.
  int backgroundRed = 9;
  int backgroundGreen = 165;
  int backgroundBlue = 177;
  // Directions toward the lights, in world space (y up, viewer roughly toward +z).
  Vec3 keyDirection{-0.45, 0.75, 0.5};
  Vec3 keyColor{1.75, 1.68, 1.58};
  Vec3 fillDirection{0.8, 0.05, 0.6};
  Vec3 fillColor{0.28, 0.33, 0.36};
  Vec3 rimDirection{-0.6, 0.3, -0.7};
  Vec3 rimColor{0.55, 0.6, 0.65};
  Vec3 ambient{0.20, 0.23, 0.25};  // light from every direction, before the sky tint
};

// Adds the key light (which casts shadows), the fill and the rim light to the scene.
void addLights(Scene& scene, const StudioSettings& settings);

// What a mirror sees in the unit direction d: a soft grey studio with a bright panel behind
// the key light and a faint teal band at the horizon, so polished metal echoes the background.
Vec3 environment(const StudioSettings& settings, Vec3 d);

// The background colour in linear RGB.
Vec3 backgroundLinear(const StudioSettings& settings);

}  // namespace render
