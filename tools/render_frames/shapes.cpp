// Ray intersection for the engine's solids. Each works in the shape's own basis, where the
// surfaces are axis-aligned, and turns the normal back into world space at the end.
#include "shapes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace render {

namespace {

constexpr double kParallel = 1e-12;  // below this a ray counts as parallel to a surface

// Keeps the nearest candidate inside (tMin, best).
struct Nearest {
  double tMin;
  double best;
  Vec3 normal;
  bool found = false;

  void offer(double t, Vec3 localNormal) {
    if (t > tMin && t < best) {
      best = t;
      normal = localNormal;
      found = true;
    }
  }
};

}  // namespace

bool Bounds::mayHit(const Ray& ray, double tMin, double tMax) const {
  // Distance from the centre to the ray's line, then the span of t inside the sphere.
  const Vec3 toCenter = center - ray.origin;
  const double along = dot(toCenter, ray.direction);
  const double missSquared = dot(toCenter, toCenter) - along * along;
  const double radiusSquared = radius * radius;
  if (missSquared > radiusSquared) {
    return false;
  }
  const double halfChord = std::sqrt(radiusSquared - missSquared);
  return along + halfChord > tMin && along - halfChord < tMax;
}

bool Sphere::intersect(const Ray& ray, double tMin, double tMax, Hit& hit) const {
  const Vec3 fromCenter = ray.origin - center_;
  const double halfB = dot(fromCenter, ray.direction);
  const double c = dot(fromCenter, fromCenter) - radius_ * radius_;
  const double discriminant = halfB * halfB - c;
  if (discriminant < 0.0) {
    return false;
  }
  const double root = std::sqrt(discriminant);
  for (const double t : {-halfB - root, -halfB + root}) {
    if (t > tMin && t < tMax) {
      hit.t = t;
      hit.normal = (ray.at(t) - center_) / radius_;
      return true;
    }
  }
  return false;
}

bool Box::intersect(const Ray& ray, double tMin, double tMax, Hit& hit) const {
  // Slab method: the ray is inside the box where it is inside all three slabs at once.
  const Vec3 origin = basis_.toLocal(ray.origin - center_);
  const Vec3 direction = basis_.toLocal(ray.direction);
  const double o[3] = {origin.x, origin.y, origin.z};
  const double d[3] = {direction.x, direction.y, direction.z};
  const double h[3] = {half_.x, half_.y, half_.z};
  double enter = -1e300;
  double leave = 1e300;
  int enterAxis = 0;
  int leaveAxis = 0;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) < kParallel) {
      if (std::abs(o[axis]) > h[axis]) {
        return false;
      }
      continue;
    }
    double near = (-h[axis] - o[axis]) / d[axis];
    double far = (h[axis] - o[axis]) / d[axis];
    if (near > far) {
      std::swap(near, far);
    }
    if (near > enter) {
      enter = near;
      enterAxis = axis;
    }
    if (far < leave) {
      leave = far;
      leaveAxis = axis;
    }
  }
  if (enter > leave) {
    return false;
  }
  double t = enter;
  int axis = enterAxis;
  if (t <= tMin) {
    t = leave;
    axis = leaveAxis;
  }
  if (t <= tMin || t >= tMax) {
    return false;
  }
  // The face's normal points away from the centre, along the axis of the slab it lies on.
  const double p[3] = {o[0] + d[0] * t, o[1] + d[1] * t, o[2] + d[2] * t};
  double n[3] = {0.0, 0.0, 0.0};
  n[axis] = p[axis] > 0.0 ? 1.0 : -1.0;
  hit.t = t;
  hit.normal = basis_.toWorld({n[0], n[1], n[2]});
  return true;
}

Tube::Tube(const TubeSpec& tube) : spec_(tube), basis_(Basis::fromAxis(tube.axis, tube.uHint)) {
  cutEnd_ = spec_.cutStart + spec_.cutWidth;
}

Bounds Tube::bounds() const {
  const double halfLength = spec_.length / 2.0;
  return {spec_.base + basis_.w * halfLength,
          std::sqrt(halfLength * halfLength + spec_.outerRadius * spec_.outerRadius)};
}

bool Tube::insideCut(double x, double y) const {
  if (spec_.cutWidth <= 0.0) {
    return false;
  }
  constexpr double kTurn = 2.0 * std::numbers::pi;
  double fromStart = std::atan2(y, x) - spec_.cutStart;
  fromStart -= kTurn * std::floor(fromStart / kTurn);
  return fromStart < spec_.cutWidth;
}

bool Tube::intersect(const Ray& ray, double tMin, double tMax, Hit& hit) const {
  const Vec3 o = basis_.toLocal(ray.origin - spec_.base);
  const Vec3 d = basis_.toLocal(ray.direction);
  const double len = spec_.length;
  const double outer = spec_.outerRadius;
  const double inner = spec_.innerRadius;
  Nearest nearest{tMin, tMax, {}};

  // Curved walls: the outer one faces away from the axis, the inner one toward it.
  const double a = d.x * d.x + d.y * d.y;
  if (a > kParallel) {
    const double halfB = o.x * d.x + o.y * d.y;
    const double originSquared = o.x * o.x + o.y * o.y;
    const struct {
      double radius;
      double facing;
    } walls[2] = {{outer, 1.0}, {inner, -1.0}};
    for (const auto& wall : walls) {
      if (wall.radius <= 0.0) {
        continue;
      }
      const double discriminant = halfB * halfB - a * (originSquared - wall.radius * wall.radius);
      if (discriminant < 0.0) {
        continue;
      }
      const double root = std::sqrt(discriminant);
      for (const double t : {(-halfB - root) / a, (-halfB + root) / a}) {
        const Vec3 p = o + d * t;
        if (p.z >= 0.0 && p.z <= len && !insideCut(p.x, p.y)) {
          nearest.offer(t, Vec3{p.x, p.y, 0.0} * (wall.facing / wall.radius));
        }
      }
    }
  }

  // End caps: flat rings (discs when solid) at both ends.
  if (std::abs(d.z) > kParallel) {
    for (const double capZ : {0.0, len}) {
      const double t = (capZ - o.z) / d.z;
      const Vec3 p = o + d * t;
      const double radialSquared = p.x * p.x + p.y * p.y;
      if (radialSquared <= outer * outer && radialSquared >= inner * inner &&
          !insideCut(p.x, p.y)) {
        nearest.offer(t, {0.0, 0.0, capZ > 0.0 ? 1.0 : -1.0});
      }
    }
  }

  // Cut faces: half-planes through the axis at both edges of the removed wedge. Metal lies
  // before cutStart and after cutEnd, so the faces look into the wedge from either side.
  if (spec_.cutWidth > 0.0) {
    const struct {
      double angle;
      double facing;
    } faces[2] = {{spec_.cutStart, 1.0}, {cutEnd_, -1.0}};
    for (const auto& face : faces) {
      const Vec3 radial{std::cos(face.angle), std::sin(face.angle), 0.0};
      const Vec3 planeNormal{-radial.y, radial.x, 0.0};
      const double denominator = dot(d, planeNormal);
      if (std::abs(denominator) < kParallel) {
        continue;
      }
      const double t = -dot(o, planeNormal) / denominator;
      const Vec3 p = o + d * t;
      const double along = dot(p, radial);
      if (along >= inner && along <= outer && p.z >= 0.0 && p.z <= len) {
        nearest.offer(t, planeNormal * face.facing);
      }
    }
  }

  if (!nearest.found) {
    return false;
  }
  hit.t = nearest.best;
  hit.normal = basis_.toWorld(nearest.normal);
  return true;
}

}  // namespace render
