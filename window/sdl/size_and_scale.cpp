// The SDL window's size and scale: the scale the user and the desktop ask for, fitted to the
// display with the window's frame (window/scale.hpp), the window's pixels a point where a
// compositor scales its output, and the Wayland canvas fitted to the window.
#include "window/sdl/size_and_scale.hpp"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "window/geometry.hpp"
#include "window/scale.hpp"
#include "window/sdl/sdl_forms.hpp"
#include "window/sdl/x_resources.hpp"
#include "window/sdl/x_window_manager.hpp"

namespace radial {
namespace {

// The frame the desktop will put around the window, as far as it says before the window is
// mapped: the X window manager's own answer (none where no window manager runs); nothing on
// Wayland, where neither the compositor's title bar nor libdecor's says its size beforehand;
// none where the driver has no desktop (the offscreen driver, the console).
std::optional<FrameSize> FrameAroundTheWindow(SDL_Window& window) {
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver == "x11") return XWindowManagerFrame(window);
  if (driver == "wayland") return std::nullopt;
  return FrameSize{};
}

}  // namespace

// The scale the user and the desktop ask for, fitted to the display the window is on with its
// frame. A compositor that scales its output reports its scale as the window's pixels a point,
// and its usable area in points.
int ChosenScale(SDL_Window& window, int point_scale) {
  const std::optional<std::string> xft_dpi = XftDpi(window);
  ScaleSources sources;
  sources.radial_scale = std::getenv("RADIAL_SCALE");
  sources.gdk_scale = std::getenv("GDK_SCALE");
  sources.xft_dpi = xft_dpi ? xft_dpi->c_str() : nullptr;
  if (point_scale > 1) sources.display_scale = point_scale;
  SDL_Rect usable{0, 0, 0, 0};
  const int display = SDL_GetWindowDisplayIndex(&window);
  if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
    sources.usable_width = usable.w * point_scale;
    sources.usable_height = usable.h * point_scale;
  }
  // The frame costs round trips to the window manager, and at 1 there is nothing to fit.
  if (AskedScale(sources) > 1) sources.frame = FrameAroundTheWindow(window);
  return ChooseScale(sources);
}

// Whether SDL's high-density window helps: on Wayland it gives the window a pixel size of its
// own, which the view can then be drawn at. SDL 2.26's X11 driver ignores the flag (its
// windows have one pixel a point whatever the density), so X keeps its window as it is.
bool HighDensityWindowHelps() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "wayland";
}

// The window's pixels a point, across and down alike: 1 unless the compositor scales by a
// whole number the designed sizes divide by (more is not expected of SDL 2's Wayland).
int PointScale(SDL_Window& window) {
  int points_wide = 0;
  int points_high = 0;
  int pixels_wide = 0;
  int pixels_high = 0;
  SDL_GetWindowSize(&window, &points_wide, &points_high);
  SDL_GetWindowSizeInPixels(&window, &pixels_wide, &pixels_high);
  if (points_wide <= 0 || points_high <= 0 || pixels_wide % points_wide != 0) return 1;
  const int scale = pixels_wide / points_wide;
  if (scale < 1 || scale > kLargestDesktopScale || pixels_high != points_high * scale ||
      kClientWidth % scale != 0 || kClientHeight % scale != 0) {
    return 1;
  }
  return scale;
}

// The canvas at the window's size in pixels (a tiling compositor gives the window its tile),
// made anew only when that size changed.
bool SdlForms::FitCanvasToTheWindow() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_.get(), &width, &height);
  if (canvas_ && canvas_->w == width && canvas_->h == height) return true;
  canvas_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888));
  return canvas_ != nullptr;
}

}  // namespace radial
