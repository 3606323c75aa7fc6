// The designed geometry of the main window and its frame view, in pixels at 96 dots per inch,
// its colours, and the view units in which pointer positions reach the player. Platform-free:
// every window layer draws the view and maps the pointer with these.
#pragma once

#include <array>
#include <cstdint>

#include "player/player.hpp"  // kFrameCount

namespace radial {

// Main window Form1.
inline constexpr int kClientWidth = 512;
inline constexpr int kClientHeight = 384;
inline constexpr char kCaption[] =
    "Harrowmeredustfield Vandemoorquisthalbergens      USE: + - / * mouse       ESC to Quit";

// Frame view Picture1: from the client's top-left, twice the client's height, with a sunken
// edge on every side. Its lower half lies below the client area and is never seen.
inline constexpr int kViewWidth = 512;
inline constexpr int kViewHeight = 768;
inline constexpr int kViewEdge = 2;
inline constexpr int kInnerLeft = kViewEdge;  // the inner area's top-left, in client pixels
inline constexpr int kInnerTop = kViewEdge;
inline constexpr int kInnerWidth = kViewWidth - 2 * kViewEdge;    // 508
inline constexpr int kInnerHeight = kViewHeight - 2 * kViewEdge;  // 764

// ---- Colours --------------------------------------------------------------------------------
// The view's colours, from the classic desktop scheme (Windows Classic of Windows 2000): its
// sunken edge is the shadow and highlight lines outside, the dark shadow and the 3D light
// inside; its background and the window's own surface are the button face.
struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kEdgeOuterTopLeft{128, 128, 128};      // button shadow
inline constexpr Rgb kEdgeOuterBottomRight{255, 255, 255};  // button highlight
inline constexpr Rgb kEdgeInnerTopLeft{64, 64, 64};         // 3D dark shadow
inline constexpr Rgb kEdgeInnerBottomRight{212, 208, 200};  // 3D light
inline constexpr Rgb kButtonFace{212, 208, 200};            // backgrounds

// ---- The view's sunken edge ----------------------------------------------------------------
// A rectangle in view pixels.
struct ViewRect {
  int x, y, width, height;
};

struct EdgeStroke {
  ViewRect rect;
  Rgb colour;
};

// The sunken edge as the strokes that draw it over the form's surface, in order: the outer
// line, then the inner one, each one view pixel wide and drawn top and left first, then bottom
// and right over the corners, as the classic edge is.
inline constexpr std::array<EdgeStroke, 8> kSunkenEdge = [] {
  struct Line {
    int inset;
    Rgb top_left;
    Rgb bottom_right;
  };
  constexpr Line kLines[] = {{0, kEdgeOuterTopLeft, kEdgeOuterBottomRight},
                             {1, kEdgeInnerTopLeft, kEdgeInnerBottomRight}};
  std::array<EdgeStroke, 8> strokes{};
  std::size_t next = 0;
  for (const Line& line : kLines) {
    const int left = line.inset;
    const int top = line.inset;
    const int right = kViewWidth - 1 - line.inset;
    const int bottom = kViewHeight - 1 - line.inset;
    strokes[next++] = {{left, top, right - left, 1}, line.top_left};
    strokes[next++] = {{left, top, 1, bottom - top}, line.top_left};
    strokes[next++] = {{left, bottom, right - left + 1, 1}, line.bottom_right};
    strokes[next++] = {{right, top, 1, bottom - top + 1}, line.bottom_right};
  }
  return strokes;
}();

// A frame picture.
inline constexpr int kFrameWidth = 512;
inline constexpr int kFrameHeight = 384;

// View units: a whole frame spans 15 x 15 units, so one pixel is 15/512 of a unit across and
// 15/384 down. Both are exact in single precision.
inline constexpr float kViewUnitsPerPixelX = 15.0f / 512.0f;  // 0.029296875
inline constexpr float kViewUnitsPerPixelY = 15.0f / 384.0f;  // 0.0390625

struct ViewPoint {
  float X;
  float Y;
};

// A pointer position in client pixels, in view units: origin at the inner area's top-left,
// linear everywhere, negative left of or above the inner area, never clamped.
constexpr ViewPoint ToViewUnits(int client_x, int client_y) {
  return {static_cast<float>(client_x - kInnerLeft) * kViewUnitsPerPixelX,
          static_cast<float>(client_y - kInnerTop) * kViewUnitsPerPixelY};
}

// ---- A window drawn at a whole-number scale (scale.hpp) --------------------------------
// Every view pixel covers scale x scale client pixels, so a client pixel belongs to view
// pixel floor(client / scale): rounded down, also left of and above the client area, where
// truncation toward zero would fold the pixels -1 .. -(scale - 1) onto view pixel 0.
constexpr int ToViewPixel(int client, int scale) {
  const int quotient = client / scale;
  return (client % scale != 0 && client < 0) ? quotient - 1 : quotient;
}

// A pointer position in client pixels of a window at `scale`, in view units: exactly those
// of the view pixel it lies in, as at scale 1.
constexpr ViewPoint ToViewUnits(int client_x, int client_y, int scale) {
  return ToViewUnits(ToViewPixel(client_x, scale), ToViewPixel(client_y, scale));
}

// Whether client pixel (client_x, client_y) of a window drawn at `scale`, whose client area
// is now client_width x client_height pixels (a window manager may have made it larger or
// smaller than designed), lies on the frame view: on the part of the view inside the client
// area. Decided on the view pixel the pointer is in, so every scale counts the same picture
// pixels. The rest of the client area is the form's own surface, whose events are not the
// view's.
constexpr bool OverView(int client_x, int client_y, int client_width, int client_height,
                        int scale) {
  const int view_x = ToViewPixel(client_x, scale);
  const int view_y = ToViewPixel(client_y, scale);
  return client_x >= 0 && client_y >= 0 && client_x < client_width && client_y < client_height &&
         view_x < kViewWidth && view_y < kViewHeight;
}

// The client area as the window has it now: its size in client pixels and the scale the view
// is drawn at.
struct ClientArea {
  int width = kClientWidth;
  int height = kClientHeight;
  int scale = 1;
};

constexpr bool OverView(int client_x, int client_y, const ClientArea& area) {
  return OverView(client_x, client_y, area.width, area.height, area.scale);
}

}  // namespace radial
