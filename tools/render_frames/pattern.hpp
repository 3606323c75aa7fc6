// Even, fixed sample patterns on the unit disc and the hemisphere (Fibonacci spirals): the
// renderer's stand-in for random numbers, so the same scene always gives the same picture.
#pragma once

#include <cmath>
#include <numbers>

#include "vec3.hpp"

namespace render {

// Point i of n, spread evenly over the unit disc; returns (x, y) in the first two fields.
inline Vec3 discPoint(int i, int n) {
  const double goldenAngle = std::numbers::pi * (3.0 - std::sqrt(5.0));
  const double radius = std::sqrt((i + 0.5) / n);
  const double angle = i * goldenAngle;
  return {radius * std::cos(angle), radius * std::sin(angle), 0.0};
}

// Direction i of n over the hemisphere around +z, denser toward +z as the cosine law wants.
inline Vec3 cosineHemisphere(int i, int n) {
  const Vec3 p = discPoint(i, n);
  return {p.x, p.y, std::sqrt(std::max(0.0, 1.0 - p.x * p.x - p.y * p.y))};
}

}  // namespace render
