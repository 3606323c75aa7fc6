// Three-component vectors and orthonormal bases: the arithmetic every other part of the renderer
// uses.
#pragma once

#include <cmath>

namespace render {

struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vec3 operator*(double s, Vec3 a) { return a * s; }
constexpr Vec3 operator/(Vec3 a, double s) { return {a.x / s, a.y / s, a.z / s}; }
// Component-wise product, used for colours (tinting light by a surface's colour).
constexpr Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }

constexpr double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
// Assumes a is not the zero vector.
inline Vec3 normalize(Vec3 a) { return a / length(a); }
constexpr Vec3 lerp(Vec3 a, Vec3 b, double t) { return a * (1.0 - t) + b * t; }
// Mirror of d about the plane with unit normal n.
constexpr Vec3 reflect(Vec3 d, Vec3 n) { return d - n * (2.0 * dot(d, n)); }

// A right-handed orthonormal basis: u, v and w are unit length and u x v = w.
struct Basis {
  Vec3 u{1, 0, 0};
  Vec3 v{0, 1, 0};
  Vec3 w{0, 0, 1};

  // A basis whose w is the given axis, and whose u lies as close to the hint as the axis allows.
  // Assumes the axis is not parallel to the hint.
  static Basis fromAxis(Vec3 axis, Vec3 uHint) {
    Basis b;
    b.w = normalize(axis);
    b.u = normalize(uHint - b.w * dot(uHint, b.w));
    b.v = cross(b.w, b.u);
    return b;
  }

  Vec3 toLocal(Vec3 a) const { return {dot(a, u), dot(a, v), dot(a, w)}; }
  Vec3 toWorld(Vec3 a) const { return u * a.x + v * a.y + w * a.z; }
};

}  // namespace render
