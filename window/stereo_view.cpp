// The stereo views: the halves swapped, one eye's view alone, and the red-cyan anaglyph by
// Dubois's least-squares method in linear light.
#include "window/stereo_view.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace radial {
namespace {

constexpr std::array<std::string_view, kStereoViewCount> kNames = {"cross-eyed", "parallel",
                                                                   "red-cyan", "flat"};
constexpr std::array<std::string_view, kStereoViewCount> kLabels = {
    "Cross-eyed viewing", "Parallel viewing", "Red-cyan glasses", "Flat"};

// Where a pixel's red, green and blue bytes lie, and its fourth byte.
struct ChannelOffsets {
  int red, green, blue, fourth;
};
constexpr ChannelOffsets OffsetsOf(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::kBgrx:
      return {2, 1, 0, 3};
    case PixelLayout::kXrgb:
      return {1, 2, 3, 0};
    case PixelLayout::kRgba:
      return {0, 1, 2, 3};
  }
  return {2, 1, 0, 3};
}

constexpr int kBytesPerPixel = 4;
constexpr unsigned char kOpaque = 255;

// ---- Light --------------------------------------------------------------------------------
// sRGB's transfer function, both ways. Decoding has 256 inputs, one table. Encoding rounds to
// the nearest of the 256 levels: a table over linear light in steps fine enough that the
// darkest levels (level 1 is 0.0003 of full light) still fall on steps of their own.
constexpr int kLinearSteps = 1 << 16;

double DecodedSrgb(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}
double EncodedSrgb(double linear) {
  return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

struct LightTables {
  std::array<float, 256> linear_of_level;
  std::vector<unsigned char> level_of_step;  // kLinearSteps + 1 entries
};

// Made the first time a red-cyan view is, then kept: 64 KiB.
const LightTables& Tables() {
  static const LightTables tables = [] {
    LightTables made{};
    for (int level = 0; level < 256; ++level) {
      made.linear_of_level[static_cast<std::size_t>(level)] =
          static_cast<float>(DecodedSrgb(level / 255.0));
    }
    made.level_of_step.resize(kLinearSteps + 1);
    for (int step = 0; step <= kLinearSteps; ++step) {
      const double level = std::round(EncodedSrgb(static_cast<double>(step) / kLinearSteps) * 255);
      made.level_of_step[static_cast<std::size_t>(step)] =
          static_cast<unsigned char>(std::clamp(level, 0.0, 255.0));
    }
    return made;
  }();
  return tables;
}

// ---- Dubois's red-cyan matrices ---------------------------------------------------------------
// From his least-squares anaglyph method, for red on the left eye and cyan on the right: rows
// give the output's red, green and blue, columns weigh the eye's own red, green and blue, both
// in linear light.
using Matrix = std::array<std::array<float, 3>, 3>;
constexpr Matrix kLeftEye = {
    {{0.437f, 0.449f, 0.164f}, {-0.062f, -0.062f, -0.024f}, {-0.048f, -0.050f, -0.017f}}};
constexpr Matrix kRightEye = {
    {{-0.011f, -0.032f, -0.007f}, {0.377f, 0.761f, 0.009f}, {-0.026f, -0.093f, 1.234f}}};

struct Pixel {
  std::array<unsigned char, 3> rgb;
};

Pixel ReadPixel(const unsigned char* at, const ChannelOffsets& offsets) {
  return {{at[offsets.red], at[offsets.green], at[offsets.blue]}};
}
void WritePixel(unsigned char* at, const Pixel& pixel, const ChannelOffsets& offsets) {
  at[offsets.red] = pixel.rgb[0];
  at[offsets.green] = pixel.rgb[1];
  at[offsets.blue] = pixel.rgb[2];
  at[offsets.fourth] = kOpaque;
}

Pixel RedCyan(const Pixel& left_eye, const Pixel& right_eye, const LightTables& tables) {
  std::array<float, 3> left{};
  std::array<float, 3> right{};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    left[channel] = tables.linear_of_level[left_eye.rgb[channel]];
    right[channel] = tables.linear_of_level[right_eye.rgb[channel]];
  }
  Pixel out{};
  for (std::size_t row = 0; row < 3; ++row) {
    float light = 0.0f;
    for (std::size_t column = 0; column < 3; ++column) {
      light += kLeftEye[row][column] * left[column] + kRightEye[row][column] * right[column];
    }
    const float clamped = std::clamp(light, 0.0f, 1.0f);
    const auto step = static_cast<std::size_t>(std::lround(clamped * kLinearSteps));
    out.rgb[row] = tables.level_of_step[step];
  }
  return out;
}

