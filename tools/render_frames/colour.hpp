// Conversions between stored 8-bit sRGB values and the linear light the renderer adds up.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace render {

inline double srgbToLinear(int value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Clamps to 0..1 first; rounds to the nearest 8-bit value.
inline std::uint8_t linearToSrgb(double linear) {
  const double c = std::clamp(linear, 0.0, 1.0);
  const double encoded = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(encoded * 255.0));
}

}  // namespace render
