// What the committed frames show: the teal background in the corners, two halves that differ
// only by stereo parallax, and a motion that changes little from one frame to the next (11 to
// 0 included) and more over longer steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/decoded_image.hpp"

namespace frames_check {

using radial::test_jpeg::DecodeJpeg;
using radial::test_jpeg::FramePath;
using radial::test_jpeg::ReadFile;
using radial::test_jpeg::RgbImage;
namespace {

constexpr int kFrames = 12;
constexpr int kWidth = 512;
constexpr int kHeight = 384;
constexpr int kHalf = kWidth / 2;
constexpr int kBackground[3] = {9, 165, 177};

// JPEG noise on a flat background stays within a few levels.
constexpr int kBackgroundTolerance = 4;
// A pixel this far (sum over channels) from the background belongs to the engine.
constexpr int kEngineThreshold = 30;
// Depth in the scene shifts a detail between the halves by at most this many pixels.
constexpr int kMaxParallax = 10;
constexpr int kTile = 16;
// Mean absolute difference (levels) a tile may keep after its best shift, with one pixel of
// slack: left over from highlights that move with the eye, sides of parts that only one eye
// sees, and JPEG noise. Halves of frames three steps apart leave about twice as much.
constexpr double kMatchedTileLimit = 26.0;
constexpr double kMatchedMeanLimit = 5.0;

const std::vector<RgbImage>& frames() {
  static const std::vector<RgbImage> decoded = [] {
    std::vector<RgbImage> images;
    for (int frame = 0; frame < kFrames; ++frame) {
      images.push_back(DecodeJpeg(ReadFile(FramePath(RADIAL_FRAMES_DIR, frame))));
    }
    return images;
  }();
  return decoded;
}

int distanceFromBackground(const std::uint8_t* p) {
  return std::abs(p[0] - kBackground[0]) + std::abs(p[1] - kBackground[1]) +
         std::abs(p[2] - kBackground[2]);
}

double meanAbsoluteDifference(const RgbImage& a, const RgbImage& b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) {
    sum += std::abs(a.rgb[i] - b.rgb[i]);
  }
  return sum / static_cast<double>(a.rgb.size());
}

// Mean absolute difference between a tile of the left half and the same tile of the right half
// moved right by shift pixels. With slack, each pixel may match one pixel to either side of
// that as well, which absorbs depth changing within the tile. Pixels moved outside the half
// are left out.
double tileDifference(const RgbImage& pair, int left, int top, int shift, int slack) {
  double sum = 0.0;
  int count = 0;
  for (int y = top; y < top + kTile; ++y) {
    for (int x = left; x < left + kTile; ++x) {
      const std::uint8_t* a = pair.pixel(x, y);
      int best = std::numeric_limits<int>::max();
      for (int shifted = x + shift - slack; shifted <= x + shift + slack; ++shifted) {
        if (shifted < 0 || shifted >= kHalf) {
          continue;
        }
        const std::uint8_t* b = pair.pixel(kHalf + shifted, y);
        best =
            std::min(best, std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]));
      }
      if (best != std::numeric_limits<int>::max()) {
        sum += best;
        count += 3;
      }
    }
  }
  return count == 0 ? std::numeric_limits<double>::infinity() : sum / count;
}

struct ParallaxMatch {
  double worstTile = 0.0;  // the largest difference left after the best shift of a tile
  double meanTile = 0.0;   // the mean of those over the tiles that show the engine
  int shiftedTiles = 0;    // tiles whose best shift is not zero
  int engineTiles = 0;
};

// Tile by tile over the part of the left half that shows the engine, the horizontal shift that
// best matches the right half. leftImage and rightImage may differ to test the check itself.
ParallaxMatch matchHalves(const RgbImage& leftImage, const RgbImage& rightImage) {
  // One picture holding the left half of the first and the right half of the second.
  RgbImage pair = leftImage;
  for (int y = 0; y < kHeight; ++y) {
    std::copy(rightImage.pixel(kHalf, y), rightImage.pixel(kHalf, y) + kHalf * 3,
              pair.rgb.begin() + (static_cast<std::ptrdiff_t>(y) * kWidth + kHalf) * 3);
  }
  ParallaxMatch match;
  double total = 0.0;
  for (int top = 0; top + kTile <= kHeight; top += kTile) {
    for (int left = 0; left + kTile <= kHalf; left += kTile) {
      int enginePixels = 0;
      for (int y = top; y < top + kTile; ++y) {
        for (int x = left; x < left + kTile; ++x) {
          enginePixels += distanceFromBackground(pair.pixel(x, y)) > kEngineThreshold;
        }
      }
      if (enginePixels < kTile * kTile / 8) {
        continue;
      }
      double best = std::numeric_limits<double>::infinity();
      int bestShift = 0;
      for (int shift = -kMaxParallax; shift <= kMaxParallax; ++shift) {
        const double difference = tileDifference(pair, left, top, shift, 0);
        if (difference < best) {
          best = difference;
          bestShift = shift;
        }
      }
      const double leftOver = tileDifference(pair, left, top, bestShift, 1);
      ++match.engineTiles;
      match.shiftedTiles += bestShift != 0;
      match.worstTile = std::max(match.worstTile, leftOver);
      total += leftOver;
    }
  }
  match.meanTile = match.engineTiles == 0 ? 0.0 : total / match.engineTiles;
  return match;
}