// ---- One picture in the middle ----------------------------------------------------------------
// Each row's one picture (half the width) is made into `scratch`, then written to the middle:
// the row's own pixels are read before any is overwritten.
template <typename MakeRow>
void PlaceInMiddle(const PixelArea& area, MakeRow make_row) {
  const ChannelOffsets offsets = OffsetsOf(area.layout);
  const int half = area.width / 2;
  const int left = (area.width - half) / 2;
  std::vector<Pixel> scratch(static_cast<std::size_t>(half));
  for (int y = 0; y < area.height; ++y) {
    unsigned char* row = area.pixels + static_cast<std::ptrdiff_t>(y) * area.pitch;
    make_row(row, offsets, scratch);
    for (int x = 0; x < half; ++x) {
      WritePixel(row + (left + x) * kBytesPerPixel, scratch[static_cast<std::size_t>(x)], offsets);
    }
  }

  // The background: the median of the picture's outer ring, channel by channel.
  std::array<std::vector<unsigned char>, 3> ring;
  const auto take = [&](int x, int y) {
    const Pixel pixel = ReadPixel(
        area.pixels + static_cast<std::ptrdiff_t>(y) * area.pitch + (left + x) * kBytesPerPixel,
        offsets);
    for (std::size_t channel = 0; channel < 3; ++channel)
      ring[channel].push_back(pixel.rgb[channel]);
  };
  for (int x = 0; x < half; ++x) {
    take(x, 0);
    if (area.height > 1) take(x, area.height - 1);
  }
  for (int y = 1; y + 1 < area.height; ++y) {
    take(0, y);
    if (half > 1) take(half - 1, y);
  }
  Pixel background{};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    std::vector<unsigned char>& values = ring[channel];
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    background.rgb[channel] = *middle;
  }

  for (int y = 0; y < area.height; ++y) {
    unsigned char* row = area.pixels + static_cast<std::ptrdiff_t>(y) * area.pitch;
    for (int x = 0; x < area.width; ++x) {
      if (x < left || x >= left + half) WritePixel(row + x * kBytesPerPixel, background, offsets);
    }
  }
}

void SwapHalves(const PixelArea& area) {
  const int half_bytes = area.width / 2 * kBytesPerPixel;
  for (int y = 0; y < area.height; ++y) {
    unsigned char* row = area.pixels + static_cast<std::ptrdiff_t>(y) * area.pitch;
    std::swap_ranges(row, row + half_bytes, row + half_bytes);
  }
}

}  // namespace

std::string_view StereoViewName(StereoView view) { return kNames[static_cast<std::size_t>(view)]; }

std::string_view StereoViewLabel(StereoView view) {
  return kLabels[static_cast<std::size_t>(view)];
}

std::optional<StereoView> StereoViewNamed(std::string_view name) {
  for (const StereoView view : kStereoViews) {
    if (StereoViewName(view) == name) return view;
  }
  return std::nullopt;
}

StereoView StereoViewFromEnvironment(const char* radial_view) {
  if (radial_view == nullptr) return StereoView::kCrossEyed;
  return StereoViewNamed(radial_view).value_or(StereoView::kCrossEyed);
}

void ShowInView(StereoView view, const PixelArea& area) {
  assert(area.width % 2 == 0 && area.width > 0 && area.height > 0 &&
         "a stereo pair: two views of the same width side by side");
  const int half = area.width / 2;
  switch (view) {
    case StereoView::kCrossEyed:
      return;
    case StereoView::kParallel:
      SwapHalves(area);
      return;
    case StereoView::kFlat:
      // The left eye's view is the right half.
      PlaceInMiddle(area, [half](const unsigned char* row, const ChannelOffsets& offsets,
                                 std::vector<Pixel>& out) {
        for (int x = 0; x < half; ++x) {
          out[static_cast<std::size_t>(x)] = ReadPixel(row + (half + x) * kBytesPerPixel, offsets);
        }
      });
      return;
    case StereoView::kRedCyan: {
      const LightTables& tables = Tables();
      PlaceInMiddle(area, [half, &tables](const unsigned char* row, const ChannelOffsets& offsets,
                                          std::vector<Pixel>& out) {
        for (int x = 0; x < half; ++x) {
          const Pixel right_eye = ReadPixel(row + x * kBytesPerPixel, offsets);
          const Pixel left_eye = ReadPixel(row + (half + x) * kBytesPerPixel, offsets);
          out[static_cast<std::size_t>(x)] = RedCyan(left_eye, right_eye, tables);
        }
      });
      return;
    }
  }
}

void ShowFramesInView(const FramePixels& pixels, StereoView view) {
  if (view == StereoView::kCrossEyed) return;
  for (int index = 0; index < kFrameCount; ++index) {
    ShowInView(view, {pixels.Frame(index), kFrameWidth, kFrameHeight, FramePixels::kPitch,
                      pixels.layout()});
  }
}

FramePixels FramesInView(const FramePixels& decoded, StereoView view) {
  if (view == StereoView::kCrossEyed) return decoded;
  FramePixels made = FramePixels::Allocate(decoded.layout());
  std::memcpy(made.Frame(0), decoded.Frame(0), FramePixels::kFrameBytes * kFrameCount);
  ShowFramesInView(made, view);
  return made;
}

}  // namespace radial
