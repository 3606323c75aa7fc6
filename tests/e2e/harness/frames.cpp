// Telling which frame a capture of the client area shows, and watching it change.
#include "tests/e2e/harness/frames.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tests/support/decoded_image.hpp"
#include "window/geometry.hpp"

namespace radial::e2e {
namespace {

// The part of a frame that the client area shows: its top-left 508 x 382 pixels, at client
// (2, 2).
constexpr int kVisibleWidth = std::min(kInnerWidth, kClientWidth - kInnerLeft);    // 508
constexpr int kVisibleHeight = std::min(kInnerHeight, kClientHeight - kInnerTop);  // 382

// Points of the view's sunken edge that the client area shows, and their colours: the top
// and left lines (shadow outside, dark shadow inside) and the right ones (highlight outside,
// 3D light inside). The bottom edge lies below the client area.
struct EdgePoint {
  int x;
  int y;
  Rgb colour;
};
constexpr EdgePoint kEdgePoints[] = {
    {100, 0, kEdgeOuterTopLeft},       {400, 0, kEdgeOuterTopLeft},
    {100, 1, kEdgeInnerTopLeft},       {400, 1, kEdgeInnerTopLeft},
    {0, 100, kEdgeOuterTopLeft},       {0, 300, kEdgeOuterTopLeft},
    {1, 100, kEdgeInnerTopLeft},       {1, 300, kEdgeInnerTopLeft},
    {511, 100, kEdgeOuterBottomRight}, {511, 300, kEdgeOuterBottomRight},
    {510, 100, kEdgeInnerBottomRight}, {510, 300, kEdgeInnerBottomRight},
};

// A frame file as packed RGB triples, through the test side's decoder.
std::vector<Rgb> Decode(const std::string& path) {
  test_jpeg::RgbImage image;
  try {
    image = test_jpeg::DecodeJpeg(test_jpeg::ReadFile(path));
  } catch (const std::runtime_error& error) {
    throw HarnessError(path + " does not decode: " + error.what());
  }
  if (image.width != kFrameWidth || image.height != kFrameHeight) {
    throw HarnessError(path + " is not a " + std::to_string(kFrameWidth) + " x " +
                       std::to_string(kFrameHeight) + " JPEG");
  }
  static_assert(sizeof(Rgb) == 3, "Rgb is three packed bytes, as the decoder's RGB");
  std::vector<Rgb> pixels(static_cast<std::size_t>(image.width) * image.height);
  std::memcpy(pixels.data(), image.rgb.data(), image.rgb.size());
  return pixels;
}

// Mean absolute difference per channel between a frame and what the client area shows of it.
// Every capture is compared with all twelve frames, so this is the harness's hot loop: each
// row is summed over its bytes as plain integers, a form the compiler turns into
// sum-of-absolute-differences instructions (the file is built with -O3, CMakeLists.txt), which
// leaves a core free for the program while the tests watch it.
double MeanDifference(const std::vector<Rgb>& frame, const Capture& client_area) {
  static_assert(sizeof(Rgb) == 3, "a row of Rgb is its bytes, red, green and blue in turn");
  constexpr int kRowBytes = kVisibleWidth * 3;
  std::int64_t sum = 0;
  for (int row = 0; row < kVisibleHeight; ++row) {
    const auto* expected = reinterpret_cast<const std::uint8_t*>(
        frame.data() + static_cast<std::size_t>(row) * kFrameWidth);
    const auto* seen = reinterpret_cast<const std::uint8_t*>(
        client_area.pixels.data() + static_cast<std::size_t>(row + kInnerTop) * client_area.width +
        kInnerLeft);
    int row_sum = 0;
    for (int byte = 0; byte < kRowBytes; ++byte) {
      row_sum += std::abs(static_cast<int>(expected[byte]) - static_cast<int>(seen[byte]));
    }
    sum += row_sum;
  }
  return static_cast<double>(sum) / (3.0 * kVisibleWidth * kVisibleHeight);
}

}  // namespace

// ---- FrameSet ---------------------------------------------------------------------------

FrameSet::FrameSet(const std::string& frames_dir, const ShownAs& shown_as) {
  for (int frame = 0; frame < kFrameCount; ++frame) {
    // Not "0" + to_string(): GCC 12 at -O3 (Release) warns of an overlapping memcpy there.
    std::string number = std::to_string(frame);
    if (frame < 10) number.insert(0, 1, '0');
    frames_.push_back(Decode(frames_dir + "/frame" + number + ".jpg"));
    if (shown_as) shown_as(frames_.back());
  }
}

FrameMatch FrameSet::Identify(const Capture& client_area) const {
  FrameMatch match;
  if (client_area.width < kClientWidth || client_area.height < kClientHeight) return match;
  double best = std::numeric_limits<double>::max();
  double runner_up = best;
  int best_frame = -1;
  for (int frame = 0; frame < kFrameCount; ++frame) {
    const double difference = MeanDifference(frames_[static_cast<std::size_t>(frame)], client_area);
    if (difference < best) {
      runner_up = best;
      best = difference;
      best_frame = frame;
    } else if (difference < runner_up) {
      runner_up = difference;
    }
  }
  match.difference = best;
  match.runner_up_difference = runner_up;
  match.frame = best <= kMatchThreshold ? best_frame : -1;
  match.edge_intact = std::all_of(
      std::begin(kEdgePoints), std::end(kEdgePoints),
      [&](const EdgePoint& point) { return client_area.At(point.x, point.y) == point.colour; });
  return match;
}

double FrameSet::DifferenceBetween(int frame_a, int frame_b) const {
  return MeanDifference(frames_.at(static_cast<std::size_t>(frame_a)), ClientAreaShowing(frame_b));
}

Capture FrameSet::ClientAreaShowing(int frame, int offset_x, int offset_y) const {
  const std::vector<Rgb>& source = frames_.at(static_cast<std::size_t>(frame));
  Capture shown = Capture::Filled(kClientWidth, kClientHeight, kButtonFace);
  // The edge as far as the client area shows it: top and left lines, then the right ones.
  for (int x = 0; x < kClientWidth; ++x) {
    shown.Set(x, 0, kEdgeOuterTopLeft);
    if (x >= 1) shown.Set(x, 1, kEdgeInnerTopLeft);
  }
  for (int y = 0; y < kClientHeight; ++y) {
    shown.Set(0, y, kEdgeOuterTopLeft);
    if (y >= 1) shown.Set(1, y, kEdgeInnerTopLeft);
    shown.Set(kClientWidth - 1, y, kEdgeOuterBottomRight);
    if (y >= 1) shown.Set(kClientWidth - 2, y, kEdgeInnerBottomRight);
  }
  for (int row = 0; row < kVisibleHeight; ++row) {
    for (int column = 0; column < kVisibleWidth; ++column) {
      const int frame_x = column - offset_x;
      const int frame_y = row - offset_y;
      if (frame_x < 0 || frame_y < 0 || frame_x >= kFrameWidth || frame_y >= kFrameHeight) continue;
      shown.Set(column + kInnerLeft, row + kInnerTop,
                source[static_cast<std::size_t>(frame_y) * kFrameWidth + frame_x]);
    }
  }
  return shown;
}

// ---- Screen -----------------------------------------------------------------------------

Screen::Screen(const FrameSet& frames, ViewCapture capture)
    : look_([&frames, capture = std::move(capture)]() -> FrameMatch {
        const std::optional<Capture> view_pixels = capture();
        if (!view_pixels) return {};
        return frames.Identify(*view_pixels);
      }) {}

Screen::Screen(XConnection& x, const FrameSet& frames, const WindowOnScreen& area, int scale,
               Blocks blocks)
    : Screen(frames, [&x, area, scale, blocks]() -> std::optional<Capture> {
        const std::optional<Capture> capture =
            CaptureWindow(x, area.window, kClientWidth * scale, kClientHeight * scale,
                          area.inside_x, area.inside_y);
        if (!capture || scale == 1) return capture;
        return blocks == Blocks::kExact ? ViewPixels(*capture, scale)
                                        : SampledViewPixels(*capture, scale);
      }) {
  area_ = area;
}

Screen::Screen(LookSource look) : look_(std::move(look)) {}

FrameMatch Screen::Look() { return look_(); }

bool Screen::WaitForFrame(int frame, std::chrono::milliseconds limit) {
  return WaitUntil([&] { return Look().frame == frame; }, limit);
}

std::optional<int> Screen::WaitForAnyFrame(std::chrono::milliseconds limit) {
  int seen = -1;
  WaitUntil([&] { return (seen = Look().frame) >= 0; }, limit);
  return seen >= 0 ? std::optional<int>(seen) : std::nullopt;
}

std::optional<int> Screen::WaitForChangeFrom(int frame, std::chrono::milliseconds limit) {
  int seen = -1;
  WaitUntil([&] { return (seen = Look().frame) >= 0 && seen != frame; }, limit);
  return seen >= 0 && seen != frame ? std::optional<int>(seen) : std::nullopt;
}

std::vector<Screen::Sighting> Screen::WatchChanges(std::size_t count,
                                                   std::chrono::milliseconds limit) {
  std::vector<Sighting> sightings;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int captures_on_previous = 0;
  while (sightings.size() < count && std::chrono::steady_clock::now() < deadline) {
    const auto look_began = std::chrono::steady_clock::now();
    const int frame = Look().frame;
    if (frame < 0) {  // not drawn yet, or gone
      std::this_thread::sleep_for(kPollInterval);
      continue;
    }
    if (sightings.empty() || sightings.back().frame != frame) {
      sightings.push_back(
          {frame, look_began, std::chrono::steady_clock::now(), captures_on_previous});
      captures_on_previous = 1;
    } else {
      ++captures_on_previous;
    }
    // A breath between captures: a frame of the start run stays up a hundred of them, and the
    // processor goes to the program, the server and a second test beside this one.
    std::this_thread::sleep_for(kCaptureBreath);
  }
  return sightings;
}

std::optional<int> Screen::WaitForStill(std::chrono::milliseconds still_for,
                                        std::chrono::milliseconds limit) {
  int frame = -1;
  auto since = std::chrono::steady_clock::now();
  const bool still = WaitUntil(
      [&] {
        const int seen = Look().frame;
        const auto now = std::chrono::steady_clock::now();
        if (seen != frame) {
          frame = seen;
          since = now;
        }
        return frame >= 0 && now - since >= still_for;
      },
      limit);
  return still ? std::optional<int>(frame) : std::nullopt;
}

FrameMatch Screen::WaitForExactFrame(std::chrono::milliseconds limit) {
  FrameMatch match;
  WaitUntil(
      [&] {
        match = Look();
        return match.frame >= 0 && match.difference == 0.0 && match.edge_intact;
      },
      limit);
  return match;
}

}  // namespace radial::e2e
