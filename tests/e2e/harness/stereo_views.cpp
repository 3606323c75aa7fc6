// The stereo views worked out the tests' own way.
#include "tests/e2e/harness/stereo_views.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "window/geometry.hpp"

namespace radial::e2e {
namespace {

using Frame = std::vector<Rgb>;
// One eye's width: a decoded frame holds the two views side by side, each kHalf columns wide, so
// column x of one view pairs with column x + kHalf of the other.
constexpr int kHalf = kFrameWidth / 2;

// Row-major indexing with a full frame's width per row, so x may range over the whole frame, not
// just one half.
Rgb& PixelOf(Frame& frame, int x, int y) {
  return frame[static_cast<std::size_t>(y) * kFrameWidth + x];
}

// The picture `make(x, y)` for each pixel of one eye's size, in columns 128 to 383, and the
// columns either side its background: the median of its outer ring, channel by channel.
void InTheMiddle(Frame& frame, const std::function<Rgb(int, int)>& make) {
  // The whole picture is built before the frame is written, so `make` never sees a partly
  // overwritten frame.
  Frame picture(static_cast<std::size_t>(kHalf) * kFrameHeight);
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kHalf; ++x) picture[static_cast<std::size_t>(y) * kHalf + x] = make(x, y);
  }
  std::array<std::vector<int>, 3> ring;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kHalf; ++x) {
      // Only the border counts: the first and last rows and columns, with each corner taken once.
      if (y != 0 && y != kFrameHeight - 1 && x != 0 && x != kHalf - 1) continue;
      const Rgb pixel = picture[static_cast<std::size_t>(y) * kHalf + x];
      ring[0].push_back(pixel.r);
      ring[1].push_back(pixel.g);
      ring[2].push_back(pixel.b);
    }
  }
  std::array<std::uint8_t, 3> median{};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    std::sort(ring[channel].begin(), ring[channel].end());
    // The element at size / 2 of the sorted values is the upper of the two middle values when the
    // count is even; for example, 10, 20, 30, 40 give 30.
    median[channel] = static_cast<std::uint8_t>(ring[channel][ring[channel].size() / 2]);
  }
  const Rgb background{median[0], median[1], median[2]};
  constexpr int kLeft = (kFrameWidth - kHalf) / 2;  // 128
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      // Columns kLeft to kLeft + kHalf - 1 take the picture shifted by kLeft, so frame column
      // kLeft shows picture column 0.
      PixelOf(frame, x, y) = x >= kLeft && x < kLeft + kHalf
                                 ? picture[static_cast<std::size_t>(y) * kHalf + x - kLeft]
                                 : background;
    }
  }
}

double Linear(std::uint8_t level) {
  const double encoded = level / 255.0;
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}
std::uint8_t Encoded(double linear) {
  // The matrices have negative weights and a 1.234 weight, so the summed light can fall outside 0
  // to 1; clamping keeps the rounded result within 0 to 255.
  linear = std::clamp(linear, 0.0, 1.0);
  const double encoded =
      linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(encoded * 255.0));
}

}  // namespace

void ShowParallel(Frame& frame) {
  for (int y = 0; y < kFrameHeight; ++y) {
    // Only x below kHalf is visited, so each pair of columns is swapped exactly once.
    for (int x = 0; x < kHalf; ++x) std::swap(PixelOf(frame, x, y), PixelOf(frame, x + kHalf, y));
  }
}

void ShowFlat(Frame& frame) {
  const Frame decoded = frame;
  InTheMiddle(frame, [&decoded](int x, int y) {
    // The left eye's view is the right half, so picture column x reads frame column kHalf + x.
    return decoded[static_cast<std::size_t>(y) * kFrameWidth + kHalf + x];
  });
}

void ShowRedCyan(Frame& frame) {
  // Dubois's red-cyan matrices: the output's red, green and blue from each eye's.
  constexpr double kLeftEye[3][3] = {
      {0.437, 0.449, 0.164}, {-0.062, -0.062, -0.024}, {-0.048, -0.050, -0.017}};
  constexpr double kRightEye[3][3] = {
      {-0.011, -0.032, -0.007}, {0.377, 0.761, 0.009}, {-0.026, -0.093, 1.234}};
  const Frame decoded = frame;
  InTheMiddle(frame, [&decoded, &kLeftEye, &kRightEye](int x, int y) {
    const Rgb right = decoded[static_cast<std::size_t>(y) * kFrameWidth + x];
    const Rgb left = decoded[static_cast<std::size_t>(y) * kFrameWidth + kHalf + x];
    // The matrices act on linear light, so each channel is decoded from sRGB here and encoded
    // again after the sums.
    const double left_light[3] = {Linear(left.r), Linear(left.g), Linear(left.b)};
    const double right_light[3] = {Linear(right.r), Linear(right.g), Linear(right.b)};
    std::uint8_t out[3];
    for (int row = 0; row < 3; ++row) {
      double light = 0;
      for (int column = 0; column < 3; ++column) {
        // Each output channel is the weighted sum of both eyes' three channels, one matrix row per
        // output channel.
        light += kLeftEye[row][column] * left_light[column] +
                 kRightEye[row][column] * right_light[column];
      }
      out[row] = Encoded(light);
    }
    return Rgb{out[0], out[1], out[2]};
  });
}

}  // namespace radial::e2e
