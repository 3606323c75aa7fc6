// The solids the engine is built from: spheres, boxes and tubes (solid or hollow cylinders,
// optionally with a wedge cut away along their length to show what is inside).
#pragma once

#include "ray.hpp"
#include "vec3.hpp"

namespace render {

// A sphere that encloses a shape, tested before the shape itself to skip most rays cheaply.
struct Bounds {
  Vec3 center;
  double radius = 0.0;

  // Whether the ray passes within the sphere somewhere in (tMin, tMax).
  bool mayHit(const Ray& ray, double tMin, double tMax) const;
};

class Shape {
 public:
  virtual ~Shape() = default;
  // The nearest hit with tMin < t < tMax; fills hit and returns true when there is one.
  virtual bool intersect(const Ray& ray, double tMin, double tMax, Hit& hit) const = 0;
  virtual Bounds bounds() const = 0;
};

class Sphere final : public Shape {
 public:
  Sphere(Vec3 center, double radius) : center_(center), radius_(radius) {}
  bool intersect(const Ray& ray, double tMin, double tMax, Hit& hit) const override;
  Bounds bounds() const override { return {center_, radius_}; }

 private:
  Vec3 center_;
  double radius_;
};

// A box in its own basis: halfSize along the basis's u, v and w around center.
class Box final : public Shape {
 public:
  Box(Vec3 center, Basis basis, Vec3 halfSize) : center_(center), basis_(basis), half_(halfSize) {}
  bool intersect(const Ray& ray, double tMin, double tMax, Hit& hit) const override;
  Bounds bounds() const override { return {center_, length(half_)}; }

 private:
  Vec3 center_;
  Basis basis_;
  Vec3 half_;
};

// A cylinder along an axis from base to base + axis * length. innerRadius 0 makes it solid; a
// positive one makes it a tube. Angles are measured around the axis from the basis's u toward v;
// the wedge from cutStart over cutWidth radians is removed (cutWidth 0: nothing removed), and
// the two cut faces are closed so the walls read as solid metal.
struct TubeSpec {
  Vec3 base;
  Vec3 axis{0, 0, 1};   // need not be unit; normalised on construction
  Vec3 uHint{1, 0, 0};  // where angle 0 points; must not be parallel to axis
  double length = 1.0;
  double outerRadius = 1.0;
  double innerRadius = 0.0;
  double cutStart = 0.0;
  double cutWidth = 0.0;
};

class Tube final : public Shape {
 public:
  explicit Tube(const TubeSpec& tube);
  bool intersect(const Ray& ray, double tMin, double tMax, Hit& hit) const override;
  Bounds bounds() const override;

 private:
  bool insideCut(double x, double y) const;

  TubeSpec spec_;
  Basis basis_;
  double cutEnd_ = 0.0;
};

}  // namespace render
