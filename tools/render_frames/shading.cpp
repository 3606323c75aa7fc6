// Blinn-Phong lighting with shadows from the key and rim lights, a sky-tinted ambient term and
// Fresnel-weighted mirror reflection.
#include "shading.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace render {

namespace {

constexpr double kFar = std::numeric_limits<double>::infinity();

Vec3 radiance(const Scene& scene, const StudioSettings& studio, const ShadingSettings& settings, const Ray& ray,
              int bounce, bool& hitSomething);

Vec3 shadeHit(const Scene& scene, const StudioSettings& studio, const ShadingSettings& settings, const Ray& ray,
              const SceneHit& found, int bounce) {
    const Material& material = *found.material;
    // Light the side the ray sees: flip the outward normal when the ray meets it from behind.
    Vec3 normal = found.hit.normal;
    if (dot(normal, ray.direction) > 0.0) {
        normal = -normal;
    }
    const Vec3 point = ray.at(found.hit.t) + normal * settings.surfaceOffset;

    // Ambient: more from above than from below, as in a room lit from the ceiling.
    const double skyward = 0.5 + 0.5 * normal.y;
    Vec3 color = studio.ambient * material.diffuse * (0.35 + 0.65 * skyward);

    // Direct light, skipped where something stands between the surface and the light.
    for (const Light& light : scene.lights()) {
        const double facing = dot(normal, light.direction);
        if (facing <= 0.0) {
            continue;
        }
        if (light.castsShadows && scene.blocked({point, light.direction}, 0.0, kFar)) {
            continue;
        }
        const Vec3 halfway = normalize(light.direction - ray.direction);
        const double highlight = std::pow(std::max(0.0, dot(normal, halfway)), material.shininess);
        color += light.color * (material.diffuse * facing + material.specular * (highlight * facing));
    }

    // Mirror reflection, stronger toward grazing angles (Schlick's Fresnel approximation).
    const Vec3& head_on = material.reflectance;
    if (head_on.x + head_on.y + head_on.z > 0.0) {
        const double cosine = std::clamp(-dot(ray.direction, normal), 0.0, 1.0);
        const double grazing = std::pow(1.0 - cosine, 5.0);
        const Vec3 fresnel = head_on + (Vec3{1, 1, 1} - head_on) * grazing;
        const Ray mirrored{point, normalize(reflect(ray.direction, normal))};
        Vec3 reflected;
        if (bounce < settings.maxBounces) {
            bool ignored = false;
            reflected = radiance(scene, studio, settings, mirrored, bounce + 1, ignored);
        } else {
            reflected = environment(studio, mirrored.direction);
        }
        color += fresnel * reflected;
    }
    return color;
}

Vec3 radiance(const Scene& scene, const StudioSettings& studio, const ShadingSettings& settings, const Ray& ray,
              int bounce, bool& hitSomething) {
    SceneHit found;
    hitSomething = scene.nearest(ray, 0.0, kFar, found);
    if (!hitSomething) {
        return environment(studio, ray.direction);
    }
    return shadeHit(scene, studio, settings, ray, found, bounce);
}

}  // namespace

bool traceCameraRay(const Scene& scene, const StudioSettings& studio, const ShadingSettings& settings,
                    const Ray& ray, Vec3& color) {
    bool hitSomething = false;
    color = radiance(scene, studio, settings, ray, 0, hitSomething);
    return hitSomething;
}

}  // namespace render
