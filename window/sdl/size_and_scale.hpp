// The SDL window's size and scale, as the window is built (sdl_forms.cpp): the scale to draw
// at, and the window's pixels a point.
#pragma once

struct SDL_Window;

namespace radial {

// The scale the user and the desktop ask for (window/scale.hpp), fitted to the display the
// window is on with its frame. A compositor that scales its output reports its scale as the
// window's pixels a point (`point_scale`), and its usable area in points.
int ChosenScale(SDL_Window& window, int point_scale);

// Whether SDL's high-density window helps: on Wayland it gives the window a pixel size of its
// own, which the view can then be drawn at.
bool HighDensityWindowHelps();

// The window's pixels a point, across and down alike: 1 unless the compositor scales by a
// whole number the designed sizes divide by.
int PointScale(SDL_Window& window);

}  // namespace radial
