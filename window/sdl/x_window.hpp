// SDL's own X display and X window of an SDL window, for the few things the program asks the
// X server itself (the desktop's Xft.dpi, the window manager's frame, the window's depth, the
// connection to wait on). Included only where Xlib is.
#pragma once

#include <X11/Xlib.h>

#include <optional>

struct SDL_Window;

namespace radial {

struct XWindowOfSdl {
  Display* display;
  Window window;
};

// Nothing when `window` is not an X window (Wayland, offscreen) or SDL gives no display.
std::optional<XWindowOfSdl> XWindowOf(SDL_Window& window);

}  // namespace radial
