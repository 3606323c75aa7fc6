// Blinn-Phong lighting with soft shadows, an ambient term darkened where surfaces crowd in, and
// Fresnel-weighted mirror reflection.
#include "shading.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "pattern.hpp"

namespace render {

namespace {

constexpr double kFar = std::numeric_limits<double>::infinity();

struct Tracer {
  const Scene& scene;
  const StudioSettings& studio;
  const ShadingSettings& settings;
  SampleSlot slot;

  Vec3 radiance(const Ray& ray, int bounce, bool& hitSomething) const;
  Vec3 shadeHit(const Ray& ray, const SceneHit& found, int bounce) const;
  double lightVisible(Vec3 point, const Light& light, int bounce) const;
  double openness(Vec3 point, Vec3 normal) const;
};

// A basis around a unit normal, for laying patterns out on its hemisphere.
Basis aroundNormal(Vec3 normal) {
  const Vec3 hint = std::abs(normal.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  return Basis::fromAxis(normal, hint);
}

// 1 when the light reaches the point, 0 when it is blocked. Camera hits aim each sample at a
// different point of the light's disc, so the samples of one pixel together give a soft edge.
double Tracer::lightVisible(Vec3 point, const Light& light, int bounce) const {
  if (!light.castsShadows) {
    return 1.0;
  }
  Vec3 direction = light.direction;
  if (bounce == 0) {
    const Basis basis = aroundNormal(light.direction);
    const Vec3 offset = discPoint(slot.index, slot.count);
    const double spread = std::tan(settings.lightRadiusDegrees * std::numbers::pi / 180.0);
    direction = normalize(direction + (basis.u * offset.x + basis.v * offset.y) * spread);
  }
  return scene.blocked({point, direction}, 0.0, kFar) ? 0.0 : 1.0;
}

// Share of the hemisphere above the point that is free of nearby surfaces (1: open).
double Tracer::openness(Vec3 point, Vec3 normal) const {
  const int rays = settings.occlusionRays;
  if (rays <= 0) {
    return 1.0;
  }
  const Basis basis = aroundNormal(normal);
  const int total = slot.count * rays;
  int blocked = 0;
  for (int ray = 0; ray < rays; ++ray) {
    // Interleave so that the rays of one sample spread over the whole hemisphere.
    const Vec3 local = cosineHemisphere(ray * slot.count + slot.index, total);
    if (scene.blocked({point, basis.toWorld(local)}, 0.0, settings.occlusionReach)) {
      ++blocked;
    }
  }
  return 1.0 - settings.occlusionStrength * blocked / static_cast<double>(rays);
}

Vec3 Tracer::shadeHit(const Ray& ray, const SceneHit& found, int bounce) const {
  const Material& material = *found.material;
  // Light the side the ray sees: flip the outward normal when the ray meets it from behind.
  Vec3 normal = found.hit.normal;
  if (dot(normal, ray.direction) > 0.0) {
    normal = -normal;
  }
  const Vec3 point = ray.at(found.hit.t) + normal * settings.surfaceOffset;

  // Ambient: more from above than from below, as in a room lit from the ceiling, and less
  // in corners and between fins.
  const double skyward = 0.5 + 0.5 * normal.y;
  const double open = bounce == 0 ? openness(point, normal) : 1.0;
  Vec3 color = studio.ambient * material.diffuse * ((0.35 + 0.65 * skyward) * open);

  // Direct light, reduced where something stands between the surface and the light.
  for (const Light& light : scene.lights()) {
    const double facing = dot(normal, light.direction);
    if (facing <= 0.0) {
      continue;
    }
    const double visible = lightVisible(point, light, bounce);
    if (visible <= 0.0) {
      continue;
    }
    const Vec3 halfway = normalize(light.direction - ray.direction);
    const double highlight = std::pow(std::max(0.0, dot(normal, halfway)), material.shininess);
    color += light.color * (material.diffuse * facing + material.specular * (highlight * facing)) *
             visible;
  }

  // Mirror reflection, stronger toward grazing angles (Schlick's Fresnel approximation).
  const Vec3& headOn = material.reflectance;
  if (headOn.x + headOn.y + headOn.z > 0.0) {
    const double cosine = std::clamp(-dot(ray.direction, normal), 0.0, 1.0);
    const double grazing = std::pow(1.0 - cosine, 5.0);
    const Vec3 fresnel = headOn + (Vec3{1, 1, 1} - headOn) * grazing;
    const Ray mirrored{point, normalize(reflect(ray.direction, normal))};
    Vec3 reflected;
    if (bounce < settings.maxBounces) {
      bool ignored = false;
      reflected = radiance(mirrored, bounce + 1, ignored);
    } else {
      reflected = environment(studio, mirrored.direction);
    }
    color += fresnel * reflected;
  }
  return color;
}

Vec3 Tracer::radiance(const Ray& ray, int bounce, bool& hitSomething) const {
  SceneHit found;
  hitSomething = scene.nearest(ray, 0.0, kFar, found);
  if (!hitSomething) {
    return environment(studio, ray.direction);
  }
  return shadeHit(ray, found, bounce);
}

}  // namespace

bool traceCameraRay(const Scene& scene, const StudioSettings& studio,
                    const ShadingSettings& settings, const Ray& ray, SampleSlot slot, Vec3& color) {
  const Tracer tracer{scene, studio, settings, slot};
  bool hitSomething = false;
  color = tracer.radiance(ray, 0, hitSomething);
  return hitSomething;
}

}  // namespace render
