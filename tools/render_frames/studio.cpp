// Lights and surroundings of the studio.
#include "studio.hpp"

#include <algorithm>
#include <cmath>

#include "colour.hpp"

namespace render {

namespace {

double smoothstep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

}  // namespace

void addLights(Scene& scene, const StudioSettings& settings) {
  scene.addLight({normalize(settings.keyDirection), settings.keyColor, true});
  scene.addLight({normalize(settings.fillDirection), settings.fillColor, false});
  scene.addLight({normalize(settings.rimDirection), settings.rimColor, true});
}

Vec3 backgroundLinear(const StudioSettings& settings) {
  return {srgbToLinear(settings.backgroundRed), srgbToLinear(settings.backgroundGreen),
          srgbToLinear(settings.backgroundBlue)};
}

Vec3 environment(const StudioSettings& settings, Vec3 d) {
  // Floor dark, walls mid grey, ceiling light: a smooth ramp so reflections carry no edges.
  const Vec3 floor{0.025, 0.03, 0.035};
  const Vec3 wall{0.11, 0.12, 0.13};
  const Vec3 ceiling{0.38, 0.40, 0.43};
  Vec3 color = d.y < 0.0 ? lerp(wall, floor, smoothstep(0.0, 0.6, -d.y))
                         : lerp(wall, ceiling, smoothstep(0.0, 0.8, d.y));
  // A teal band just above the horizon, the colour the engine stands in.
  const double band = std::exp(-(d.y - 0.08) * (d.y - 0.08) / 0.01);
  color = lerp(color, backgroundLinear(settings) * 0.8, 0.45 * band);
  // A large soft panel behind the key light makes the broad highlights on round metal.
  const double toKey = dot(d, normalize(settings.keyDirection));
  color += Vec3{2.0, 1.95, 1.85} * smoothstep(0.86, 0.96, toKey);
  return color;
}

}  // namespace render
