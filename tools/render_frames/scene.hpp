// The scene: solids grouped under bounding spheres, their materials, the lights and the colours
// seen where a ray meets nothing.
#pragma once

#include <memory>
#include <vector>

#include "material.hpp"
#include "ray.hpp"
#include "shapes.hpp"
#include "vec3.hpp"

namespace render {

// direction is unit length and points from the surface toward the light (lights are far away).
struct Light {
  Vec3 direction;
  Vec3 color;
  bool castsShadows = false;
};

struct SceneHit {
  Hit hit;
  const Material* material = nullptr;
};

class Scene {
 public:
  // Starts a new group: the solids added until the next call share one bounding sphere, so a
  // ray that misses it skips them all. The sphere is computed by finish().
  void beginGroup();
  void add(std::unique_ptr<Shape> shape, const Material& material);
  void addLight(const Light& light) { lights_.push_back(light); }
  // Computes the group bounds; call once after the last add.
  void finish();

  bool nearest(const Ray& ray, double tMin, double tMax, SceneHit& result) const;
  // Whether anything lies on the ray within (tMin, tMax): a shadow test.
  bool blocked(const Ray& ray, double tMin, double tMax) const;

  const std::vector<Light>& lights() const { return lights_; }

 private:
  struct Object {
    std::unique_ptr<Shape> shape;
    Bounds bounds;
    Material material;
  };
  struct Group {
    Bounds bounds;
    std::vector<Object> objects;
  };

  std::vector<Group> groups_;
  std::vector<Light> lights_;
};

}  // namespace render
