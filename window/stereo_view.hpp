// The four ways of showing a frame's stereo pair (cross-eyed as decoded, parallel, red-cyan,
// flat), the names a person chooses them by, and the rule that turns decoded frames into each.
// Platform-free: every layer makes its view's pictures here, once, never per tick.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "window/frame_pixels.hpp"

namespace radial {

// Every frame is decoded as it is laid out: the left half the right eye's view, the right half
// the left eye's (for cross-eyed free viewing).
enum class StereoView {
  kCrossEyed,  // the frame as it is; the default
  kParallel,   // the halves swapped: the left half the left eye's view
  kRedCyan,    // one picture for red-cyan glasses (red on the left eye), in the middle
  kFlat,       // the left eye's view alone, in the middle
};
inline constexpr int kStereoViewCount = 4;
inline constexpr std::array<StereoView, kStereoViewCount> kStereoViews = {
    StereoView::kCrossEyed, StereoView::kParallel, StereoView::kRedCyan, StereoView::kFlat};

// The name a view is chosen by (RADIAL_VIEW, the page's address): "cross-eyed", "parallel",
// "red-cyan", "flat".
std::string_view StereoViewName(StereoView view);
// How a menu or a control offers the view: "Cross-eyed viewing", "Parallel viewing",
// "Red-cyan glasses", "Flat", as the desktop entry's actions say.
std::string_view StereoViewLabel(StereoView view);
// The view of that exact name, or nothing.
std::optional<StereoView> StereoViewNamed(std::string_view name);
// The view RADIAL_VIEW asks for (its text as read, nullptr when unset): a name above, else
// cross-eyed, without a word, as for any unreadable value in the environment.
StereoView StereoViewFromEnvironment(const char* radial_view);

// A picture of 32-bit pixels in memory, rows `pitch` bytes apart; `width` is even, the two
// eyes' views side by side.
struct PixelArea {
  unsigned char* pixels;
  int width;
  int height;
  int pitch;
  PixelLayout layout;
};

// Turns a decoded stereo pair into `view`, in place. Red-cyan and flat give one picture half
// the width, placed in the middle (columns width / 4 to 3 * width / 4 - 1), the columns either
// side filled with the picture's own background colour (its outer ring's median, channel by
// channel, which the engine touching a side does not move), so no edge shows. Cross-eyed and
// parallel move whole pixels; the pixels red-cyan and flat write have 255 in the fourth byte.
void ShowInView(StereoView view, const PixelArea& area);

// The twelve frames of `decoded` in `view`: for cross-eyed, `decoded` itself (shared, nothing
// made); else a block of their own, made here. Throws StartupError when the memory cannot be
// had.
FramePixels FramesInView(const FramePixels& decoded, StereoView view);
// The same, in place: the decoded frames become the view's.
void ShowFramesInView(const FramePixels& pixels, StereoView view);

}  // namespace radial
