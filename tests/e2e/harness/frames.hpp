// Telling the twelve frames apart in a capture of the client area, and watching the client
// area as a user would (Screen), whichever desktop the captures come from.
//
//   FrameSet frames(kFramesDir);                          // the twelve frames, decoded here
//   Screen screen(x, frames, window);                     // an X window's client area
//   screen.WaitForFrame(3);                               // polls captures, generous limit
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/x_server.hpp"

namespace radial::e2e {

// ---- Telling the frames apart -----------------------------------------------------------

// What one capture of the client area shows.
struct FrameMatch {
  int frame = -1;                   // 0..11, or -1 when it shows none of the frames
  double difference = 0;            // mean absolute difference to the best frame, per channel
  double runner_up_difference = 0;  // the same for the second best
  bool edge_intact = false;         // the view's sunken edge has its colours where it shows
};

// The twelve frames as the program shows them, decoded here from frame00.jpg ... frame11.jpg
// with TurboJPEG (and shown as a stereo view makes them, where one is given), and what a capture of
// the client area shows: frame pixel (x, y) at client (x + 2, y + 2), compared over the visible 508
// x 382 pixels.
class FrameSet {
 public:
  // The largest mean absolute difference (per channel, 0..255) that still counts as a match.
  // The program decodes with the same library, so a frame it shows matches with 0; two
  // neighbouring frames differ by little more than 1, so the threshold stays well below.
  static constexpr double kMatchThreshold = 0.5;

  // How a view shows a frame (a stereo view other than the frame as it is): turns the decoded
  // frame, 512 x 384 packed RGB, into what the view holds, in place.
  using ShownAs = std::function<void(std::vector<Rgb>& frame)>;
  explicit FrameSet(const std::string& frames_dir,
                    const ShownAs& shown_as = {});  // throws HarnessError
  FrameMatch Identify(const Capture& client_area) const;
  // The mean absolute difference between two of the frames over the visible part.
  double DifferenceBetween(int frame_a, int frame_b) const;
  // The client area as the program should draw `frame`: the view's edge, and the frame at
  // client (2 + offset_x, 2 + offset_y) clipped to the view's inner area, on the view's
  // background where it does not reach. Offsets other than 0 make a picture of a view that
  // draws the frame at the wrong place.
  Capture ClientAreaShowing(int frame, int offset_x = 0, int offset_y = 0) const;

 private:
  std::vector<std::vector<Rgb>> frames_;  // 512 x 384 each
};

// ---- Captures of a window drawn at a whole-number scale --------------------------------

// The view pixels of a capture of a window drawn at `scale`: each scale x scale block as the
// one pixel it must be, or nullopt when a block holds more than one colour (a picture
// smoothed or drawn off the block grid). At scale 1 the capture itself.
std::optional<Capture> ViewPixels(const Capture& client_area, int scale);
// The view pixels taken as the top-left pixel of each block, whatever the rest of it holds:
// for captures where something not of the program's drawing lies over a few blocks (a
// compositor's pointer, drawn at its own density), which then count as any small difference.
Capture SampledViewPixels(const Capture& client_area, int scale);

// The program's client area as a user would see it: it watches any desktop's captures.
class Screen {
 public:
  // One capture of the client area at scale 1 (the view pixels); nullopt when there is none
  // (the window is gone, or a capture met it halfway through a change of picture).
  using ViewCapture = std::function<std::optional<Capture>()>;
  Screen(const FrameSet& frames, ViewCapture capture);
  // The client area of an X window: `scale`: the window is drawn at that scale, and every
  // look sees it back at scale 1 (ViewPixels, or SampledViewPixels with Blocks::kSampled)
  // before telling the frames apart.
  enum class Blocks { kExact, kSampled };
  Screen(XConnection& x, const FrameSet& frames, const WindowOnScreen& area, int scale = 1,
         Blocks blocks = Blocks::kExact);
  // The client area seen some other way (a browser's canvas): `look` tells what it shows now.
  using LookSource = std::function<FrameMatch()>;
  explicit Screen(LookSource look);

  // One capture, identified. frame -1 also when the window is gone.
  FrameMatch Look();
  // Waits until a capture shows `frame`.
  bool WaitForFrame(int frame, std::chrono::milliseconds limit = kGenerousLimit);
  // Waits until a capture shows one of the frames; which.
  std::optional<int> WaitForAnyFrame(std::chrono::milliseconds limit = kGenerousLimit);
  // Waits until a capture shows a frame other than `frame`; which.
  std::optional<int> WaitForChangeFrom(int frame, std::chrono::milliseconds limit = kGenerousLimit);
  // Captures a millisecond apart and gives the distinct frames seen in turn (the first capture
  // that shows a frame, then every capture that shows another one than the capture before),
  // until `count` are seen or `limit` passes.
  struct Sighting {
    int frame;
    // The capture that saw it began at `look_began` and answered at `at`: a slow capture on a
    // loaded machine may hold the picture it took for a while before it answers.
    std::chrono::steady_clock::time_point look_began;
    std::chrono::steady_clock::time_point at;
    int captures_since_last;  // captures that showed the previous frame before this one
  };
  std::vector<Sighting> WatchChanges(std::size_t count,
                                     std::chrono::milliseconds limit = kGenerousLimit);
  // Waits until the screen has shown one frame, unchanged, for `still_for` on end (a span
  // of several ticks tells a stopped animation from a running one); which frame.
  std::optional<int> WaitForStill(std::chrono::milliseconds still_for,
                                  std::chrono::milliseconds limit = kGenerousLimit);
  // Waits until a capture shows a frame drawn exactly (every pixel of the frame and of the
  // view's edge as the program draws them); that look, or the last one.
  FrameMatch WaitForExactFrame(std::chrono::milliseconds limit = kGenerousLimit);

  // The X window and place the looks capture (the X constructor's); empty otherwise.
  const WindowOnScreen& area() const { return area_; }

 private:
  LookSource look_;
  WindowOnScreen area_;
};

}  // namespace radial::e2e
