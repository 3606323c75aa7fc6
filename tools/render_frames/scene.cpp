// Finding the nearest solid along a ray, group by group.
#include "scene.hpp"

#include <algorithm>
#include <cassert>

namespace render {

void Scene::beginGroup() { groups_.emplace_back(); }

void Scene::add(std::unique_ptr<Shape> shape, const Material& material) {
  // add appends to the last group, so at least one group must exist.
  assert(!groups_.empty() && "beginGroup must come before the first solid");
  // Bounds are read before the shape is moved into the object, since the pointer is empty after
  // the move.
  const Bounds bounds = shape->bounds();
  groups_.back().objects.push_back({std::move(shape), bounds, material});
}

void Scene::finish() {
  for (Group& group : groups_) {
    assert(!group.objects.empty() && "a group holds at least one solid");
    // Centre on the mean of the members' centres, then grow to take in every member.
    Vec3 center;
    // Example: members centred at (0,0,0) and (4,0,0), each radius 1, give centre (2,0,0) and
    // radius 2 + 1 = 3.
    for (const Object& object : group.objects) {
      center += object.bounds.center;
    }
    center = center / static_cast<double>(group.objects.size());
    double radius = 0.0;
    for (const Object& object : group.objects) {
      radius = std::max(radius, length(object.bounds.center - center) + object.bounds.radius);
    }
    group.bounds = {center, radius};
  }
}

bool Scene::nearest(const Ray& ray, double tMin, double tMax, SceneHit& result) const {
  bool found = false;
  // best shrinks to each accepted hit, so later group and object tests accept only closer hits and
  // result ends on the nearest; result is left untouched when nothing is found.
  double best = tMax;
  for (const Group& group : groups_) {
    if (!group.bounds.mayHit(ray, tMin, best)) {
      continue;
    }
    for (const Object& object : group.objects) {
      Hit hit;
      if (object.bounds.mayHit(ray, tMin, best) && object.shape->intersect(ray, tMin, best, hit)) {
        best = hit.t;
        result.hit = hit;
        result.material = &object.material;
        found = true;
      }
    }
  }
  return found;
}

bool Scene::blocked(const Ray& ray, double tMin, double tMax) const {
  // Returns at the first hit found in any group, not the nearest, which a yes-or-no shadow test
  // needs.
  for (const Group& group : groups_) {
    if (!group.bounds.mayHit(ray, tMin, tMax)) {
      continue;
    }
    for (const Object& object : group.objects) {
      Hit hit;
      if (object.bounds.mayHit(ray, tMin, tMax) && object.shape->intersect(ray, tMin, tMax, hit)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace render
