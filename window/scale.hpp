// The window's scale on high-density screens: the whole number by which every pixel of the
// view is drawn, chosen once at start-up from what the user and the desktop say. Pure rules
// over plain inputs (no SDL, no Xlib): sdl_forms.cpp gathers the inputs.
#pragma once

#include <optional>

namespace radial {

// RADIAL_SCALE, the user's own choice, is taken from 1 to kLargestUserScale.
inline constexpr int kLargestUserScale = 4;
// What the desktop says (GDK_SCALE, Xft.dpi, the display's own scale) is taken up to
// kLargestDesktopScale; a larger value is more likely a typing slip than a screen, and is ignored
// like any unreadable one.
inline constexpr int kLargestDesktopScale = 8;
// The density the designed pixel sizes are meant for.
inline constexpr int kDesignedDpi = 96;

// What the desktop puts around the client area (title bar, borders), in pixels across (left
// and right together) and down (top and bottom together).
struct FrameSize {
  int across = 0;
  int down = 0;
  friend bool operator==(const FrameSize&, const FrameSize&) = default;
};
// Where the desktop does not say how large its frame is, this much is kept free for it, in
// designed pixels at every step of the scale: a title bar and a border on each side as the
// common X window managers and libdecor draw them at 96 dpi (openbox 22 + 2, fluxbox 21 + 2,
// libdecor's 24, GNOME's 37) with room to spare, since a title bar off the screen cannot be
// dragged back.
inline constexpr FrameSize kFrameAllowance{8, 40};

// What start-up found. Text values are as read, nullptr when not set.
struct ScaleSources {
  const char* radial_scale = nullptr;  // RADIAL_SCALE: 1 to 4
  const char* gdk_scale = nullptr;     // GDK_SCALE: a whole number, what X desktops set
  const char* xft_dpi = nullptr;       // the X resource Xft.dpi: dots per inch, e.g. "192"
  int usable_width = 0;                // the display's usable area in pixels; 0: not known,
  int usable_height = 0;               //   and then no scale is reduced to fit
  double display_scale = 0.0;          // the display's own scale where SDL reports one
                                       //   (Wayland's output scale, e.g. 2.0); 0: none
  // The window's frame in pixels, as the desktop says it (the window manager's
  // _NET_FRAME_EXTENTS; none at all where no window manager runs); nothing when the desktop
  // does not say, and then kFrameAllowance times the scale is kept free for it.
  std::optional<FrameSize> frame = std::nullopt;
};

// The scale asked for, at least 1: the first readable source of RADIAL_SCALE, GDK_SCALE,
// Xft.dpi and the display's own scale (Xft.dpi as dpi / 96 and the display's own scale as
// itself, both rounded to the nearest whole number, halves down). Unreadable values (not a
// number, 0, negative, too large) are skipped without a word; nothing here can fail. The
// frame and the usable area play no part: at 1 there is nothing to fit, so start-up asks the
// desktop about its frame only above 1.
int AskedScale(const ScaleSources& sources);

// The scale: AskedScale, reduced one step at a time while the scaled window with its frame
// around it would not fit in the usable area.
int ChooseScale(const ScaleSources& sources);

// A view that must fit a room it does not choose, as a page's does the browser's: its scale
// (view pixels drawn as scale x scale pixels of the screen) and its width in the host's own
// units (a page's CSS pixels), on a screen of `density` pixels to one such unit
// (devicePixelRatio, any number: 1.25, 1.5, 1.75 at a desktop's zoom). The view is always a
// whole number of screen pixels per view pixel, its width that many screen pixels over the
// density, so each view pixel is a sharp block the same size as every other: as many as the
// density asks for (AskedScale, as the desktop program takes a screen's density: 1.5 gives 1,
// 1.75 gives 2), or fewer where the room is smaller. The room is `usable_width` across and
// `usable_height` down (the view keeps its 4:3; a height that is not above 0 sets no bound).
// Where even one screen pixel per view pixel does not fit, the view takes the room there is,
// at scale 1, and the browser shrinks it: some rows and columns of view pixels then take one
// screen pixel fewer than the others.
struct FittedView {
  int scale = 1;
  double width = 0.0;
  friend bool operator==(const FittedView&, const FittedView&) = default;
};
FittedView FitView(double density, double usable_width, double usable_height);

// Dots per inch as a scale: dpi / 96 rounded to the nearest whole number, halves down (144
// gives 1, 192 gives 2, 240 gives 2, 288 gives 3); 0 when that is below 1.
int ScaleFromDpi(double dpi);

}  // namespace radial