struct Extent {
  int top = kHeight;
  int bottom = -1;
};

// First and last rows of one half that show the engine.
Extent rowsShowingEngine(const RgbImage& image, int halfStart) {
  Extent extent;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = halfStart; x < halfStart + kHalf; ++x) {
      if (distanceFromBackground(image.pixel(x, y)) > kEngineThreshold) {
        extent.top = std::min(extent.top, y);
        extent.bottom = std::max(extent.bottom, y);
        break;
      }
    }
  }
  return extent;
}

class FrameContent : public testing::TestWithParam<int> {
 protected:
  const RgbImage& image() const { return frames()[static_cast<std::size_t>(GetParam())]; }
};

TEST_P(FrameContent, HasTheFrameSize) {
  EXPECT_EQ(image().width, kWidth);
  EXPECT_EQ(image().height, kHeight);
}

TEST_P(FrameContent, CornersOfBothHalvesShowTheTealBackground) {
  constexpr int kPatch = 4;
  const struct {
    int x;
    int y;
  } corners[] = {
      {0, 0},
      {kHalf - kPatch, 0},
      {0, kHeight - kPatch},
      {kHalf - kPatch, kHeight - kPatch},
      {kHalf, 0},
      {kWidth - kPatch, 0},
      {kHalf, kHeight - kPatch},
      {kWidth - kPatch, kHeight - kPatch},
  };
  for (const auto& corner : corners) {
    for (int channel = 0; channel < 3; ++channel) {
      double sum = 0.0;
      for (int y = corner.y; y < corner.y + kPatch; ++y) {
        for (int x = corner.x; x < corner.x + kPatch; ++x) {
          sum += image().pixel(x, y)[channel];
        }
      }
      EXPECT_NEAR(sum / (kPatch * kPatch), kBackground[channel], kBackgroundTolerance)
          << "corner at " << corner.x << ", " << corner.y << ", channel " << channel;
    }
  }
}

TEST_P(FrameContent, HalvesShowTheEngineOverTheSameRows) {
  const Extent left = rowsShowingEngine(image(), 0);
  const Extent right = rowsShowingEngine(image(), kHalf);
  ASSERT_GE(left.bottom, 0) << "the left half shows no engine";
  ASSERT_GE(right.bottom, 0) << "the right half shows no engine";
  // Eyes side by side see the same heights: the vertical extent differs by JPEG noise only.
  EXPECT_NEAR(left.top, right.top, 2);
  EXPECT_NEAR(left.bottom, right.bottom, 2);
  // Kept well inside the 382 rows the program shows.
  EXPECT_GT(left.top, 8);
  EXPECT_LT(left.bottom, kHeight - 10);
}

TEST_P(FrameContent, HalvesDifferButOnlyByParallax) {
  const ParallaxMatch match = matchHalves(image(), image());
  ASSERT_GT(match.engineTiles, 10);
  // Not the same picture twice: some details sit in front of or behind the screen.
  EXPECT_GT(match.shiftedTiles, 0);
  EXPECT_LT(match.worstTile, kMatchedTileLimit);
  EXPECT_LT(match.meanTile, kMatchedMeanLimit);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameContent, testing::Range(0, kFrames));

// The parallax check itself: halves taken from frames three steps apart must not pass it.
TEST(ParallaxCheck, RejectsHalvesFromDifferentFrames) {
  const ParallaxMatch match = matchHalves(frames()[0], frames()[3]);
  EXPECT_GT(match.worstTile, kMatchedTileLimit);
  EXPECT_GT(match.meanTile, kMatchedMeanLimit);
}

TEST(FrameSequence, HalvesOfEachFrameAreNotIdentical) {
  for (int frame = 0; frame < kFrames; ++frame) {
    const RgbImage& image = frames()[static_cast<std::size_t>(frame)];
    double sum = 0.0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kHalf * 3; ++x) {
        sum += std::abs(image.pixel(0, y)[x] - image.pixel(kHalf, y)[x]);
      }
    }
    EXPECT_GT(sum / (kHeight * kHalf * 3), 1.0) << "frame " << frame;
  }
}

TEST(FrameSequence, NeighboursDifferLessThanFramesFurtherApart) {
  auto difference = [](int a, int b) {
    return meanAbsoluteDifference(frames()[static_cast<std::size_t>(a % kFrames)],
                                  frames()[static_cast<std::size_t>(b % kFrames)]);
  };
  double largestStep = 0.0;
  for (int frame = 0; frame < kFrames; ++frame) {
    const double step = difference(frame, frame + 1);
    EXPECT_GT(step, 0.0) << "frames " << frame << " and " << (frame + 1) % kFrames
                         << " are identical";
    largestStep = std::max(largestStep, step);
  }
  for (int frame = 0; frame < kFrames; ++frame) {
    for (const int apart : {3, 6}) {
      EXPECT_GT(difference(frame, frame + apart), largestStep)
          << "frames " << frame << " and " << (frame + apart) % kFrames << " (" << apart
          << " apart) differ no more than the most different neighbours";
    }
  }
}

}  // namespace
}  // namespace frames_check
