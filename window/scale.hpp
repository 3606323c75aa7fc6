// The window's scale on high-density screens: the whole number by which every pixel of the
// view is drawn, chosen once at start-up from what the user and the desktop say. Pure rules
// over plain inputs (no SDL, no Xlib): sdl_forms.cpp gathers the inputs.
#pragma once

namespace radial {

// RADIAL_SCALE, the user's own choice, is taken from 1 to kLargestUserScale.
inline constexpr int kLargestUserScale = 4;
// What the desktop says (GDK_SCALE, Xft.dpi, the display's own scale) is taken up to
// kLargestDesktopScale; a larger value is more likely a typing slip than a screen, and is ignored
// like any unreadable one.
inline constexpr int kLargestDesktopScale = 8;
// The density the designed pixel sizes are meant for.
inline constexpr int kDesignedDpi = 96;

// What start-up found. Text values are as read, nullptr when not set.
struct ScaleSources {
  const char* radial_scale = nullptr;  // RADIAL_SCALE: 1 to 4
  const char* gdk_scale = nullptr;     // GDK_SCALE: a whole number, what X desktops set
  const char* xft_dpi = nullptr;       // the X resource Xft.dpi: dots per inch, e.g. "192"
  int usable_width = 0;                // the display's usable area in pixels; 0: not known,
  int usable_height = 0;               //   and then no scale is reduced to fit
  double display_scale = 0.0;          // the display's own scale where SDL reports one
                                       //   (Wayland's output scale, e.g. 2.0); 0: none
};

// The scale, at least 1: the first readable source of RADIAL_SCALE, GDK_SCALE, Xft.dpi and
// the display's own scale (Xft.dpi as dpi / 96
// and the display's own scale as itself, both rounded to the nearest whole number, halves
// down), then reduced one step at a time while
// the scaled window would not fit in the usable area. Unreadable values (not a number, 0,
// negative, too large) are skipped without a word; nothing here can fail.
int ChooseScale(const ScaleSources& sources);

// Dots per inch as a scale: dpi / 96 rounded to the nearest whole number, halves down (144
// gives 1, 192 gives 2, 240 gives 2, 288 gives 3); 0 when that is below 1.
int ScaleFromDpi(double dpi);

}  // namespace radial
