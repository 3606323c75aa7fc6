// The choice of the window's scale: reading each source, in order, and the fit rule.
#include "window/scale.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "window/geometry.hpp"

namespace radial {
namespace {

// A whole number from first to last, written with digits only (no sign, no blanks, no
// fraction), or nothing.
std::optional<int> WholeNumberIn(const char* text, int first, int last) {
  if (text == nullptr || *text < '0' || *text > '9') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < first || value > last) return std::nullopt;
  return static_cast<int>(value);
}

// Xft.dpi as desktops write it: "192", sometimes "192.0"; the scale it gives, or nothing.
std::optional<int> ScaleFromDpiText(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double dpi = std::strtod(text, &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(dpi)) return std::nullopt;
  const int scale = ScaleFromDpi(dpi);
  if (scale < 1 || scale > kLargestDesktopScale) return std::nullopt;
  return scale;
}

// The display's own scale, rounded as a density is; or nothing.
std::optional<int> ScaleFromDisplay(double display_scale) {
  const int scale = ScaleFromDpi(display_scale * kDesignedDpi);
  if (scale < 1 || scale > kLargestDesktopScale) return std::nullopt;
  return scale;
}

// The client area and the frame around it at `scale` within the usable area. A frame the
// desktop published is as large as it says at any scale (the window manager draws it at its
// own size); the allowance for an unknown one grows with the scale, as a desktop at 200 %
// draws its title bars at 200 %.
bool Fits(int scale, const ScaleSources& sources) {
  if (sources.usable_width <= 0 || sources.usable_height <= 0) return true;
  const FrameSize frame = sources.frame.value_or(
      FrameSize{kFrameAllowance.across * scale, kFrameAllowance.down * scale});
  return kClientWidth * scale + frame.across <= sources.usable_width &&
         kClientHeight * scale + frame.down <= sources.usable_height;
}

}  // namespace

int ScaleFromDpi(double dpi) {
  if (!(dpi > 0.0) || !std::isfinite(dpi)) return 0;
  // Halves down: 1.5 gives 1, so the window grows only once the screen is nearer the next
  // whole scale than this one.
  const double rounded = std::ceil(dpi / kDesignedDpi - 0.5);
  if (rounded < 1.0) return 0;
  if (rounded > kLargestDesktopScale) return kLargestDesktopScale + 1;  // too large: unread
  return static_cast<int>(rounded);
}

int AskedScale(const ScaleSources& sources) {
  if (const auto user = WholeNumberIn(sources.radial_scale, 1, kLargestUserScale)) return *user;
  if (const auto gdk = WholeNumberIn(sources.gdk_scale, 1, kLargestDesktopScale)) return *gdk;
  if (const auto dpi = ScaleFromDpiText(sources.xft_dpi)) return *dpi;
  if (const auto display = ScaleFromDisplay(sources.display_scale)) return *display;
  return 1;
}

FittedView FitView(double density, double usable_width, double usable_height) {
  if (!(density > 0.0) || !std::isfinite(density)) density = 1.0;
  double room = std::isfinite(usable_width) ? usable_width : double{kClientWidth};
  if (usable_height > 0.0 && std::isfinite(usable_height)) {
    room = std::min(room, usable_height * kClientWidth / kClientHeight);
  }
  ScaleSources sources;
  sources.display_scale = density;
  const double fitting = std::floor(room * density / kClientWidth);
  if (fitting < 1.0) return {1, std::max(room, 1.0)};
  const int scale = std::min(AskedScale(sources), static_cast<int>(std::min(fitting, 64.0)));
  return {scale, kClientWidth * static_cast<double>(scale) / density};
}

int ChooseScale(const ScaleSources& sources) {
  int scale = AskedScale(sources);
  while (scale > 1 && !Fits(scale, sources)) --scale;
  return scale;
}

}  // namespace radial
