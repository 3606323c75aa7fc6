// What the X desktop says about the screen's density: the resource Xft.dpi, read from the
// resources the X server held when SDL connected (what xrdb loads and desktops set).
#pragma once

#include <optional>
#include <string>

struct SDL_Window;

namespace radial {

// Xft.dpi as text (e.g. "192"), or nothing when the window is not on X or the resource is
// not set. Reads the string Xlib already fetched on connecting: no round trip to the server.
std::optional<std::string> XftDpi(SDL_Window& window);

}  // namespace radial
